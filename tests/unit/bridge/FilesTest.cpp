/*
 * Checks how text files are formatted, how Base64 is decoded and how the numbered bridge functions
 * write, delete, find and extract files. Table tests cover the pure functions; the others send an
 * id and JSON arguments through Call, then compare the answer with what is really on the disk.
 * ExtractFile and FullDisk derive from FileFunctions and use Restart to give the module another
 * context, with an archive, an app folder or a very small disk. Much of the checking is about
 * failures: the answer must give a reason and existing files must stay as they were.
 */
#include "bridge/Files.hpp"

#include "HandlerTesting.hpp"
#include "SmallDisk.hpp"
#include "archive/FolderArchive.hpp"
#include "archive/MemIniFile.hpp"
#include "archive/ZipArchive.hpp"
#include "archive/ZipWriter.hpp"
#include "bridge/Base64.hpp"
#include "platform/Target.hpp"
#include "shared/SysUtils.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace Vantrel::Bridge {
namespace {

using Testing::Answer;
using Testing::ReadBytes;
using Testing::WriteBytes;

// Makes a JSON string holding the text; nothing is parsed. EXPECT_EQ then compares two JSON
// values.
const nlohmann::json Fixed(const char* text) {
    return text;
}

// CR LF, a lone CR and a lone LF each end one line, so "\n\r" is two line ends and "\r\n" is one.
// A last line without an end is given one, but empty contents stay at the bare mark. The text
// stops at its first NUL: of the eight bytes in "ab\0cd\nef" only "ab" is written.
TEST(TextFileBytes, LinesEndInCrLfAfterTheByteOrderMark) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string contents;
        std::string bytes;
    } cases[] = {
        {"", bom},
        {"x\ny", bom + "x\r\ny\r\n"},
        {"x\r\ny\rz\n", bom + "x\r\ny\r\nz\r\n"},
        {"a\n\nb", bom + "a\r\n\r\nb\r\n"},
        {"\n", bom + "\r\n"},
        {"\r\n\r\n", bom + "\r\n\r\n"},
        {"\n\r", bom + "\r\n\r\n"},
        {std::string("ab\0cd\nef", 8), bom + "ab\r\n"},
        {std::string("\0x", 2), bom},
        {"\xE2\x82\xAC", bom + "\xE2\x82\xAC\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextFileBytes(c.contents), c.bytes) << nlohmann::json(c.contents).dump();
    }
}

TEST(TextFileBytes, AFormatMayDropTheMarkAndEndLinesByLfOrKeepThem) {
    const std::string bom = "\xEF\xBB\xBF";
    // One line end of each kind and none at the end, so a single text shows both the conversion
    // and the added last line end. Keep does neither and returns these bytes unchanged, after the
    // mark if that is wanted.
    const std::string mixed = "a\r\nb\rc\nd";
    const struct {
        TTextFileFormat format;
        std::string bytes;
    } cases[] = {
        {{true, TLineEnding::CrLf}, bom + "a\r\nb\r\nc\r\nd\r\n"},
        {{false, TLineEnding::CrLf}, "a\r\nb\r\nc\r\nd\r\n"},
        {{true, TLineEnding::Lf}, bom + "a\nb\nc\nd\n"},
        {{false, TLineEnding::Lf}, "a\nb\nc\nd\n"},
        {{false, TLineEnding::Keep}, mixed},
        {{true, TLineEnding::Keep}, bom + mixed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextFileBytes(mixed, c.format), c.bytes) << nlohmann::json(c.bytes).dump();
    }
    // The text still ends at its first NUL, and nothing is a file of nothing.
    EXPECT_EQ(TextFileBytes(std::string("x\0y", 3), {false, TLineEnding::Keep}), "x");
    EXPECT_EQ(TextFileBytes("", {false, TLineEnding::Lf}), "");
}

// Padding may be left out: "aGk" carries 18 bits, of which 16 make "hi" and the last two are
// dropped. Spaces and tabs are skipped just like line breaks, even inside a group of four.
TEST(DecodeBase64, DecodesTheAlphabetAndSkipsLineBreaks) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"aGk=", "hi"},
        {"aGk", "hi"},
        {"aGVsbG8=", "hello"},
        {"AP8=", std::string("\0\xFF", 2)},
        {"+/+/", "\xFB\xFF\xBF"},
        {"aGVs\r\nbG8=\r\n", "hello"},
        {" aG Vs\tbG8= ", "hello"},
        {"YQ==", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
    }
}

// Positions in the messages count from 1, so the colon after "data" is at 5. A byte outside ASCII
// is named in hex, since C3 alone would not be valid UTF-8 in the message. "aGVsb" fails because
// its fifth letter brings only six bits, too few for a byte.
TEST(DecodeBase64, RejectsWhatIsNotBase64) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"data:image/png;base64,AAAA",
         "Invalid Base64 text: ':' at position 5 is not in the Base64 alphabet"},
        {"aGk-", "Invalid Base64 text: '-' at position 4 is not in the Base64 alphabet"},
        {"aG\xC3\xA9",
         "Invalid Base64 text: byte 0xC3 at position 3 is not in the Base64 alphabet"},
        {"YQ==YQ==", "Invalid Base64 text: it goes on after its padding at position 5"},
        {"aGVsb", "Invalid Base64 text: it ends in the middle of a byte"},
    };
    for (const auto& c : cases) {
        try {
            DecodeBase64(c.text);
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // below and fails the test as well.
            ADD_FAILURE() << c.text << " was decoded";
        } catch (const EBase64Error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// Adds nothing to AppFolderTest itself; it names the suite and serves as the base of the two
// fixtures below that need another context.
class FileFunctions : public Testing::AppFolderTest {};

// An argument that is absent, empty or null counts as missing alike. With several missing, the
// first one is named: a call with only targetFile still complains about sourceFile.
TEST_F(FileFunctions, MissingArgumentsFailInTheirOrder) {
    const struct {
        std::int32_t id;
        nlohmann::json data;
        const char* failure;
    } cases[] = {
        {30001, nlohmann::json::object(), "Missing filePath"},
        {30001, {{"filePath", ""}}, "Missing filePath"},
        {30001, {{"filePath", nullptr}}, "Missing filePath"},
        {30002, nlohmann::json::object(), "Missing filePath"},
        {30003, {{"contents", "x"}}, "Missing filePath"},
        {30004, nlohmann::json::object(), "Missing sourceFile"},
        {30004, {{"targetFile", "t"}}, "Missing sourceFile"},
        {30004, {{"sourceFile", "/a"}}, "Missing targetFile"},
        {40001, nlohmann::json::object(), "Missing dirPath"},
        {40002, {{"dirPath", ""}}, "Missing dirPath"},
        {90001, {{"contents", "aGk="}}, "Missing filePath"},
    };
    for (const auto& c : cases) {
        const Answer answer = Call(c.id, c.data);
        EXPECT_FALSE(answer.Success) << c.id << " " << c.data.dump();
        EXPECT_EQ(answer.Result, Fixed(c.failure)) << c.id << " " << c.data.dump();
    }
}

TEST_F(FileFunctions, AnArgumentOfTheWrongTypeIsAnsweredAsAFailure) {
    const Answer answer = Call(30001, {{"filePath", {{"nested", 1}}}});
    EXPECT_FALSE(answer.Success);
    EXPECT_EQ(answer.Result, "Argument 'filePath' must be text, not an object");
    // Inside writeTextFile's own catch: the same message, escaped.
    EXPECT_EQ(Call(30003, {{"filePath", "a.txt"}, {"contents", {1, 2}}}).Result,
              "Argument 'contents' must be text, not an array");
}

TEST_F(FileFunctions, WriteTextFileCreatesItsFoldersBelowTheExecutable) {
    const Answer answer = Call(30003, {{"filePath", "out/a.txt"}, {"contents", "x\ny"}});
    EXPECT_TRUE(answer.Success);
    EXPECT_EQ(answer.Result, true);
    EXPECT_EQ(ReadBytes(InApp("out/a.txt")), "\xEF\xBB\xBFx\r\ny\r\n");

    // Replaced, not appended; the Windows separator works on every target.
    EXPECT_TRUE(Call(30003, {{"filePath", "\\out\\a.txt"}, {"contents", ""}}).Success);
    // Only the mark is left, so the longer old contents are gone. The leading separator in the
    // path did not lead to the root of the drive either: it named the same file below the app
    // folder.
    EXPECT_EQ(ReadBytes(InApp("out/a.txt")), "\xEF\xBB\xBF");

    // A number given as the contents is written as its JSON text.
    EXPECT_TRUE(Call(30003, {{"filePath", "n.txt"}, {"contents", 1.5}}).Success);
    // The literal is split because a hex escape takes every hex digit that follows; joined, the 1
    // of "1.5" would become part of \xBF.
    EXPECT_EQ(ReadBytes(InApp("n.txt")), "\xEF\xBB\xBF"
                                         "1.5\r\n");
}

TEST_F(FileFunctions, WriteTextFileTakesTheMarkAndTheLineEndsItIsGiven) {
    EXPECT_TRUE(
        Call(30003,
             {{"filePath", "lf.txt"}, {"contents", "x\r\ny"}, {"bom", false}, {"lineEnding", "lf"}})
            .Success);
    EXPECT_EQ(ReadBytes(InApp("lf.txt")), "x\ny\n");
    EXPECT_TRUE(
        Call(30003, {{"filePath", "keep.txt"}, {"contents", "x\ry"}, {"lineEnding", "keep"}})
            .Success);
    // The two options are independent: giving only lineEnding leaves the mark switched on. With
    // "keep" the lone CR stays and no last line end is added.
    EXPECT_EQ(ReadBytes(InApp("keep.txt")), "\xEF\xBB\xBFx\ry");

    WriteBytes(InApp("old.txt"), "old");
    // Names of line ends are matched exactly, unlike those of encodings, so the capitals are
    // refused.
    const Answer wrong =
        Call(30003, {{"filePath", "old.txt"}, {"contents", "x"}, {"lineEnding", "CRLF"}});
    EXPECT_FALSE(wrong.Success);
    EXPECT_EQ(wrong.Result, "Unknown lineEnding \"CRLF\": it is \"crlf\", \"lf\" or \"keep\"");
    EXPECT_EQ(Call(30003, {{"filePath", "old.txt"}, {"bom", "maybe"}}).Result,
              "Argument 'bom' is not a boolean");
    // Both refused calls named this file. The options must therefore be checked before the file is
    // opened for writing, or it would have been emptied.
    EXPECT_EQ(ReadBytes(InApp("old.txt")), "old");
}

TEST_F(FileFunctions, WriteFailuresAnswerTheSystemsMessageAsValidJson) {
    // A folder stands where the file should go.
    std::filesystem::create_directories(InApp("taken"));
    const Answer answer = Call(30003, {{"filePath", "taken"}, {"contents", "x"}});
    EXPECT_FALSE(answer.Success);
    ASSERT_TRUE(answer.Result.is_string());
    const std::string message = answer.Result.get<std::string>();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the text.
    EXPECT_EQ(message.rfind("Cannot create file \"", 0), 0u) << message;
    // The name "taken" uses five of the eight extra characters once the full path is in the
    // message, so the system's reason must be longer than three.
    EXPECT_GT(message.size(), std::string("Cannot create file \"\". ").size() +
                                  module.Context.AppDirPath.size() + 8)
        << "no reason given: " << message;
}

TEST_F(FileFunctions, ExistenceAndDeletionAnswerFalseRatherThanFail) {
    WriteBytes(InApp("data/a.txt"), "a");
    std::filesystem::create_directories(InApp("cache/sub"));
    WriteBytes(InApp("cache/sub/b.txt"), "b");

    const struct {
        std::int32_t id;
        const char* argument;
        const char* path;
        bool result;
    } cases[] = {
        {30001, "filePath", "data/a.txt", true},
        {30001, "filePath", "\\data\\a.txt", true},
        {30001, "filePath", "data", false},
        {30001, "filePath", "data/missing.txt", false},
        {40001, "dirPath", "data", true},
        {40001, "dirPath", "data/a.txt", false},
        {40001, "dirPath", "nowhere", false},
        {30002, "filePath", "data", false},
        {30002, "filePath", "data/missing.txt", false},
        {30002, "filePath", "data/a.txt", true},
        {30001, "filePath", "data/a.txt", false},
        {40002, "dirPath", "nowhere", false},
        {40002, "dirPath", "cache", true},
        {40001, "dirPath", "cache", false},
    };
    // The rows run in order on one disk and build on each other: data/a.txt is found, then
    // deleted, then no longer found, and cache is gone after its deletion although it held a
    // subfolder with a file. Moving a row changes what the later ones see.
    for (const auto& c : cases) {
        const Answer answer = Call(c.id, {{c.argument, c.path}});
        EXPECT_TRUE(answer.Success) << c.id << " " << c.path;
        EXPECT_EQ(answer.Result, c.result) << c.id << " " << c.path;
    }
    // Deleting a file by the name of a folder answered false above, and the folder must have
    // survived it.
    EXPECT_TRUE(std::filesystem::is_directory(InApp("data")));
}

TEST_F(FileFunctions, AbsolutePathsAreUsedAsTheyAre) {
    Testing::TemporaryFolder elsewhere;
    WriteBytes(elsewhere.Path() / "x.txt", "x");
    const std::string absolute = Platform::Utf8FromPath(elsewhere.Path() / "x.txt");
    // The file lies outside the app folder, so it is found only if the path is not put below that
    // folder.
    EXPECT_EQ(Call(30001, {{"filePath", absolute}}).Result, true);
}

TEST_F(FileFunctions, DecodeToFileWritesTheBytes) {
    EXPECT_TRUE(Call(90001, {{"filePath", "img/dot.bin"}, {"contents", "AP8K"}}).Success);
    // "AP8K" is 00 FF 0A. The final 0A has to stay a single byte, which shows that no line end
    // conversion takes place on the way to the disk.
    EXPECT_EQ(ReadBytes(InApp("img/dot.bin")), std::string("\0\xFF\n", 3));
    // Contents may be missing here, unlike filePath, and give an empty file.
    EXPECT_TRUE(Call(90001, {{"filePath", "empty.bin"}}).Success);
    EXPECT_TRUE(std::filesystem::exists(InApp("empty.bin")));
    EXPECT_EQ(ReadBytes(InApp("empty.bin")), "");

    const Answer bad =
        Call(90001, {{"filePath", "bad.bin"}, {"contents", "data:text/plain;base64,aGk="}});
    EXPECT_FALSE(bad.Success);
    EXPECT_EQ(bad.Result, "Invalid Base64 text: ':' at position 5 is not in the Base64 alphabet");
    // The text has to be decoded before the file is created, otherwise a failed call would leave
    // an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(InApp("bad.bin")));
}

TEST_F(FileFunctions, FoldersEndInOneDelimiter) {
    EXPECT_EQ(Call(40006).Result, app.FolderText());
    EXPECT_EQ(Call(40003).Result, Shared::TSysUtils::GetTempDirPath());
    EXPECT_EQ(Call(40004).Result, Shared::TSysUtils::GetUserDocumentsDirPath());
    EXPECT_EQ(Call(40005).Result, Shared::TSysUtils::GetUserDesktopDirPath());
    EXPECT_EQ(Call(40007).Result, Shared::TSysUtils::GetUserAppDataDirPath());
    // Only the temporary folder is required to exist; for the others just the form of the path is
    // checked.
    EXPECT_TRUE(std::filesystem::is_directory(
        Platform::PathFromUtf8(Call(40003).Result.get<std::string>())));
    const char delimiter = Platform::IsWindows ? '\\' : '/';
    for (const std::int32_t id : {40003, 40004, 40005, 40006, 40007}) {
        const std::string folder = Call(id).Result.get<std::string>();
        // Guards the index below: with a single character, size() - 2 would wrap round to a huge
        // number.
        ASSERT_GT(folder.size(), 1u) << id;
        EXPECT_EQ(folder.back(), delimiter) << id;
        EXPECT_NE(folder[folder.size() - 2], delimiter) << id;
    }
}

// Builds an encrypted archive in memory from pairs of name and content. The password must be the
// one the fixtures set on their TZipArchive, or the entries could not be read back.
std::vector<std::byte> ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::ostringstream out;
    Archive::TZipWriter writer(out, {"secret"});
    for (const auto& [name, content] : entries) {
        writer.AddEntry(name, std::as_bytes(std::span(content.data(), content.size())));
    }
    // Must come before the bytes are taken, because a ZIP archive has its directory of entries at
    // the end.
    writer.Finish();
    // Kept in a variable, since str() returns a temporary and the pointers below have to stay
    // valid until the vector has copied the range.
    const std::string bytes = out.str();
    const auto* data = reinterpret_cast<const std::byte*>(bytes.data());
    return {data, data + bytes.size()};
}

// Gives the module an archive whose entries lie below "app", the DirName set in the INI text. The
// entry for "/data/list.json" is thus "app/data/list.json".
class ExtractFile : public FileFunctions {
  protected:
    ExtractFile() {
        zip.SetPassword("secret");
        zip.SetStream(ZipOf({{"app/data/list.json", "[1,2]"}, {"app/index.html", "<p>"}}));
        ini.SetText("[App]\nDirName=app\n");
        // Archive and INI are filled before this call, which hands them to the module. The archive
        // goes over by address, so it is a member and not a local of the constructor.
        Restart({.ProjectINI = ini, .ExeZip = &zip, .AppDirPath = app.FolderText()});
    }
    Answer Extract(const std::string& source, const std::filesystem::path& target) {
        return Call(30004,
                    {{"sourceFile", source}, {"targetFile", Platform::Utf8FromPath(target)}});
    }
    Archive::TZipArchive zip;
};

TEST_F(ExtractFile, CopiesTheEntryNamedByDirNameAndTheSource) {
    EXPECT_EQ(Extract("/data/list.json", InApp("list.json")).Result, true);
    EXPECT_EQ(ReadBytes(InApp("list.json")), "[1,2]");
    // Entry names match without regard to the case of A to Z.
    EXPECT_EQ(Extract("/INDEX.html", InApp("i.html")).Result, true);
    EXPECT_EQ(ReadBytes(InApp("i.html")), "<p>");
}

TEST_F(ExtractFile, AMissingEntryLeavesTheTargetAlone) {
    WriteBytes(InApp("kept.txt"), "kept");
    // The first source lacks its leading slash, the second names no entry, and the third is only
    // the beginning of an entry's name and not an entry itself.
    for (const char* source : {"data/list.json", "/data/none.json", "/data"}) {
        const Answer answer = Extract(source, InApp("kept.txt"));
        EXPECT_FALSE(answer.Success) << source;
        EXPECT_EQ(answer.Result, "File not found") << source;
        EXPECT_FALSE(Extract(source, InApp("new.txt")).Success);
    }
    // A lookup that fails must come before the target is opened: neither the old file may be
    // emptied nor a new one appear.
    EXPECT_EQ(ReadBytes(InApp("kept.txt")), "kept");
    EXPECT_FALSE(std::filesystem::exists(InApp("new.txt")));
}

TEST_F(ExtractFile, ATargetThatCannotBeCreatedIsAnsweredWithTheReason) {
    // Its folder is not created.
    const Answer answer = Extract("/data/list.json", InApp("no \"such\" folder/list.json"));
    EXPECT_FALSE(answer.Success);
    ASSERT_TRUE(answer.Result.is_string());
    // The quotes in the path have to be escaped on their way into the JSON answer; get returns
    // them unescaped, so the path must be found as it was written.
    EXPECT_NE(answer.Result.get<std::string>().find("no \"such\" folder"), std::string::npos)
        << answer.Result;
}

TEST_F(ExtractFile, WithoutAnArchiveNothingIsFound) {
    // ExeZip is left out of this context. The answer is the same as for an unknown entry, so a
    // caller cannot tell the two apart.
    Restart({.ProjectINI = ini, .AppDirPath = app.FolderText()});
    EXPECT_EQ(Extract("/data/list.json", InApp("list.json")).Result, "File not found");
}

// Run from its folder, the app's files are copied from there, found as the
// archive finds entries; the archive is not looked at.
TEST_F(ExtractFile, AnAppFolderStandingInForTheArchiveIsCopiedFrom) {
    WriteBytes(InApp("folder/data/List.json"), "[3]");
    WriteBytes(InApp("folder/vtl.ini"), "[App]");
    const Archive::TFolderArchive folder(Platform::Utf8FromPath(InApp("folder")), "app");
    Restart(
        {.ProjectINI = ini, .ExeZip = &zip, .AppFolder = &folder, .AppDirPath = app.FolderText()});
    // The file is stored as "List.json" and asked for in lower case, so the folder is searched
    // without regard to case, like the archive.
    EXPECT_EQ(Extract("/data/list.json", InApp("copy.json")).Result, true);
    EXPECT_EQ(ReadBytes(InApp("copy.json")), "[3]");
    // The archive does hold this entry, so a fall back to it would show here.
    EXPECT_EQ(Extract("/index.html", InApp("i.html")).Result, "File not found");
    // The file exists in the folder, but vtl.ini is not handed out as one of the app's files.
    EXPECT_EQ(Extract("/vtl.ini", InApp("ini.txt")).Result, "File not found");
    // This path would lead back to a file that exists; it is refused because it climbs out of the
    // folder with "..".
    EXPECT_EQ(Extract("/../folder/data/List.json", InApp("up.json")).Result, "File not found");
    EXPECT_FALSE(std::filesystem::exists(InApp("i.html")));
}

// What is in a folder, so that a failed write is seen to leave nothing of
// its own behind.
std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    // A set, because directory_iterator gives names in no fixed order. Subfolders are listed by
    // name but not entered.
    std::set<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        names.insert(Platform::Utf8FromPath(item.path().filename()));
    }
    return names;
}

// The functions that replace a file, each on a disk too small for
// what they are asked to write, or one that is read-only: the answer is the
// system's reason and the file the user had is still whole.
class FullDisk : public FileFunctions {
  protected:
    // The disk holds 192 KiB, while the archive entry and the copy source have 256 KiB each. The
    // final / "" in AppDirPath adds the trailing separator that the app folder's path carries
    // elsewhere.
    FullDisk() : disk(192 * 1024) {
        const std::string big(256 * 1024, 'x');
        zip.SetPassword("secret");
        zip.SetStream(ZipOf({{"app/big.bin", big}}));
        ini.SetText("[App]\nDirName=app\n");
        Restart({.ProjectINI = ini,
                 .ExeZip = &zip,
                 .AppDirPath = Platform::Utf8FromPath(disk.Path() / "")});
        // The copy source is too big for the small disk and lies in the system's temporary folder,
        // named after the disk's folder. Without a disk it is not written and copySource stays
        // empty.
        if (disk) {
            copySource = std::filesystem::temp_directory_path() /
                         (Platform::Utf8FromPath(disk.Path().filename()) + "-source.bin");
            WriteBytes(copySource, std::string(256 * 1024, 'c'));
        }
    }
    ~FullDisk() override {
        // The overload with an error code does not throw for a failed removal, which matters in a
        // destructor. It also covers the empty path left when there was no disk.
        std::error_code ignored;
        std::filesystem::remove(copySource, ignored);
    }
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running. Constructor and destructor run all
        // the same, so they have to cope with a missing disk themselves.
        if (!disk) {
            GTEST_SKIP() << "no small disk for this test: " << disk.Unavailable();
        }
    }
    // One call to try; function serves only to name it in failure messages, while id and data make
    // the call.
    struct Write {
        const char* function;
        std::int32_t id;
        nlohmann::json data;
    };
    // Gives the calls that would replace the file, each with more than the disk can take beside a
    // 64 KiB file. The Base64 text of 256 KiB decodes to three quarters of that, 192 KiB, as much
    // as the whole disk. Relative names work because the disk is the app folder here; extractFile
    // gets the absolute path.
    std::vector<Write> WritesOf(const std::string& file) const {
        const std::string big(256 * 1024, 'x');
        const std::string target = Platform::Utf8FromPath(disk.Path() / file);
        return {
            {"writeTextFile", 30003, {{"filePath", file}, {"contents", big}}},
            {"decodeToFile",
             90001,
             {{"filePath", file}, {"contents", std::string(big.size(), 'A')}}},
            {"extractFile", 30004, {{"sourceFile", "/big.bin"}, {"targetFile", target}}},
            {"copyFile",
             30103,
             {{"source", Platform::Utf8FromPath(copySource)},
              {"target", file},
              {"overwrite", true}}},
        };
    }
    Testing::SmallDisk disk;
    Archive::TZipArchive zip;
    std::filesystem::path copySource;
};

TEST_F(FullDisk, AFailedWriteLeavesTheFileAsItWas) {
    // Takes 64 of the 192 KiB, so at most 128 KiB remain and even the smallest write, 192 KiB,
    // must fail partway.
    const std::string kept(64 * 1024, 'k');
    WriteBytes(disk.Path() / "kept.txt", kept);
    for (const Write& write : WritesOf("kept.txt")) {
        const Answer answer = Call(write.id, write.data);
        EXPECT_FALSE(answer.Success) << write.function;
        EXPECT_NE(answer.Result.dump().find("No space left on device"), std::string::npos)
            << write.function << ": " << answer.Result;
        EXPECT_EQ(ReadBytes(disk.Path() / "kept.txt"), kept) << write.function;
        // Nothing but the old file may remain, so any helper file a function started has to be
        // removed on failure. A leftover would also take space from the next round.
        EXPECT_EQ(NamesIn(disk.Path()), std::set<std::string>{"kept.txt"}) << write.function;
    }
    // What fits still replaces the file whole.
    EXPECT_TRUE(Call(30003, {{"filePath", "kept.txt"}, {"contents", "small"}}).Success);
    // Three bytes of mark, five of text and two of line end: nothing of the 64 KiB is left, and
    // the failed writes have not used up the disk.
    EXPECT_EQ(ReadBytes(disk.Path() / "kept.txt"), "\xEF\xBB\xBFsmall\r\n");
}

TEST_F(FullDisk, AReadOnlyDiskIsNamedAsTheReason) {
    // Written before the disk is made read-only, since afterwards this would fail as well.
    WriteBytes(disk.Path() / "kept.txt", "kept");
    ASSERT_TRUE(disk.MakeReadOnly());
    // The second name lies in folders that do not exist, so there the reason must already come
    // from the attempt to create them.
    for (const char* file : {"kept.txt", "new/sub/a.txt"}) {
        for (const Write& write : WritesOf(file)) {
            if ((write.id == 30004 || write.id == 30103) && std::string(file) != "kept.txt") {
                continue; // extractFile and copyFile make no folders
            }
            const Answer answer = Call(write.id, write.data);
            EXPECT_FALSE(answer.Success) << write.function << " " << file;
            EXPECT_NE(answer.Result.dump().find("Read-only file system"), std::string::npos)
                << write.function << " " << file << ": " << answer.Result;
        }
    }
    EXPECT_EQ(ReadBytes(disk.Path() / "kept.txt"), "kept");
}

} // namespace
} // namespace Vantrel::Bridge
