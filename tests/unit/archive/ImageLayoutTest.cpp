/*
 * Builds PE and ELF images byte by byte, passes them to ReadImageLayout and checks the two offsets
 * it finds. The first, end, is where the linked image itself stops; the second, appendedEnd, is
 * where bytes added behind it stop, and both equal the file size when nothing was added. A
 * parameterised suite covers images that hold nothing else, two tests add a signature afterwards,
 * and the rest feed in broken input and the running test program.
 */
#include "archive/ImageLayout.hpp"

#include "ImageFixtures.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/MappedFile.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Archive {
namespace {

using namespace Testing;

struct LayoutCase {
    // Becomes the suffix of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    Bytes image;
    ImageFormat format;
    std::uint64_t end;
};

class ImageLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ImageLayoutTest, EndsWhereTheLinkedImageEnds) {
    const LayoutCase& c = GetParam();
    const auto layout = ReadImageLayout(c.image);
    // Stops the test here if there is no layout, because the lines below dereference the optional.
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->format, c.format);
    EXPECT_EQ(layout->end, c.end);
    EXPECT_EQ(layout->end, c.image.size()) << "the fixture holds exactly its image";
    EXPECT_EQ(layout->appendedEnd, c.image.size());
}

// The end is the furthest byte in the file that any part reaches, whatever the order of the parts.
// In the second case the section listed first decides: 0x2000 + 0x800 = 0x2800. COFF symbols take
// 18 bytes each, so 0x1600 + 10 * 18 + 0x40 = 0x16F4. In the first ELF case the last section
// claims 0x10000 bytes from 0x3500, yet the end is 0x36C0, behind the three 64-byte table entries,
// so that size does not count.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageLayoutTest,
    testing::Values(
        LayoutCase{"Pe32PlusSectionsInOrder",
                   MakePe({.sections = {{0x400, 0x200}, {0x600, 0x1000}}}), ImageFormat::Pe32Plus,
                   0x1600},
        LayoutCase{
            "Pe32SectionsOutOfOrder",
            MakePe({.plus = false, .sections = {{0x2000, 0x800}, {0x400, 0x200}, {0x600, 0x100}}}),
            ImageFormat::Pe32, 0x2800},
        LayoutCase{"PeWithCoffSymbolsAndStrings",
                   MakePe({.sections = {{0x400, 0x1200}},
                           .symbolTable = 0x1600,
                           .symbolCount = 10,
                           .stringTableSize = 0x40}),
                   ImageFormat::Pe32Plus, 0x1600 + 10 * 18 + 0x40},
        LayoutCase{"PeWithCertificates",
                   MakePe({.sections = {{0x400, 0x1200}},
                           .certificateOffset = 0x1600,
                           .certificateSize = 0x300}),
                   ImageFormat::Pe32Plus, 0x1900},
        LayoutCase{"PeWithoutSectionsEndsAfterItsHeaders", MakePe({}), ImageFormat::Pe32Plus,
                   0x400},
        LayoutCase{"Elf64SectionTableLast",
                   MakeElf({.segmentSize = 0x3000,
                            .sections = {{0, 0, 0}, {0x3000, 0x500}, {0x3500, 0x10000, 8}},
                            .sectionTable = 0x3600}),
                   ImageFormat::Elf64, 0x3600 + 3 * 64},
        LayoutCase{"Elf32SectionAfterTable",
                   MakeElf({.is64 = false,
                            .segmentSize = 0x800,
                            .sections = {{0, 0, 0}, {0xA00, 0x300}},
                            .sectionTable = 0x900}),
                   ImageFormat::Elf32, 0xD00},
        LayoutCase{
            "ElfSegmentLast",
            MakeElf({.segmentSize = 0x5000, .sections = {{0, 0, 0}}, .sectionTable = 0x1000}),
            ImageFormat::Elf64, 0x5000}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ImageLayout, ACertificateTableRightAfterTheImageIsPartOfIt) {
    // The symbols end at 0x16F4; signing aligns the table to 8 bytes.
    Bytes signedRuntime = MakePe({.sections = {{0x400, 0x1200}},
                                  .symbolTable = 0x1600,
                                  .symbolCount = 10,
                                  .stringTableSize = 0x40});
    SignAfterwards(signedRuntime, 0x100);
    const auto layout = ReadImageLayout(signedRuntime);
    ASSERT_TRUE(layout.has_value());
    // The table starts at 0x16F8 and takes 8 bytes of header plus 0x100 of content, which puts the
    // end at 0x1800.
    EXPECT_EQ(layout->end, 0x16F8u + 8 + 0x100);
    EXPECT_EQ(layout->appendedEnd, signedRuntime.size());
}

TEST(ImageLayout, ACertificateTableAfterAppendedBytesEndsThem) {
    Bytes packaged = MakePe({.sections = {{0x400, 0x1200}}});
    // The added bytes stop at 0x1723, which is not a multiple of 8, so five bytes of padding come
    // before the table at 0x1728.
    packaged.resize(0x1600 + 0x123, std::byte{0x50}); // an archive
    SignAfterwards(packaged);
    const auto layout = ReadImageLayout(packaged);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->end, 0x1600u);
    EXPECT_EQ(layout->appendedEnd, 0x1728u); // the table's 8-byte aligned start
}

TEST(ImageLayout, RejectsWhatIsNotAnIntactImage) {
    Bytes truncatedPe = MakePe({.sections = {{0x400, 0x200}, {0x600, 0x1000}}});
    truncatedPe.resize(0x150); // inside the section table
    Bytes badSignature = MakePe({.sections = {{0x400, 0x200}}});
    badSignature[0x80] = std::byte{'X'};
    // The table's single entry starts at 0x200, inside the 0x210 bytes that remain, but does not
    // fit into them.
    Bytes elfTableOutside =
        MakeElf({.segmentSize = 0x100, .sections = {{0, 0, 0}}, .sectionTable = 0x200});
    elfTableOutside.resize(0x210);
    // The seed makes the random bytes the same on each run, so a failure can be repeated.
    const Bytes cases[] = {{},
                           ToBytes("MZ"),
                           ToBytes("PK\x03\x04 not an executable"),
                           truncatedPe,
                           badSignature,
                           elfTableOutside,
                           RandomBytes(4096, 1)};
    for (const Bytes& bytes : cases) {
        EXPECT_FALSE(ReadImageLayout(bytes).has_value()) << bytes.size() << " bytes";
    }
}

// Our own test program is a real, unstripped build of this target: nothing
// of it may count as appended (on Windows its COFF symbols follow the last
// section).
TEST(ImageLayout, TheRunningTestProgramEndsAtItsLastByte) {
    const auto self = Platform::MappedFile::Open(Platform::CurrentExecutablePath());
    ASSERT_TRUE(self) << self.LastError();
    const auto layout = ReadImageLayout(self.Bytes());
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->end, self.Bytes().size());
}

} // namespace
} // namespace Vantrel::Archive
