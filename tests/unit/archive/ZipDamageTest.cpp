// Damaged archives: whatever the bytes, opening either fails with EZipError
// or succeeds, and extraction never throws, never reads outside the bytes
// (run under the sanitizers) and yields either the entry's true content or
// nothing.
#include "ArchiveFixtures.hpp"
#include "archive/ZipArchive.hpp"

#include <gtest/gtest.h>

#include <set>

namespace Vantrel::Archive {
namespace {

using namespace Testing;

constexpr const char* Password = "damage-test-password";

struct Specimen {
    Bytes archive;
    std::string password;
    std::set<std::string> contents;
};

Specimen OurArchive() {
    const std::vector<NamedContent> entries = {
        {"vtl.ini", ToBytes("[App]\nID=x\nName=y\nDirName=app\n")},
        {"app/index.html", ToBytes("<p>index</p>")},
        {"app/empty.txt", {}},
        {"app/data.bin", RandomBytes(300, 5)},
    };
    Specimen specimen{MakeZip(entries, {.password = Password}), Password, {}};
    for (const auto& [name, content] : entries) {
        specimen.contents.insert(ToText(content));
    }
    return specimen;
}

Specimen InfoZipArchive() {
    const auto folder = TestExecutableFolder();
    Specimen specimen{ReadFile(folder / "infozip-deflated.zip"), "infozip-password", {""}};
    for (const char* name : {"docs/fox.txt", "noise.txt", "empty.txt"}) {
        specimen.contents.insert(ToText(ReadFile(folder / "infozip-input" / name)));
    }
    return specimen;
}

void ExpectIntactOrEmpty(const Specimen& specimen, const Bytes& damaged, const std::string& what) {
    TZipArchive zip;
    zip.SetPassword(specimen.password);
    try {
        zip.SetStream(damaged);
    } catch (const EZipError&) {
        return;
    }
    for (std::size_t i = 0; i < zip.Count(); ++i) {
        std::ostringstream byIndex;
        zip.Extract(i, byIndex);
        std::string byName;
        zip.ExtractToString(zip.Entries()[i].name, byName);
        for (const std::string& content : {byIndex.str(), byName}) {
            ASSERT_TRUE(content.empty() || specimen.contents.count(content) == 1)
                << what << ", entry " << i << " yields " << content.size() << " wrong bytes";
        }
    }
}

class DamagedArchive : public testing::TestWithParam<Specimen (*)()> {};

TEST_P(DamagedArchive, EveryTruncationFailsCleanly) {
    const Specimen specimen = GetParam()();
    for (std::size_t size = 0; size < specimen.archive.size(); ++size) {
        const Bytes truncated(specimen.archive.begin(),
                              specimen.archive.begin() + static_cast<std::ptrdiff_t>(size));
        ExpectIntactOrEmpty(specimen, truncated, "truncated to " + std::to_string(size));
    }
}

TEST_P(DamagedArchive, EveryFlippedByteFailsCleanly) {
    const Specimen specimen = GetParam()();
    for (const std::uint8_t mask : {0x01, 0x80, 0xFF}) {
        for (std::size_t at = 0; at < specimen.archive.size(); ++at) {
            Bytes damaged = specimen.archive;
            damaged[at] ^= std::byte{mask};
            ExpectIntactOrEmpty(specimen, damaged,
                                "byte " + std::to_string(at) + " ^ " + std::to_string(mask));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Specimens, DamagedArchive, testing::Values(&OurArchive, &InfoZipArchive),
                         [](const auto& test) {
                             return test.index == 0 ? std::string("Vtlpack")
                                                    : std::string("InfoZip");
                         });

// A large entry is written as it is decrypted: damage found at its end
// leaves what came before, and the failure is reported, never thrown.
TEST(DamagedArchive, ALargeEntryStopsWithItsContentSoFar) {
    const Bytes content = RandomBytes(12 * 1024 * 1024, 11);
    Bytes archive = MakeZip({{"large.bin", content}}, {.password = Password});
    archive[30 + 9 + 12 + content.size() / 2] ^= std::byte{0x40};
    TZipArchive zip;
    zip.SetPassword(Password);
    zip.SetStream(archive);
    std::ostringstream out;
    EXPECT_EQ(zip.Extract(0, out), ExtractResult::ChecksumMismatch);
    EXPECT_LE(out.str().size(), content.size());
}

// The runtime would serve the first of two entries of one name and an
// extracting tool keep the last: such an archive is refused as damaged.
// Names differing only in case stay distinct entries.
TEST(DamagedArchive, TwoEntriesOfOneNameAreRefused) {
    TZipArchive zip;
    EXPECT_THROW(zip.SetStream(MakeZip({{"app/index.html", ToBytes("first")},
                                        {"app/other.html", ToBytes("other")},
                                        {"app/index.html", ToBytes("second")}},
                                       {})),
                 EZipError);
    EXPECT_EQ(zip.Count(), 0u);
    zip.SetStream(
        MakeZip({{"app/Index.html", ToBytes("a")}, {"app/index.html", ToBytes("b")}}, {}));
    EXPECT_EQ(zip.Count(), 2u);
}

// Names that differ only in case share a lookup, so an exact second of the
// later one is found beside the first; of several names given twice, the
// one refused is the first whose second comes in the directory's order.
TEST(DamagedArchive, TheFirstNameGivenTwiceIsRefusedWhateverTheCaseOfOthers) {
    const struct {
        std::vector<std::string> names;
        std::string refused;
    } cases[] = {
        {{"app/Index.html", "app/index.html", "app/index.html"}, "app/index.html"},
        {{"b.txt", "a.txt", "B.txt", "b.txt", "a.txt"}, "b.txt"},
    };
    for (const auto& c : cases) {
        std::vector<NamedContent> entries;
        for (const std::string& name : c.names) {
            entries.emplace_back(name, ToBytes(name));
        }
        TZipArchive zip;
        try {
            zip.SetStream(MakeZip(entries, {}));
            ADD_FAILURE() << c.refused << ": the archive was opened";
        } catch (const EZipError& error) {
            EXPECT_NE(std::string(error.what()).find("named \"" + c.refused + "\""),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(zip.Count(), 0u) << c.refused;
    }
}

} // namespace
} // namespace Vantrel::Archive
