/*
 * Stamps icons and version texts into executables and checks the outcome by parsing the written
 * bytes again, so a change counts only if the reader finds it. The parameterized tests run on a
 * private copy of each template and edit it through TExeUtils; the model tests work on small
 * images from MakePe or on stored files and use TPeResources directly. Where an edit must be
 * refused, the tests look for the error, and those that edit files also compare the bytes with
 * what was there before.
 */
#include "ImageFixtures.hpp"
#include "TestFiles.hpp"
#include "archive/ExeUtils.hpp"
#include "archive/IconFile.hpp"
#include "archive/ImageLayout.hpp"
#include "archive/PeResources.hpp"
#include "archive/VersionInfo.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vantrel::Archive {
namespace {

using namespace Testing;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const ResourceName MainIcon = ResourceNameFrom("MAINICON");

ResourceName Id(unsigned id) {
    return static_cast<std::uint16_t>(id);
}

// Reads little-endian, as PE and icon files store numbers: bytes 09 04 give 0x0409. The index is
// not checked, so at + 1 must lie inside the span.
std::uint16_t U16(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[at]) |
                                      std::to_integer<unsigned>(bytes[at + 1]) << 8);
}

// The field at 0x3C gives the offset of the PE signature. Adding 24 passes the 4-byte signature
// and the 20-byte file header, and the checksum lies 64 bytes into the optional header, in 32-bit
// and 64-bit images alike. Only the low 16 bits of the offset are read, which is enough for
// headers that start below 64 KiB.
std::uint32_t StoredChecksum(std::span<const std::byte> file) {
    const std::size_t at = U16(file, 0x3C) + 24 + 64;
    return U16(file, at) | std::uint32_t{U16(file, at + 2)} << 16;
}

// The text of a version value, cut at its first zero, and its room.
std::pair<std::string, std::size_t> VersionText(std::span<const std::byte> block,
                                                std::string_view key) {
    // The middle part is language 0x0409 and code page 0x04E4 written as hexadecimal digits.
    const std::string_view path[] = {"StringFileInfo", "040904E4", key};
    const auto slot = FindVersionText(block, path);
    if (!slot) {
        // A text no test expects, so an absent key can't pass for an empty value.
        return {"<missing>", 0};
    }
    std::string text;
    // Room and index count UTF-16 code units, hence the factor 2 for byte offsets. The cast keeps
    // the low byte of each unit: U+00E9 comes back as the single byte 0xE9, not as UTF-8.
    for (std::size_t i = 0; i < slot->room && U16(block, slot->offset + 2 * i) != 0; ++i) {
        text += static_cast<char>(U16(block, slot->offset + 2 * i));
    }
    return {text, slot->room};
}

// Gives every test its own folder with a fresh copy of the template as app.exe, so edits never
// reach the shared template or another test. The bytes from before the edit stay in original_ for
// comparison.
class ExeResourceEditing : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        exe_ = folder_ / "app.exe";
        fs::copy_file(TestExecutableFolder() / GetParam(), exe_);
        original_ = ReadFile(exe_);
    }

    std::string Exe() const { return Platform::Utf8FromPath(exe_); }
    std::string WriteIcon(const Bytes& bytes, std::string_view name = "app.ico") const {
        WriteFile(folder_ / name, bytes);
        return Platform::Utf8FromPath(folder_ / name);
    }
    // Parses the file anew on each call, so it shows what is on disk now and not an earlier state.
    TPeResources Resources() const { return TPeResources::Read(ReadFile(exe_)); }

    TemporaryFolder folder_;
    fs::path exe_;
    Bytes original_;
};

INSTANTIATE_TEST_SUITE_P(Templates, ExeResourceEditing,
                         ::testing::Values("template-runtime64.exe", "template-runtime32.exe"));

TEST_P(ExeResourceEditing, TemplateCarriesTheRoomForEveryText) {
    const TPeResources resources = TPeResources::Read(original_);
    EXPECT_THAT(resources.Languages(ResourceType::GroupIcon, MainIcon), ElementsAre(1033));
    ASSERT_THAT(resources.Languages(ResourceType::Version, Id(1)), ElementsAre(1033));
    const auto& block = resources.Find(ResourceType::Version, Id(1), 1033)->Data;
    for (const char* key :
         {"CompanyName", "FileDescription", "InternalName", "LegalCopyright", "LegalTrademarks",
          "OriginalFilename", "ProgramID", "ProductName", "Comments"}) {
        // 255 blanks and the closing zero make a room of 256 code units.
        EXPECT_EQ(VersionText(block, key), std::pair(std::string(255, ' '), std::size_t{256}))
            << key;
    }
    for (const char* key : {"FileVersion", "ProductVersion"}) {
        EXPECT_EQ(VersionText(block, key), std::pair(std::string("1.0.0.0"), std::size_t{8}));
    }
    for (const auto kind : {FixedVersionKind::File, FixedVersionKind::Product}) {
        EXPECT_EQ(ReadFixedVersion(block, kind), (FixedVersion{1, 0, 0, 0}));
    }
    const auto translations = ReadVersionTranslations(block);
    ASSERT_EQ(translations.size(), 1u);
    // The same pair that forms the key "040904E4", under which the texts are looked up.
    EXPECT_EQ(translations[0].language, 0x0409);
    EXPECT_EQ(translations[0].codePage, 0x04E4);
}

TEST_P(ExeResourceEditing, IconOfThreeImagesReplacesTheGroupAndItsImages) {
    const TPeResources before = TPeResources::Read(original_);
    const auto& oldGroup = before.Find(ResourceType::GroupIcon, MainIcon, 1033)->Data;
    std::vector<std::uint16_t> oldIds;
    // A group starts with a 6-byte header whose count is at offset 4. Entries of 14 bytes follow,
    // each with the id of its image in its last two bytes, at offset 12; the second entry's id is
    // thus at 6 + 14 + 12 = 32.
    for (std::size_t i = 0; i < U16(oldGroup, 4); ++i) {
        oldIds.push_back(U16(oldGroup, 6 + 14 * i + 12));
    }
    ASSERT_FALSE(oldIds.empty());

    // Big enough to outgrow the resource section, which then moves.
    const Bytes ico = MakeIconFile({{16, 1000}, {32, 70000}, {48, 5000}});
    TExeUtils::ChangeExeIcon(Exe(), WriteIcon(ico));

    const Bytes stamped = ReadFile(exe_);
    const TPeResources after = TPeResources::Read(stamped);
    // This also needs the template's ids to lie outside 100 to 102, which the new images take.
    for (const std::uint16_t id : oldIds) {
        EXPECT_TRUE(after.Languages(ResourceType::Icon, id).empty()) << "old image " << id;
    }
    const IconFile parsed = ParseIconFile(ico);
    // New images are numbered from 100 in the order of the icon file.
    for (std::uint16_t i = 0; i < 3; ++i) {
        ASSERT_THAT(after.Languages(ResourceType::Icon, Id(100 + i)), ElementsAre(1033));
        const auto& data = after.Find(ResourceType::Icon, Id(100 + i), 1033)->Data;
        EXPECT_TRUE(std::ranges::equal(data, parsed.images[i].data)) << "image " << i;
    }
    ASSERT_THAT(after.Languages(ResourceType::GroupIcon, MainIcon), ElementsAre(1033));
    const auto& group = after.Find(ResourceType::GroupIcon, MainIcon, 1033)->Data;
    ASSERT_EQ(group.size(), 6u + 3 * 14);
    // The first four bytes, the reserved word and the type, match the old group; only the count
    // after them may differ.
    EXPECT_TRUE(std::equal(group.begin(), group.begin() + 4, oldGroup.begin()));
    EXPECT_EQ(U16(group, 4), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        // An icon file's entry has 16 bytes, a group's 14. The first 12 agree, then the file's
        // 4-byte offset gives way to a 2-byte resource id. Hence the different strides: the second
        // entry starts at 20 in the group and at 22 in the file.
        EXPECT_TRUE(std::equal(group.begin() + 6 + 14 * i, group.begin() + 6 + 14 * i + 12,
                               ico.begin() + 6 + 16 * i));
        EXPECT_EQ(U16(group, 6 + 14 * i + 12), 100 + i);
    }
    // Everything else is carried over as it was.
    for (const TPeResource& resource : before.Resources()) {
        // A group is replaced only under the name MAINICON, an image only if the old group listed
        // it. Icons of other groups must therefore survive with their data unchanged.
        const bool replaced = resource.Type == ResourceName(ResourceType::GroupIcon)
                                  ? resource.Name == MainIcon
                                  : resource.Type == ResourceName(ResourceType::Icon) &&
                                        std::ranges::count(oldIds, std::get<0>(resource.Name));
        if (!replaced) {
            const TPeResource* kept = after.Find(resource.Type, resource.Name, resource.Language);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->Data, resource.Data);
        }
    }
    const auto layout = ReadImageLayout(stamped);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->end, stamped.size()) << "nothing may look appended";
    // The checksum covers the whole file, so it has to be computed after the last change to any
    // other byte.
    EXPECT_EQ(StoredChecksum(stamped), ComputePeChecksum(stamped));
}

TEST_P(ExeResourceEditing, SmallIconIsWrittenInPlaceAndTheAppendedBytesStay) {
    const Bytes tail = ToBytes("appended archive bytes");
    Bytes withTail = original_;
    withTail.insert(withTail.end(), tail.begin(), tail.end());
    WriteFile(exe_, withTail);

    TExeUtils::ChangeExeIcon(Exe(), WriteIcon(MakeIconFile({{16, 300}})));
    const Bytes stamped = ReadFile(exe_);
    // An equal size shows that the 300-byte image found room in the existing section and nothing
    // had to move.
    EXPECT_EQ(stamped.size(), withTail.size());
    const auto layout = ReadImageLayout(stamped);
    ASSERT_TRUE(layout);
    EXPECT_EQ(ToText(std::span(stamped).subspan(layout->end)), ToText(tail));
    EXPECT_THAT(TPeResources::Read(stamped).Languages(ResourceType::Icon, Id(100)),
                ElementsAre(1033));

    // Growing moves the resources behind the image; the appended bytes follow.
    TExeUtils::ChangeExeIcon(Exe(), WriteIcon(MakeIconFile({{16, 200000}})));
    const Bytes grown = ReadFile(exe_);
    // The layout has to be read again: the image now ends further back, and the old end would
    // point into the moved resources.
    const auto grownLayout = ReadImageLayout(grown);
    ASSERT_TRUE(grownLayout);
    EXPECT_EQ(ToText(std::span(grown).subspan(grownLayout->end)), ToText(tail));
    EXPECT_EQ(TPeResources::Read(grown).Find(ResourceType::Icon, Id(100), 1033)->Data.size(),
              200000u);
}

TEST_P(ExeResourceEditing, BadIconFilesAreRefusedAndTheExecutableStaysAsItWas) {
    // The 22 bytes are the 6-byte header and one 16-byte directory entry, so the whole file is
    // exactly MaxIconFileSize long and sits on the limit.
    Bytes exactlyOneMiB = MakeIconFile({{0, static_cast<std::uint32_t>(MaxIconFileSize - 22)}});
    Bytes oneByteMore = exactlyOneMiB;
    oneByteMore.push_back(std::byte{0});
    Bytes pastTheEnd = MakeIconFile({{16, 100}});
    // The directory still announces 100 bytes for the image, but only 99 are left.
    pastTheEnd.resize(pastTheEnd.size() - 1);
    Bytes executable = ToBytes("MZ");
    executable.resize(200);
    struct Case {
        const char* name;
        Bytes icon;
        const char* message;
    };
    Bytes wrapsAround = MakeIconFile({{16, 16}});
    // In 32-bit arithmetic 0xFFFFFFF8 + 16 wraps around to 8, which would seem to lie inside the
    // file. The end of an image has to be computed in a wider type, or compared without adding.
    wrapsAround[6 + 12] = std::byte{0xF8}; // offset 0xFFFFFFF8 + size 16
    wrapsAround[6 + 13] = wrapsAround[6 + 14] = wrapsAround[6 + 15] = std::byte{0xFF};
    const Case cases[] = {
        {"one byte over 1 MiB", oneByteMore, "Icon file is too large"},
        {"an executable", executable, "Icon file is invalid"},
        {"an image past the end", pastTheEnd, "Icon file is invalid"},
        {"an image wrapping around 32 bits", wrapsAround, "Icon file is invalid"},
        {"a directory longer than the file", MakeIconFile({{16, 4}}, 9), "Icon file is invalid"},
        {"no image at all", MakeIconFile({}), "Icon file is invalid"},
        {"shorter than its header", ToBytes("\0\0\1"), "Icon file is invalid"},
    };
    for (const Case& c : cases) {
        try {
            TExeUtils::ChangeExeIcon(Exe(), WriteIcon(c.icon));
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const EPeResourceError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
        // Checked after every case, so a partial write shows up under the case that caused it, and
        // each case starts from the untouched template.
        EXPECT_EQ(ReadFile(exe_), original_) << c.name;
    }
    TExeUtils::ChangeExeIcon(Exe(), WriteIcon(exactlyOneMiB));
    // The executable was still the original here, so this shows that the size limit itself is
    // accepted.
    EXPECT_EQ(
        TPeResources::Read(ReadFile(exe_)).Find(ResourceType::Icon, Id(100), 1033)->Data.size(),
        MaxIconFileSize - 22);
}

TEST_P(ExeResourceEditing, VersionTextsAreWrittenInTheirRoomUnderTheNeutralLanguage) {
    // Fields not set here, such as ProductVersion and Comments, are written as empty texts over
    // the template's values; the checks below rely on that.
    TExeVersionTexts texts;
    texts.ProductName = "Twenty characters!!!";
    texts.CompanyName = "Caf\xC3\xA9 Ltd";
    texts.FileVersion = "2.3.4.5";
    texts.OriginalFileName = "app.exe";
    std::string failure;
    ASSERT_TRUE(TExeUtils::UpdateExeInfo(Exe(), texts, &failure)) << failure;

    const TPeResources first = Resources();
    const auto& template_ = first.Find(ResourceType::Version, Id(1), 1033)->Data;
    // The block under 1033 stays as it was; the stamped copy is added beside it under language 0.
    EXPECT_EQ(template_,
              TPeResources::Read(original_).Find(ResourceType::Version, Id(1), 1033)->Data);
    ASSERT_THAT(first.Languages(ResourceType::Version, Id(1)), ElementsAre(0, 1033));
    const auto& block = first.Find(ResourceType::Version, Id(1), 0)->Data;
    // FileVersion and ProductVersion each grow from 8 to 24 code units of 2 bytes: 2 * 2 * 16 = 64
    // bytes more. The other texts keep their room.
    EXPECT_EQ(block.size(), template_.size() + 2 * 2 * (24 - 8));
    // A version block begins with its length in 16 bits, which has to grow along with the two
    // texts.
    EXPECT_EQ(U16(block, 0), block.size()) << "the block's own length";
    EXPECT_EQ(VersionText(block, "ProductName"),
              std::pair(std::string("Twenty characters!!!"), std::size_t{256}));
    // The UTF-8 bytes C3 A9 were stored as the one unit U+00E9, which VersionText returns as E9.
    EXPECT_EQ(VersionText(block, "CompanyName").first, "Caf\xE9 Ltd");
    // Stamping gives the versions room for 65535.65535.65535.65535.
    EXPECT_EQ(VersionText(block, "FileVersion"),
              std::pair(std::string("2.3.4.5"), std::size_t{24}));
    // The longest version has 4 * 5 digits and 3 dots, 23 characters, and 24 with the zero. An
    // empty text gets that room too.
    EXPECT_EQ(VersionText(block, "ProductVersion"), std::pair(std::string(""), std::size_t{24}));
    EXPECT_EQ(ReadVersionTranslations(block).size(), 1u) << "the nodes after them still read";
    EXPECT_EQ(VersionText(block, "Comments"), std::pair(std::string(""), std::size_t{256}));
    // The numbers follow a version text of numbers; other texts leave them.
    EXPECT_EQ(ReadFixedVersion(block, FixedVersionKind::File), (FixedVersion{2, 3, 4, 5}));
    EXPECT_EQ(ReadFixedVersion(block, FixedVersionKind::Product), (FixedVersion{1, 0, 0, 0}));
    // "OriginalFileName" finds the template's "OriginalFilename".
    EXPECT_EQ(VersionText(block, "OriginalFilename").first, "app.exe");
    EXPECT_EQ(VersionText(block, "Comments").first, "");
    // Everything after the text up to the end of its room is zero.
    const std::string_view path[] = {"StringFileInfo", "040904E4", "ProductName"};
    const auto slot = FindVersionText(block, path);
    ASSERT_TRUE(slot);
    // Starts at 20, the length of the product name. The template filled this room with blanks, so
    // any the writer left behind would be found here.
    for (std::size_t i = 20; i < slot->room; ++i) {
        ASSERT_EQ(U16(block, slot->offset + 2 * i), 0) << i;
    }

    // A second call starts from the first one's block and finds the same room.
    texts.ProductName = std::string(255, 'x');
    // 255 characters and the zero fill the room of 256 exactly, the longest text that is accepted.
    ASSERT_TRUE(TExeUtils::UpdateExeInfo(Exe(), texts, &failure)) << failure;
    const TPeResources second = Resources();
    // Still two languages: the second call replaces the neutral block instead of adding another.
    ASSERT_THAT(second.Languages(ResourceType::Version, Id(1)), ElementsAre(0, 1033));
    const auto& secondBlock = second.Find(ResourceType::Version, Id(1), 0)->Data;
    EXPECT_EQ(VersionText(secondBlock, "ProductName").first, std::string(255, 'x'));
    EXPECT_EQ(VersionText(secondBlock, "CompanyName").first, "Caf\xE9 Ltd");
    const Bytes stamped = ReadFile(exe_);
    EXPECT_EQ(StoredChecksum(stamped), ComputePeChecksum(stamped));
}

// Parts that are left out count as 0, so "2" gives 2.0.0.0. An empty part, a fifth part, a sign,
// other characters or a number above 65535 make the whole text no version, rather than one read up
// to that point.
TEST(FixedVersion, ReadsUpToFourNumbersOfSixteenBits) {
    const struct {
        const char* text;
        std::optional<FixedVersion> version;
    } cases[] = {
        {"2", FixedVersion{2, 0, 0, 0}},
        {"1.10", FixedVersion{1, 10, 0, 0}},
        {"1.2.3.4", FixedVersion{1, 2, 3, 4}},
        {"65535.65535.65535.65535", FixedVersion{65535, 65535, 65535, 65535}},
        {"007.0", FixedVersion{7, 0, 0, 0}},
        {"", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"65536", std::nullopt},
        {"1..2", std::nullopt},
        {"1.2.", std::nullopt},
        {"2.0 beta", std::nullopt},
        {"-1", std::nullopt},
        {"v1.0", std::nullopt},
        {"1000000", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFixedVersion(c.text), c.version) << c.text;
    }
}

TEST_P(ExeResourceEditing, TextsLongerThanTheirRoomAreRefusedAndNothingChanges) {
    struct Case {
        // A pointer to member lets one loop set a different field for each case.
        std::string TExeVersionTexts::*field;
        std::string text;
        const char* key;
    };
    // Room counts UTF-16 code units: 128 characters outside the BMP need 256.
    const Case cases[] = {
        {&TExeVersionTexts::ProductName, std::string(256, 'x'), "ProductName"},
        {&TExeVersionTexts::FileVersion, "65535.65535.65535.655350", "FileVersion"},
        {&TExeVersionTexts::Comments,
         [] {
             std::string text;
             for (int i = 0; i < 128; ++i) {
                 text += "\xF0\x9F\x98\x80";
             }
             return text;
         }(),
         "Comments"}};
    for (const Case& c : cases) {
        TExeVersionTexts texts;
        // A text that fits goes along with the one that doesn't, to show that a refusal writes
        // neither. The first case overwrites it with its own long text.
        texts.ProductName = "fits";
        texts.*c.field = c.text;
        std::string failure;
        EXPECT_FALSE(TExeUtils::UpdateExeInfo(Exe(), texts, &failure));
        EXPECT_THAT(failure, StartsWith(c.key));
        EXPECT_THAT(failure, HasSubstr("longer than"));
        EXPECT_EQ(ReadFile(exe_), original_);
    }
}

TEST(ExeResourceEditingFailures, FilesWithoutTheResourcesAreRefusedUnchanged) {
    TemporaryFolder folder;
    const Bytes bare = MakePe({.sections = {{0x400, 0x200}}});
    WriteFile(folder / "bare.exe", bare);
    const std::string barePath = Platform::Utf8FromPath(folder / "bare.exe");
    std::string failure;
    // Even with no text set, the call fails if there is no version block to start from.
    EXPECT_FALSE(TExeUtils::UpdateExeInfo(barePath, {}, &failure));
    EXPECT_THAT(failure, HasSubstr("no version information"));
    // The failure text is optional; without it the result alone reports the refusal.
    EXPECT_FALSE(TExeUtils::UpdateExeInfo(Platform::Utf8FromPath(folder / "missing.exe"), {}));

    WriteFile(folder / "app.ico", MakeIconFile({{16, 40}}));
    const std::string ico = Platform::Utf8FromPath(folder / "app.ico");
    // Turns the outcome into text, so an edit that wrongly succeeds yields "accepted" and fails
    // the prefix checks below.
    const auto iconFailure = [&](const std::string& exe) -> std::string {
        try {
            TExeUtils::ChangeExeIcon(exe, ico);
        } catch (const EPeResourceError& error) {
            return error.what();
        }
        return "accepted";
    };
    // The prefix tells how far the edit got: the file can't be opened for an update, it isn't an
    // executable, or it is one but lacks the icon group.
    EXPECT_THAT(iconFailure(barePath), StartsWith("FindResource failed (1)"));
    EXPECT_THAT(iconFailure(Platform::Utf8FromPath(folder / "missing.exe")),
                StartsWith("BeginUpdateResource failed (1)"));
    WriteFile(folder / "text.exe", ToBytes("not an executable at all"));
    EXPECT_THAT(iconFailure(Platform::Utf8FromPath(folder / "text.exe")),
                StartsWith("LoadLibraryEx failed (1)"));
    EXPECT_EQ(ReadFile(folder / "bare.exe"), bare);
}

TEST(PeResourcesModel, TreeReadsBackAsWrittenWithNamesAndNumbers) {
    const Bytes image = MakePe({.sections = {{0x400, 0x200}}});
    TPeResources resources;
    // The entries cover a named and a numbered type, a named and a numbered resource, two
    // languages of one resource, and empty data.
    resources.Set({ResourceNameFrom("ZETA"), ResourceNameFrom("B"), 7, 1252, ToBytes("one")});
    resources.Set({std::uint16_t{10}, ResourceNameFrom("A"), 1033, 0, ToBytes("two")});
    resources.Set({std::uint16_t{10}, std::uint16_t{3}, 0, 0, {}});
    resources.Set({std::uint16_t{10}, std::uint16_t{3}, 1033, 0, ToBytes("four")});
    const Bytes written = resources.WriteInto(image);
    const TPeResources back = TPeResources::Read(written);
    ASSERT_EQ(back.Resources().size(), 4u);
    EXPECT_EQ(ToText(back.Find(ResourceNameFrom("ZETA"), ResourceNameFrom("B"), 7)->Data), "one");
    EXPECT_EQ(back.Find(ResourceNameFrom("ZETA"), ResourceNameFrom("B"), 7)->CodePage, 1252u);
    EXPECT_EQ(ToText(back.Find(std::uint16_t{10}, ResourceNameFrom("A"), 1033)->Data), "two");
    EXPECT_THAT(back.Languages(std::uint16_t{10}, std::uint16_t{3}), ElementsAre(0, 1033));
    // Named entries come first in every directory, as the system expects.
    EXPECT_EQ(back.Resources().front().Type, ResourceNameFrom("ZETA"));
    // Works on a copy. The second Remove finds nothing and returns false, which is no error.
    TPeResources changed = back;
    EXPECT_TRUE(changed.Remove(std::uint16_t{10}, std::uint16_t{3}, 0));
    EXPECT_FALSE(changed.Remove(std::uint16_t{10}, std::uint16_t{3}, 0));
    // Written over the image that still holds the old tree: the removed language must not come
    // back from there.
    EXPECT_THAT(TPeResources::Read(changed.WriteInto(written))
                    .Languages(std::uint16_t{10}, std::uint16_t{3}),
                ElementsAre(1033));
}

TEST(PeResourcesModel, DamagedTreesAreReportedNotFollowed) {
    Bytes image = MakePe({.sections = {{0x400, 0x200}}});
    TPeResources resources;
    resources.Set({std::uint16_t{3}, std::uint16_t{1}, 1033, 0, ToBytes("data")});
    const Bytes good = resources.WriteInto(image);
    // Shows that the undamaged tree is readable, so the errors below come from the four bytes each
    // case changes.
    ASSERT_NO_THROW(TPeResources::Read(good));
    // The image had no resources, so their section was added where it used to end.
    const std::size_t rsrc = ReadImageLayout(image)->end; // where the new section went
    struct Case {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    };
    // Each of the three levels is a 16-byte header and one 8-byte entry, an id or name followed by
    // an offset. The high bit of the offset marks a directory: 0x40 lacks it, 0x8FFFFFF0 has it
    // but points far away. The data entry follows the three tables at 3 * 24 = 72, with its size 4
    // bytes on, at 76. In the first half of an entry the high bit means a name string, hence
    // 0xFFFFFFF0.
    const Case cases[] = {
        {"a data entry where a directory belongs", rsrc + 16 + 4, 0x00000040},
        {"a directory far outside the section", rsrc + 16 + 4, 0x8FFFFFF0},
        {"a data size past the section", rsrc + 16 * 3 + 8 * 3 + 4, 0x7FFFFFFF},
        {"a name string outside the file", rsrc + 16, 0xFFFFFFF0},
    };
    for (const Case& c : cases) {
        Bytes damaged = good;
        for (int i = 0; i < 4; ++i) {
            damaged[c.at + i] = static_cast<std::byte>((c.value >> (8 * i)) & 0xFF);
        }
        EXPECT_THROW(TPeResources::Read(damaged), EPeResourceError) << c.name;
    }
}

TEST(PeResourcesModel, AResourceListedTwiceIsWrittenOnceAsFindSeesIt) {
    const Bytes image = MakePe({.sections = {{0x400, 0x200}}});
    TPeResources resources;
    resources.Set({std::uint16_t{3}, std::uint16_t{1}, 0, 0, ToBytes("first")});
    resources.Set({std::uint16_t{3}, std::uint16_t{1}, 1033, 0, ToBytes("second")});
    Bytes damaged = resources.WriteInto(image);
    // After the root's and the type's tables of one entry each, the name's
    // table of two languages: make its second entry say 0 too.
    const std::size_t secondLanguage = ReadImageLayout(image)->end + 2 * 24 + 16 + 8;
    // The id 1033 is 0x0409, so clearing its two low bytes makes it 0. The position is 2 * 24 for
    // the upper tables, 16 for the header and 8 for the first entry: 72.
    damaged[secondLanguage] = damaged[secondLanguage + 1] = std::byte{0};
    const TPeResources twice = TPeResources::Read(damaged);
    // Reading keeps both entries; the duplicate goes only when the tree is written.
    ASSERT_THAT(twice.Languages(std::uint16_t{3}, std::uint16_t{1}), ElementsAre(0, 0));
    const TPeResources once = TPeResources::Read(twice.WriteInto(damaged));
    ASSERT_THAT(once.Languages(std::uint16_t{3}, std::uint16_t{1}), ElementsAre(0));
    // Find returns the first match, so the writer must keep that one and drop "second".
    EXPECT_EQ(ToText(once.Find(std::uint16_t{3}, std::uint16_t{1}, 0)->Data), "first");
}

// Damaged executables the fuzz targets found, each refused rather than
// written wrongly: overlapping sections (a tree written in place would read
// back as the bytes of another section) and a file alignment of 32 MiB (the
// rewritten file would have been gigabytes long).
TEST(PeResourcesModel, DamagedExecutablesAreRefusedNotWritten) {
    for (const char* name : {"overlapping-sections", "huge-file-alignment"}) {
        const Bytes file = ReadFile(TestExecutableFolder() / name);
        ASSERT_FALSE(file.empty()) << name;
        // Reading has to succeed here: the refusal is expected from WriteInto alone, which checks
        // the layout it is about to change.
        TPeResources resources = TPeResources::Read(file);
        resources.Set({std::uint16_t{3}, std::uint16_t{100}, 1033, 0, Bytes(64)});
        EXPECT_THROW(resources.WriteInto(file), EPeResourceError) << name;
    }
}

// A resource section that begins inside the headers, as a fuzz target
// found: growing it in place cut the file short of header fields that were
// still to be written, and they were written past its end.
TEST(PeResourcesModel, ASectionInsideTheHeadersIsRefusedNotWrittenPast) {
    // The section's bytes run from 0x20 to 0x20 + 0x3E0 = 0x400 in the file and so cover the
    // headers.
    Bytes file = MakePe({.sections = {{0x20, 0x3E0}}});
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
        }
    };
    // These match a 64-bit image with its PE signature at 0x80. The optional header starts at
    // 0x98, its directories 0x70 later with the resource entry third, at 0x118; the section table
    // follows after 0xF0 bytes, at 0x188. If MakePe lays its headers out differently, both
    // constants must change.
    constexpr std::size_t resourceDirectory = 0x118, section = 0x188;
    put32(section + 8, 0x10);    // virtual size: the tree cannot stay in place
    put32(section + 12, 0x1000); // virtual address
    // Equal to the section's virtual address, so the resource tree maps to file offset 0x20, among
    // the headers.
    put32(resourceDirectory, 0x1000);
    put32(resourceDirectory + 4, 0x10);
    // The read itself must not throw; only the attempt to write the enlarged tree is refused.
    TPeResources resources = TPeResources::Read(file);
    resources.Set({std::uint16_t{3}, std::uint16_t{100}, 1033, 0, Bytes(64)});
    EXPECT_THROW(resources.WriteInto(file), EPeResourceError);
}

} // namespace
} // namespace Vantrel::Archive
