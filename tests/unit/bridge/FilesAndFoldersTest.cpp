/*
 * Checks text decoding, Base64 encoding and the numbered bridge functions that read, inspect,
 * list, create, copy and move files and folders. The decoders are compared with tables of bytes
 * and expected text. The numbered functions are reached through Call, which takes an id and JSON
 * arguments; its Answer carries Success and a Result that holds either the value or the failure
 * text. FileReading's tests put real files into the app folder, pass relative paths and then look
 * at the answer, the disk or both. The last test builds its own host and module.
 */
#include "HandlerTesting.hpp"
#include "bridge/Base64.hpp"
#include "bridge/FileReading.hpp"
#include "platform/Target.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Bridge {
namespace {

using Testing::Answer;
using Testing::ReadBytes;
using Testing::WriteBytes;
using json = nlohmann::json;

// U+FFFD as its three UTF-8 bytes, expected wherever the input bytes form no character.
const std::string Replacement = "\xEF\xBF\xBD";

// UTF-16 without a mark is read as little-endian, so 68 00 69 00 is "hi". The units D83D DE00 join
// into U+1F600, F0 9F 98 80 in UTF-8, while D83D followed by "h" is half a pair and is replaced
// without swallowing the "h". A single byte left over at the end is replaced too.
TEST(DecodeTextFile, EveryEncodingGivesUtf8AndReplacesWhatIsNoCharacter) {
    const struct {
        TTextEncoding encoding;
        // Input with a NUL in it is built with an explicit length, because a string made from the
        // bare literal would stop at the first NUL: "h\0i\0" would shrink from four bytes to one.
        std::string bytes;
        std::string text;
    } cases[] = {
        {TTextEncoding::Utf8, "", ""},
        {TTextEncoding::Utf8, "na\xC3\xAFve", "na\xC3\xAFve"},
        {TTextEncoding::Utf8, "\xEF\xBB\xBFna\xC3\xAFve", "na\xC3\xAFve"},
        {TTextEncoding::Utf8, "\xEF\xBB\xBF", ""},
        // Only the first mark is the file's; a second is text.
        {TTextEncoding::Utf8, "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
        {TTextEncoding::Utf8,
         "a\xFF"
         "b\xC3",
         "a" + Replacement + "b" + Replacement},
        // A surrogate half written as UTF-8 is no character.
        {TTextEncoding::Utf8, "\xED\xA0\x80", Replacement},
        {TTextEncoding::Utf16, "", ""},
        {TTextEncoding::Utf16, std::string("\xFF\xFEh\0\xAC\x20", 6), "h\xE2\x82\xAC"},
        {TTextEncoding::Utf16, std::string("\xFE\xFF\0h\x20\xAC", 6), "h\xE2\x82\xAC"},
        {TTextEncoding::Utf16, std::string("h\0i\0", 4), "hi"},
        {TTextEncoding::Utf16, std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {TTextEncoding::Utf16, std::string("\xFF\xFE\x3D\xD8h\0", 6), Replacement + "h"},
        {TTextEncoding::Utf16, std::string("\xFF\xFEh\0i", 5), "h" + Replacement},
        {TTextEncoding::Ansi, "plain", "plain"},
    };
    for (const auto& c : cases) {
        // The expected text is dumped rather than the input, since dump throws on invalid UTF-8
        // and several inputs are just that.
        EXPECT_EQ(DecodeTextFile(c.bytes, c.encoding), c.text) << json(c.text).dump();
    }
    // Elsewhere than on Windows, Ansi bytes are decoded as UTF-8: C3 A9 stays one character and
    // the stray FF is replaced. The table above holds only ASCII for Ansi, which must come out the
    // same on every target.
    if constexpr (!Platform::IsWindows) {
        EXPECT_EQ(DecodeTextFile("\xC3\xA9\xFF", TTextEncoding::Ansi), "\xC3\xA9" + Replacement);
    }
}

// A name that is not known gives nullopt instead of a default, which leaves the caller to report
// it. The hyphen is part of the name, so "utf8" is refused.
TEST(TextEncodingNamed, KnowsTheThreeNamesInAnyCase) {
    EXPECT_EQ(TextEncodingNamed("utf-8"), TTextEncoding::Utf8);
    EXPECT_EQ(TextEncodingNamed("UTF-16"), TTextEncoding::Utf16);
    EXPECT_EQ(TextEncodingNamed("Ansi"), TTextEncoding::Ansi);
    EXPECT_EQ(TextEncodingNamed("utf8"), std::nullopt);
    EXPECT_EQ(TextEncodingNamed(""), std::nullopt);
}

// Each row is checked both ways. "hi" is 68 69, sixteen bits cut into 011010, 000110 and 1001
// filled up with 00, which are the letters a, G and k; one "=" completes the group of four. FB FF
// BF gives the values 62, 63, 62, 63 and so covers both signs of the alphabet.
TEST(EncodeBase64, IsWhatDecodeBase64Reads) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"hi", "aGk="},
        {"hello", "aGVsbG8="},
        {std::string("\0\xFF", 2), "AP8="},
        {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeBase64(c.bytes), c.text);
        EXPECT_EQ(DecodeBase64(c.text), c.bytes);
    }
}

class FileReading : public Testing::AppFolderTest {};

TEST_F(FileReading, ReadTextFileGivesBackWhatWriteTextFileWrote) {
    ASSERT_TRUE(
        Call(30003, {{"filePath", "notes/a.txt"}, {"contents", "na\xC3\xAFve\n\xE2\x82\xAC"}})
            .Success);
    // Reading drops the byte order mark that writing put in front, but hands out the line ends as
    // stored. The LF that was sent therefore comes back as CR LF, and the text has gained a final
    // CR LF.
    const Answer read = Call(30101, {{"filePath", "notes/a.txt"}});
    EXPECT_TRUE(read.Success);
    EXPECT_EQ(read.Result, "na\xC3\xAFve\r\n\xE2\x82\xAC\r\n");

    WriteBytes(InApp("le.txt"), std::string("\xFF\xFEo\0k\0", 6));
    EXPECT_EQ(Call(30101, {{"filePath", "le.txt"}, {"encoding", "utf-16"}}).Result, "ok");
    WriteBytes(InApp("empty.txt"), "");
    // An empty file is read as empty text by both functions, as text and as Base64, and not as a
    // failure.
    EXPECT_EQ(Call(30101, {{"filePath", "empty.txt"}}).Result, "");
    EXPECT_EQ(Call(30102, {{"filePath", "empty.txt"}}).Result, "");
    WriteBytes(InApp("bytes.bin"), std::string("\0\xFF", 2));
    EXPECT_EQ(Call(30102, {{"filePath", "bytes.bin"}}).Result, "AP8=");
}

TEST_F(FileReading, WhatCannotBeReadIsAFailureThatSaysWhy) {
    std::filesystem::create_directories(InApp("folder"));
    // FolderText ends in a delimiter, so the name can be appended directly. The calls send
    // relative paths, yet the failures name the full one.
    const std::string missing = app.FolderText() + "missing.txt";
    const std::string folder = app.FolderText() + "folder";
    const struct {
        std::int32_t id;
        json data;
        std::string failure;
    } cases[] = {
        {30101, json::object(), "Missing filePath"},
        {30102, json::object(), "Missing filePath"},
        {30101, {{"filePath", "folder"}}, "Cannot read file \"" + folder + "\". It is a folder."},
        {30102, {{"filePath", "folder"}}, "Cannot read file \"" + folder + "\". It is a folder."},
        {30101,
         {{"filePath", "folder"}, {"encoding", "latin-1"}},
         "Unknown encoding \"latin-1\": it is \"utf-8\", \"utf-16\" or \"ansi\""},
        {30101,
         {{"filePath", "a"}, {"encoding", {1}}},
         "Argument 'encoding' must be text, not an array"},
    };
    // The row with "latin-1" points at a folder and still gets the encoding's failure, so the
    // encoding has to be checked before the path is looked at.
    for (const auto& c : cases) {
        const Answer answer = Call(c.id, c.data);
        EXPECT_FALSE(answer.Success) << c.data.dump();
        EXPECT_EQ(answer.Result, c.failure) << c.data.dump();
    }
    const Answer gone = Call(30101, {{"filePath", "missing.txt"}});
    EXPECT_FALSE(gone.Success);
    // Only the start is compared, because the reason that follows comes from the system and
    // differs between targets.
    EXPECT_TRUE(
        gone.Result.get<std::string>().starts_with("Cannot read file \"" + missing + "\". "))
        << gone.Result;
}

TEST_F(FileReading, GetInfoTellsWhatIsThereWithoutFailingForNothing) {
    WriteBytes(InApp("a.txt"), "abc");
    std::filesystem::create_directories(InApp("sub"));
    const Answer file = Call(30105, {{"filePath", "a.txt"}});
    EXPECT_TRUE(file.Success);
    EXPECT_EQ(file.Result["exists"], true);
    EXPECT_EQ(file.Result["isFolder"], false);
    EXPECT_EQ(file.Result["size"], 3);
    // ISO 8601 in UTC, to the second.
    const std::string modified = file.Result["modified"].get<std::string>();
    // The form is that of "2020-01-01T00:00:00Z": 20 characters with "-" at index 4, "T" at 10 and
    // "Z" at 19, which leaves no room for fractions of a second.
    EXPECT_EQ(modified.size(), 20u) << modified;
    EXPECT_EQ(modified.substr(4, 1) + modified.substr(10, 1) + modified.substr(19), "-TZ")
        << modified;
    // With fields of fixed width, comparing the texts compares the times.
    EXPECT_GE(modified, "2020-01-01T00:00:00Z");

    const Answer folder = Call(30105, {{"filePath", "sub"}});
    EXPECT_EQ(folder.Result["isFolder"], true);
    EXPECT_EQ(folder.Result["size"], 0);
    // The whole object is compared, so a path with nothing there must give these four keys and no
    // others, with null for the time.
    EXPECT_EQ(Call(30105, {{"filePath", "none"}}).Result,
              json::parse(R"({"exists":false,"isFolder":false,"size":0,"modified":null})"));
}

TEST_F(FileReading, ListGivesTheItemsSortedByName) {
    std::filesystem::create_directories(InApp("empty"));
    EXPECT_EQ(Call(40101, {{"dirPath", "empty"}}).Result, json::array());

    const std::filesystem::path folder = InApp("names");
    // Names beyond ASCII go through PathFromUtf8, because a path built from a narrow string would
    // be read in the system's code page on Windows.
    WriteBytes(folder / Platform::PathFromUtf8("\xD0\xB6.txt"), "12");
    WriteBytes(folder / "b.txt", "");
    WriteBytes(folder / Platform::PathFromUtf8("\xC3\xA9t\xC3\xA9.md"), "x");
    std::filesystem::create_directories(folder / "A folder");
    const Answer listed = Call(40101, {{"dirPath", "names"}});
    // After a failure Result would be text instead of an array, and asking it for "name" below
    // would throw, so the test stops here.
    ASSERT_TRUE(listed.Success) << listed.Result;
    std::vector<std::string> names;
    for (const json& item : listed.Result) {
        names.push_back(item["name"]);
    }
    // The names begin with the bytes 41, 62, C3 and D0, which is the order expected; they were
    // created in another one.
    EXPECT_EQ(names, (std::vector<std::string>{"A folder", "b.txt", "\xC3\xA9t\xC3\xA9.md",
                                               "\xD0\xB6.txt"}));
    EXPECT_EQ(listed.Result[0]["isFolder"], true);
    EXPECT_EQ(listed.Result[3]["size"], 2);
    EXPECT_TRUE(listed.Result[3]["modified"].is_string());

    const Answer missing = Call(40101, {{"dirPath", "missing"}});
    EXPECT_FALSE(missing.Success);
    EXPECT_TRUE(missing.Result.get<std::string>().starts_with("Cannot list folder \""))
        << missing.Result;
}

TEST_F(FileReading, CreateMakesMissingParentsAndFailsOnlyWhenNoFolderIsThere) {
    EXPECT_EQ(Call(40102, {{"dirPath", "a/b/c"}}).Result, true);
    EXPECT_TRUE(std::filesystem::is_directory(InApp("a/b/c")));
    // A folder that is already there counts as success, so the call can be repeated.
    EXPECT_EQ(Call(40102, {{"dirPath", "a/b"}}).Result, true);
    WriteBytes(InApp("file"), "x");
    const Answer blocked = Call(40102, {{"dirPath", "file/sub"}});
    EXPECT_FALSE(blocked.Success);
    EXPECT_TRUE(blocked.Result.get<std::string>().starts_with("Cannot create folder \""))
        << blocked.Result;
    EXPECT_EQ(ReadBytes(InApp("file")), "x");
}

TEST_F(FileReading, CopyAndMoveReplaceATargetOnlyWhenAsked) {
    const struct {
        std::int32_t id;
        const char* verb;
        bool overwrite;
        bool done;
    } cases[] = {
        {30103, "copy", false, false},
        {30103, "copy", true, true},
        {30104, "move", false, false},
        {30104, "move", true, true},
    };
    for (const auto& c : cases) {
        // Both files are written afresh in each round, since a move that succeeds takes the source
        // away and an overwrite changes the target.
        WriteBytes(InApp("source.txt"), "new");
        WriteBytes(InApp("target.txt"), "old");
        const Answer answer = Call(
            c.id, {{"source", "source.txt"}, {"target", "target.txt"}, {"overwrite", c.overwrite}});
        EXPECT_EQ(answer.Success, c.done) << c.verb << " " << answer.Result;
        EXPECT_EQ(ReadBytes(InApp("target.txt")), c.done ? "new" : "old") << c.verb;
        // A copy keeps its source in any case; a move gives it up only when it was done. For 30104
        // with overwrite both sides are false, so the source must be gone.
        const bool sourceStays = c.id == 30103 || !c.done;
        EXPECT_EQ(std::filesystem::exists(InApp("source.txt")), sourceStays) << c.verb;
        if (!c.done) {
            EXPECT_EQ(answer.Result, std::string("Cannot ") + c.verb + " \"" + app.FolderText() +
                                         "source.txt\" to \"" + app.FolderText() +
                                         "target.txt\". The target exists.");
        }
    }
    // Without a target there is nothing to replace.
    WriteBytes(InApp("source.txt"), "moved");
    EXPECT_EQ(Call(30104, {{"source", "source.txt"}, {"target", "fresh.txt"}}).Result, true);
    EXPECT_EQ(ReadBytes(InApp("fresh.txt")), "moved");
}

TEST_F(FileReading, CopyAndMoveRefuseWhatIsNoFile) {
    std::filesystem::create_directories(InApp("folder"));
    WriteBytes(InApp("a.txt"), "a");
    const struct {
        std::int32_t id;
        json data;
        std::string failureStart;
    } cases[] = {
        {30103, {{"target", "b"}}, "Missing source"},
        {30104, {{"source", "a.txt"}}, "Missing target"},
        {30103, {{"source", "folder"}, {"target", "b"}}, "Cannot copy"},
        {30104, {{"source", "missing"}, {"target", "b"}}, "Cannot move"},
        {30103, {{"source", "a.txt"}, {"target", "folder"}, {"overwrite", true}}, "Cannot copy"},
        {30103, {{"source", "a.txt"}, {"target", "no/such/folder/b"}}, "Cannot copy"},
    };
    // Overwrite does not let a file replace a folder, and a copy does not create the target's
    // missing parents. The calls share one disk, so the checks after the loop show that no refused
    // call harmed the source or the folder.
    for (const auto& c : cases) {
        const Answer answer = Call(c.id, c.data);
        EXPECT_FALSE(answer.Success) << c.data.dump();
        EXPECT_TRUE(answer.Result.get<std::string>().starts_with(c.failureStart))
            << c.data.dump() << " " << answer.Result;
    }
    EXPECT_EQ(ReadBytes(InApp("a.txt")), "a");
    EXPECT_TRUE(std::filesystem::is_directory(InApp("folder")));
}

TEST(AppGetPlatform, NamesTheSystemTheArchitectureAndTheVersion) {
    Testing::RecordingHost host;
    Testing::TestStartup startup;
    TBrowserExternalModule module{startup.ContextOver(host)};
    const Testing::Answer answer = Testing::Call(module, host, 50101, json::object());
    EXPECT_EQ(answer.Result["os"], Platform::IsWindows ? "windows" : "linux");
    // The pointer size is that of the running build, so a 32-bit build is expected to answer "x86"
    // even on a 64-bit system.
    EXPECT_EQ(answer.Result["arch"], sizeof(void*) == 8 ? "x64" : "x86");
    EXPECT_EQ(answer.Result["version"], "2023.2");
}

} // namespace
} // namespace Vantrel::Bridge
