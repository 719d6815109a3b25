/*
 * Builds archives in memory, opens them with TZipArchive and checks names, lookups, contents and
 * results against the entries they were made from. The PackagedArchive tests share one encrypted
 * set of entries, while the others build the special archive they need or load one that Info-ZIP
 * made. The password is set before the archive is extracted from, and the last test covers the
 * writer's conversion of dates.
 */
#include "archive/ZipArchive.hpp"

#include "ArchiveFixtures.hpp"
#include "archive/ZipFormat.hpp"
#include "archive/ZipWriter.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Archive {
namespace {

using namespace Testing;

constexpr const char* Password = "0123456789abcdefghijklmnopqrstuvwxyz";

// Larger than the size up to which entries are checked before writing, so
// the streaming path is taken too.
constexpr std::size_t LargeEntrySize = 9 * 1024 * 1024 + 17;

// The order matters: tests refer to these entries by index, such as 0 for vtl.ini and 1 for
// app/index.html.
std::vector<NamedContent> AppEntries() {
    return {
        {"vtl.ini", ToBytes("[App]\nID=demo\nName=Demo\nDirName=app\n")},
        {"app/index.html", ToBytes("<!doctype html><title>Demo</title>")},
        {"app/Sub Dir/naïve €.txt", ToBytes("non-ASCII name")},
        {"app/empty.txt", {}},
        {"app/large.bin", RandomBytes(LargeEntrySize, 3)},
    };
}

class PackagedArchive : public testing::Test {
  protected:
    // Runs anew for each test, so a test may change the password or the archive without affecting
    // the others.
    void SetUp() override {
        zip_.SetPassword(Password);
        zip_.SetStream(MakeZip(entries_, {.password = Password}));
    }

    std::vector<NamedContent> entries_ = AppEntries();
    TZipArchive zip_;
};

TEST_F(PackagedArchive, ExtractsEveryEntryByteForByte) {
    ASSERT_EQ(zip_.Count(), entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& [name, content] = entries_[i];
        EXPECT_EQ(zip_.Entries()[i].name, name);
        // In the ZIP format bit 0 marks an encrypted entry and bit 3 one whose sizes and checksum
        // follow its data.
        EXPECT_EQ(zip_.Entries()[i].flags & 0x0009, 0x0009);
        std::ostringstream out;
        EXPECT_EQ(zip_.Extract(i, out), ExtractResult::Extracted) << name;
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary
        // content.
        EXPECT_TRUE(out.str() == ToText(content)) << name;
        std::string text;
        EXPECT_EQ(zip_.Extract(i, text), ExtractResult::Extracted) << name;
        EXPECT_TRUE(text == ToText(content)) << name;
    }
}

TEST_F(PackagedArchive, FindsNamesIgnoringTheCaseOfAToZOnly) {
    // Only the case of ASCII letters is ignored. Backslashes are not turned into slashes, a
    // leading slash is not removed, and a folder or the beginning of a name does not match.
    const struct {
        const char* query;
        int index;
    } cases[] = {
        {"app/index.html", 1},
        {"APP/Index.HTML", 1},
        {"VTL.INI", 0},
        {"APP/SUB DIR/naïve €.TXT", 2},
        {"app/sub dir/NAÏVE €.txt", -1}, // Ï is not among A to Z
        {"app\\index.html", -1},
        {"/app/index.html", -1},
        {"app/index.htm", -1},
        {"app", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zip_.FindFile(c.query), c.index) << c.query;
    }
}

TEST_F(PackagedArchive, AMissingEntryWritesNothing) {
    // Without ios::ate the stream would write from position 0, over the text it starts with.
    std::ostringstream out("kept", std::ios::ate);
    zip_.ExtractToStream("app/missing.html", out);
    zip_.ExtractToStream("app\\index.html", out);
    EXPECT_EQ(out.str(), "kept");
}

TEST_F(PackagedArchive, ExtractsAtTheTargetsPosition) {
    std::ostringstream out("before:", std::ios::ate);
    zip_.ExtractToStream("APP/INDEX.HTML", out);
    EXPECT_EQ(out.str(), "before:<!doctype html><title>Demo</title>");
    std::string text = "before:";
    zip_.ExtractToString("APP/INDEX.HTML", text);
    zip_.ExtractToString("app/missing.html", text);
    EXPECT_EQ(text, "before:<!doctype html><title>Demo</title>");
}

TEST_F(PackagedArchive, AWrongPasswordYieldsNothing) {
    // The archive is already open; the new password applies to the extractions that follow.
    zip_.SetPassword("not-the-password");
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].second.empty()) {
            continue;
        }
        std::ostringstream out;
        const ExtractResult result = zip_.Extract(i, out);
        // Either result will do: a wrong password that is not recognised as one still shows in the
        // checksum of the decrypted content.
        EXPECT_TRUE(result == ExtractResult::WrongPassword ||
                    result == ExtractResult::ChecksumMismatch)
            << entries_[i].first << ": " << DescribeExtractResult(result);
        // The large entry is written while it is being decrypted, so part of it may already be in
        // the stream when the failure is found.
        if (entries_[i].second.size() < LargeEntrySize) {
            EXPECT_EQ(out.str(), "") << entries_[i].first;
        }
    }
}

TEST(ZipArchive, ReadsZip64Records) {
    const auto entries = AppEntries();
    TZipArchive zip;
    zip.SetPassword(Password);
    // Forces ZIP64 records into a small archive, so they are read without needing a huge file.
    zip.SetStream(MakeZip({entries[0], entries[1]}, {.password = Password, .forceZip64 = true}));
    ASSERT_EQ(zip.Count(), 2u);
    EXPECT_EQ(ExtractText(zip, "app/index.html"), ToText(entries[1].second));
    EXPECT_EQ(ExtractText(zip, "vtl.ini"), ToText(entries[0].second));
}

TEST(ZipArchive, ReadsUnencryptedEntriesWithoutAPassword) {
    TZipArchive zip;
    zip.SetStream(MakeZip({{"a.txt", ToBytes("plain")}}, {}));
    EXPECT_FALSE(zip.Entries()[0].IsEncrypted());
    EXPECT_EQ(ExtractText(zip, "a.txt"), "plain");
}

TEST(ZipArchive, KeepsTheFirstOfTwoNamesThatDifferOnlyInCase) {
    TZipArchive zip;
    zip.SetStream(MakeZip({{"Page.html", ToBytes("first")}, {"page.HTML", ToBytes("second")}}, {}));
    EXPECT_EQ(zip.FindFile("PAGE.html"), 0);
    EXPECT_EQ(ExtractText(zip, "page.html"), "first");
}

// Every entry of an archive of thousands, some of them named again later
// in other letter cases: each is found under any case of A to Z, a name
// given in several cases finds its first, and the names read in place are
// the entries' own.
TEST(ZipArchive, FindsEveryEntryOfManyUnderAnyCase) {
    std::vector<NamedContent> entries;
    for (std::size_t i = 0; i < 5000; ++i) {
        const std::string name = "app/" + std::to_string(i % 37) + "/Name-" + std::to_string(i);
        entries.emplace_back(name, ToBytes(name));
    }
    // Adds 500 more entries, from index 5000 on, that repeat every tenth name in another case.
    for (std::size_t i = 0; i < 5000; i += 10) {
        entries.emplace_back("APP/" + std::to_string(i % 37) + "/name-" + std::to_string(i),
                             Bytes());
    }
    TZipArchive zip;
    zip.SetStream(MakeZip(entries, {}));
    ASSERT_EQ(zip.Count(), entries.size());
    const auto swapCase = [](std::string name) {
        for (char& c : name) {
            c = c >= 'a' && c <= 'z'   ? static_cast<char>(c - 'a' + 'A')
                : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                       : c;
        }
        return name;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].first;
        // Gives the index of the first entry with this name. Index 5003 holds APP/30/name-30, and
        // (5003 - 5000) * 10 = 30 is where app/30/Name-30 stands.
        const int first = static_cast<int>(i < 5000 ? i : (i - 5000) * 10);
        ASSERT_EQ(zip.FindFile(name), first) << name;
        ASSERT_EQ(zip.FindFile(swapCase(name)), first) << name;
        ASSERT_EQ(zip.EntryName(i), name);
        ASSERT_EQ(zip.EntryName(i), zip.Entry(i).name);
    }
    // Near misses: a number just past the last one, a real name in the wrong folder, a trailing
    // blank and a name cut short.
    for (const char* missing :
         {"app/0/Name-5000", "app/1/Name-0", "app/0/Name-0 ", "app/0/Name-"}) {
        EXPECT_EQ(zip.FindFile(missing), -1) << missing;
    }
}

// An archive without entries is valid and opens, unlike the zero bytes in the next test, which
// throw.
TEST(ZipArchive, OpensAnEmptyArchive) {
    TZipArchive zip;
    zip.SetStream(MakeZip({}, {.password = Password}));
    EXPECT_EQ(zip.Count(), 0u);
    EXPECT_EQ(zip.FindFile("vtl.ini"), -1);
}

TEST(ZipArchive, RefusesBytesThatAreNoArchive) {
    for (const Bytes& bytes : {Bytes{}, ToBytes("PK\x05\x06"), RandomBytes(100000, 9)}) {
        TZipArchive zip;
        // A failed SetStream leaves the archive with no entries.
        EXPECT_THROW(zip.SetStream(bytes), EZipError);
        EXPECT_EQ(zip.Count(), 0u);
    }
}

// An archive written after another one counts its offsets from its own
// start; it is found from the end all the same.
TEST(ZipArchive, OpensTheLastOfTwoArchivesInARow) {
    Bytes bytes = MakeZip({{"old.txt", ToBytes("old")}}, {.password = Password});
    const Bytes second = MakeZip({{"new.txt", ToBytes("new")}}, {.password = Password});
    bytes.insert(bytes.end(), second.begin(), second.end());
    TZipArchive zip;
    zip.SetPassword(Password);
    zip.SetStream(bytes);
    // A count of 1 shows that the entries of the first archive are not mixed in.
    ASSERT_EQ(zip.Count(), 1u);
    EXPECT_EQ(ExtractText(zip, "new.txt"), "new");
}

// Made by Info-ZIP's zip at build time: deflated and stored entries, both
// encrypted, sizes in data descriptors.
class InfoZipArchive : public testing::TestWithParam<const char*> {};

TEST_P(InfoZipArchive, OpensAndExtracts) {
    const auto folder = TestExecutableFolder();
    TZipArchive zip;
    zip.SetPassword("infozip-password");
    zip.SetStream(ReadFile(folder / GetParam()));
    for (const char* name : {"docs/fox.txt", "noise.txt", "empty.txt"}) {
        const int index = zip.FindFile(name);
        // Stops before the cast below, which would turn -1 into a huge index.
        ASSERT_GE(index, 0) << name;
        std::ostringstream out;
        EXPECT_EQ(zip.Extract(static_cast<std::size_t>(index), out), ExtractResult::Extracted)
            << name;
        EXPECT_EQ(out.str(), ToText(ReadFile(folder / "infozip-input" / name))) << name;
    }
    const bool deflated = std::string_view(GetParam()) == "infozip-deflated.zip";
    EXPECT_EQ(zip.Entries()[static_cast<std::size_t>(zip.FindFile("docs/fox.txt"))].method,
              deflated ? ZipFormat::MethodDeflated : ZipFormat::MethodStored);
}

INSTANTIATE_TEST_SUITE_P(Archives, InfoZipArchive,
                         testing::Values("infozip-deflated.zip", "infozip-stored.zip"));

TEST(ZipWriter, DatesEntriesInMsDosFormat) {
    using namespace std::chrono;
    // DOS time counts seconds in steps of two, so 31 is stored as 15. The date packs the years
    // since 1980, the month and the day into 7, 4 and 5 bits.
    const auto when = sys_days{2024y / March / 15} + 13h + 45min + 31s;
    const DosDateTime dos = ToDosDateTime(when);
    EXPECT_EQ(dos.date, ((2024 - 1980) << 9) | (3 << 5) | 15);
    EXPECT_EQ(dos.time, (13 << 11) | (45 << 5) | 15);
    // DOS dates begin in 1980; an earlier time gets the default date instead of a negative year.
    EXPECT_EQ(ToDosDateTime(sys_days{1970y / January / 1}).date, DosDateTime{}.date);
}

} // namespace
} // namespace Vantrel::Archive
