/*
 * Checks how TExeUtils handles bytes that follow the end of an executable image: detecting them,
 * copying them out, appending more and opening them as an archive in place. The fixture writes a
 * small PE image plus chosen bytes into a temporary folder, and a TExeUtils is then made on that
 * path. ProgressLog gathers the progress callbacks into vectors, so that totals and block steps
 * can be compared whole. Random bytes serve where only copying matters, and password-protected
 * archives where entries are read back.
 */
#include "archive/ExeUtils.hpp"

#include "ArchiveFixtures.hpp"
#include "ImageFixtures.hpp"
#include "archive/ZipArchive.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Archive {
namespace {

using namespace Testing;

// The image ends at 0x2800 whatever the order of its section table.
Bytes RuntimeImage() {
    // The section listed first lies last in the file: 0x2000 + 0x800 = 0x2800, while the others
    // end at 0x600 and 0x1600. Taking the last listed section as the end would count image bytes
    // as appended ones.
    return MakePe({.sections = {{0x2000, 0x800}, {0x400, 0x200}, {0x600, 0x1000}}});
}
constexpr std::size_t RuntimeImageEnd = 0x2800;

struct ProgressLog {
    std::vector<std::int64_t> maxima;
    std::vector<std::int64_t> positions;

    // Both handlers capture this log by pointer, so it must stay in place and alive for as long as
    // utils can report progress.
    void Attach(TExeUtils& utils) {
        utils.OnProgressMax = [this](const TExeUtils&, std::int64_t max) { maxima.push_back(max); };
        utils.OnProgressPos = [this](const TExeUtils&, std::int64_t pos) {
            positions.push_back(pos);
        };
    }
};

class ExeUtilsTest : public testing::Test {
  protected:
    // The file name is fixed, so a second call in one test writes to the same packaged.exe.
    std::string WriteExecutable(const Bytes& appended) {
        Bytes file = RuntimeImage();
        file.insert(file.end(), appended.begin(), appended.end());
        const auto path = folder_ / "packaged.exe";
        WriteFile(path, file);
        return Platform::Utf8FromPath(path);
    }

    TemporaryFolder folder_;
};

// A single appended byte already counts as a stub, whatever it holds, and a missing file gives
// false instead of an exception.
TEST_F(ExeUtilsTest, AnExecutableWithNothingAppendedHasNoStub) {
    EXPECT_FALSE(TExeUtils(WriteExecutable({})).ExeHasAttachedStub());
    EXPECT_TRUE(TExeUtils(WriteExecutable(ToBytes("x"))).ExeHasAttachedStub());
    EXPECT_FALSE(TExeUtils(Platform::Utf8FromPath(folder_ / "missing.exe")).ExeHasAttachedStub());
}

// The test program itself is the running executable: an unstripped build
// with nothing appended.
TEST_F(ExeUtilsTest, TheRunningProgramHasNoStub) {
    EXPECT_FALSE(TExeUtils().ExeHasAttachedStub());
}

// Positions are running totals after each block, not block sizes: 30000 bytes give 10240, 20480
// and then 30000 for the last 9520. A length of exactly 10240 must give one report, with no empty
// block after it. The maximum is reported once, as the full length.
TEST_F(ExeUtilsTest, CopiesInBlocksOf10240BytesWithProgress) {
    const struct {
        std::size_t length;
        std::vector<std::int64_t> positions;
    } cases[] = {
        {1, {1}},
        {10240, {10240}},
        {10241, {10240, 10241}},
        {30000, {10240, 20480, 30000}},
    };
    for (const auto& c : cases) {
        const Bytes appended = RandomBytes(c.length, static_cast<unsigned>(c.length));
        TExeUtils utils(WriteExecutable(appended));
        ProgressLog progress;
        progress.Attach(utils);
        // A stringstream made from a string starts writing at its beginning, over the old 50
        // characters. With a length of 1 old text may remain behind the copy, hence the check of
        // tellp and of the first c.length characters only.
        std::stringstream stream("previous content that is longer than some archives");
        utils.GetZipFromExe(stream);
        EXPECT_EQ(stream.tellp(), static_cast<std::streamoff>(c.length));
        EXPECT_EQ(stream.str().substr(0, c.length), ToText(appended)) << c.length;
        EXPECT_EQ(progress.maxima, std::vector<std::int64_t>{static_cast<std::int64_t>(c.length)});
        EXPECT_EQ(progress.positions, c.positions) << c.length;
    }
}

TEST_F(ExeUtilsTest, ExtractsTheArchiveToAFileReplacingAnOldOne) {
    const Bytes appended = RandomBytes(25000, 4);
    TExeUtils utils(WriteExecutable(appended));
    const auto zipPath = folder_ / "extracted.zip";
    // The old file is twice as long as the archive, so any tail left from it would make the
    // comparison below fail.
    WriteFile(zipPath, RandomBytes(50000, 5));
    ProgressLog progress;
    progress.Attach(utils);
    utils.ExtractZipFromExe(Platform::Utf8FromPath(zipPath));
    EXPECT_EQ(ReadFile(zipPath), appended);
    EXPECT_EQ(progress.positions, (std::vector<std::int64_t>{10240, 20480, 25000}));
}

TEST_F(ExeUtilsTest, AppendingTwiceKeepsBothArchivesTheNewOneLast) {
    const std::string exePath = WriteExecutable({});
    const Bytes first = MakeZip({{"first.txt", ToBytes("one")}}, {.password = "pw"});
    const Bytes second = MakeZip({{"second.txt", ToBytes("two")}}, {.password = "pw"});
    const auto firstPath = folder_ / "first.zip";
    const auto secondPath = folder_ / "second.zip";
    WriteFile(firstPath, first);
    WriteFile(secondPath, second);

    // This object is made while the executable still has nothing appended, yet it must find the
    // archive added later.
    TExeUtils utils(exePath);
    ProgressLog progress;
    progress.Attach(utils);
    utils.AppendZipToExe(Platform::Utf8FromPath(firstPath), exePath);
    utils.AppendZipToExe(Platform::Utf8FromPath(secondPath), exePath);

    Bytes expected = RuntimeImage();
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ReadFile(Platform::PathFromUtf8(exePath)), expected);
    EXPECT_EQ(progress.maxima,
              (std::vector<std::int64_t>{static_cast<std::int64_t>(first.size()),
                                         static_cast<std::int64_t>(second.size())}));

    // Both archives are still in the file, but opening must use the directory of the last one, so
    // first.txt is not found.
    TZipArchive zip;
    zip.SetPassword("pw");
    utils.OpenZipFromExe(zip);
    EXPECT_EQ(ExtractText(zip, "second.txt"), "two");
    EXPECT_EQ(zip.FindFile("first.txt"), -1);
}

TEST_F(ExeUtilsTest, OpensTheAppendedArchiveInPlace) {
    const Bytes archive = MakeZip(
        {{"vtl.ini", ToBytes("[App]")}, {"app/index.html", ToBytes("<p>")}}, {.password = "pw"});
    TExeUtils utils(WriteExecutable(archive));
    TZipArchive zip;
    zip.SetPassword("pw");
    utils.OpenZipFromExe(zip);
    ASSERT_EQ(zip.Count(), 2u);
    // The entry was stored as vtl.ini, so this also checks that lookup ignores case.
    EXPECT_EQ(ExtractText(zip, "VTL.INI"), "[App]");
    EXPECT_EQ(ExtractText(zip, "app/index.html"), "<p>");
}

TEST_F(ExeUtilsTest, APackagedAppSignedAfterwardsStillOpensItsArchive) {
    Bytes file = RuntimeImage();
    const Bytes archive = MakeZip({{"vtl.ini", ToBytes("[App]")}}, {.password = "pw"});
    file.insert(file.end(), archive.begin(), archive.end());
    // Signing has to come after the archive is inserted: it puts padding and a certificate table
    // behind it, so the archive no longer reaches the end of the file.
    SignAfterwards(file);
    const auto path = folder_ / "signed.exe";
    WriteFile(path, file);
    TExeUtils utils(Platform::Utf8FromPath(path));
    TZipArchive zip;
    zip.SetPassword("pw");
    utils.OpenZipFromExe(zip);
    EXPECT_EQ(ExtractText(zip, "vtl.ini"), "[App]");
}

TEST_F(ExeUtilsTest, ATruncatedAppendedArchiveIsRefused) {
    Bytes archive = MakeZip({{"vtl.ini", ToBytes("[App]")}}, {.password = "pw"});
    // The cut falls in the record that ends a ZIP and leads to its directory, while the bytes
    // before it remain.
    archive.resize(archive.size() - 10);
    TExeUtils utils(WriteExecutable(archive));
    TZipArchive zip;
    EXPECT_THROW(utils.OpenZipFromExe(zip), EZipError);
}

TEST_F(ExeUtilsTest, FileErrorsAreRaised) {
    // The appended text is no ZIP, which does not matter here: extraction copies bytes as they
    // are, and what fails is the missing target folder or source file.
    TExeUtils utils(WriteExecutable(ToBytes("archive")));
    EXPECT_THROW(
        utils.ExtractZipFromExe(Platform::Utf8FromPath(folder_ / "no-such-folder" / "a.zip")),
        EFileStreamError);
    EXPECT_THROW(utils.AppendZipToExe(Platform::Utf8FromPath(folder_ / "missing.zip"),
                                      Platform::Utf8FromPath(folder_ / "packaged.exe")),
                 EFileStreamError);
}

} // namespace
} // namespace Vantrel::Archive
