/*
 * Edits the icon or version resources of a Windows executable in memory and then swaps the
 * finished file into place. Both operations read the whole executable, parse its resources, change
 * that set, and have WriteInto build new bytes from the set and the bytes first read.
 * ReplaceFileContent comes last, so a failure before it leaves the executable untouched.
 * ChangeExeIcon reports failure by throwing, UpdateExeInfo by returning false with a reason.
 */
#include "archive/ExeUtils.hpp"
#include "archive/IconFile.hpp"
#include "archive/PeResources.hpp"
#include "archive/VersionInfo.hpp"
#include "platform/Utf8Path.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace Vantrel::Archive {

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t EnglishUs = 1033;
constexpr std::uint16_t NeutralLanguage = 0;
constexpr std::uint16_t FirstIconId = 100;
constexpr std::uint16_t VersionId = 1;
// "65535.65535.65535.65535" and its terminating zero.
constexpr std::size_t VersionTextRoom = 24;
// An icon group is a header of three 16-bit fields (reserved, type, count) followed by 14-byte
// entries, each with its image's resource id at offset 12. Two images take 6 + 2 * 14 = 34 bytes.
constexpr std::uint64_t GroupHeaderSize = 6;
constexpr std::uint64_t GroupEntrySize = 14;

// Call this before anything else that may change errno. The functions here set errno to 0 before
// opening a file, so an old error is not reported as the cause.
std::string DescribeErrno() {
    return std::generic_category().message(errno);
}

// The whole file, or empty when it cannot be read; `size` stops a read of a
// file larger than `limit` before it starts.
std::optional<std::vector<std::byte>> ReadFileBytes(const std::string& path, std::uint64_t limit,
                                                    std::uint64_t* size = nullptr) {
    errno = 0;
    std::ifstream file(Platform::PathFromUtf8(path), std::ios::binary | std::ios::ate);
    if (!file) {
        return std::nullopt;
    }
    const auto length = static_cast<std::uint64_t>(file.tellg());
    if (size != nullptr) {
        *size = length;
    }
    // An oversized file gives an empty vector, not nullopt, so the caller has to compare `size`
    // with the limit to tell it from a file that is really empty. `size` is therefore set before
    // this return.
    if (length > limit) {
        return std::vector<std::byte>{};
    }
    std::vector<std::byte> bytes(length);
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length))) {
        return std::nullopt;
    }
    return bytes;
}

// Writes the new content beside the file and renames it over the file, so
// a failure at any point leaves the old content whole.
std::optional<std::string> ReplaceFileContent(const std::string& path,
                                              std::span<const std::byte> content) {
    const fs::path target = Platform::PathFromUtf8(path);
    std::random_device random;
    // The temporary file shares the target's folder so that the rename stays within one file
    // system. The random number keeps apart the names of two runs on the same target: app.exe
    // becomes something like .app.exe.12345.tmp.
    const fs::path temporary =
        target.parent_path() /
        Platform::PathFromUtf8("." + Platform::Utf8FromPath(target.filename()) + "." +
                               std::to_string(random()) + ".tmp");
    std::error_code error;
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return "cannot create " + Platform::Utf8FromPath(temporary) + ": " + DescribeErrno();
        }
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
        // Closing flushes what is still buffered, so a full disk may show up only here. The stream
        // is tested after it for that reason.
        out.close();
        if (!out) {
            // The reason is taken before the removal, which may change errno.
            const std::string why = DescribeErrno();
            fs::remove(temporary, error);
            return "cannot write " + Platform::Utf8FromPath(temporary) + ": " + why;
        }
    }
    // An executable keeps its permissions (a Linux host's execute bits).
    fs::permissions(temporary, fs::status(target, error).permissions(), error);
    // The rename sets `error` anew, so its value afterwards tells of the rename alone and not of
    // the permissions call.
    fs::rename(temporary, target, error);
    if (error) {
        // A separate code keeps the rename's error for the message below.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "cannot replace " + path + ": " + error.message();
    }
    return std::nullopt;
}

[[noreturn]] void Fail(const char* step, const std::string& why) {
    throw EPeResourceError(std::string(step) + ": " + why);
}

} // namespace

void TExeUtils::ChangeExeIcon(const std::string& exePath, const std::string& icoPath) {
    std::uint64_t icoSize = 0;
    const auto icoBytes = ReadFileBytes(icoPath, MaxIconFileSize, &icoSize);
    if (!icoBytes) {
        throw EPeResourceError("Icon file cannot be read: " + icoPath + ": " + DescribeErrno());
    }
    // Has to come before parsing: for an oversized file icoBytes is empty, and the parser would
    // report a different problem.
    if (icoSize > MaxIconFileSize) {
        throw EPeResourceError("Icon file is too large");
    }
    const IconFile icon = ParseIconFile(*icoBytes);

    const auto exeBytes = ReadFileBytes(exePath, UINT64_MAX);
    if (!exeBytes) {
        Fail("BeginUpdateResource failed (1)", "cannot read " + exePath + ": " + DescribeErrno());
    }
    TPeResources resources;
    try {
        resources = TPeResources::Read(*exeBytes);
    } catch (const EPeResourceError& error) {
        Fail("LoadLibraryEx failed (1)", error.what());
    }

    const ResourceName groupName = ResourceNameFrom("MAINICON");
    const auto groupLanguages = resources.Languages(ResourceType::GroupIcon, groupName);
    if (groupLanguages.empty()) {
        Fail("FindResource failed (1)", exePath + " has no icon group \"MAINICON\"");
    }
    // With the group present in several languages, the first one listed is the one read and
    // removed.
    const std::uint16_t groupLanguage = groupLanguages.front();
    const std::vector<std::byte> oldGroup =
        resources.Find(ResourceType::GroupIcon, groupName, groupLanguage)->Data;
    // These values stand when the old group is shorter than its header; no old images are removed
    // then. Otherwise the new group takes over the old reserved and type fields.
    std::uint16_t reserved = 0;
    std::uint16_t type = 1;
    std::uint64_t oldCount = 0;
    if (oldGroup.size() >= GroupHeaderSize) {
        const auto u16 = [&](std::size_t at) {
            return static_cast<std::uint16_t>(std::to_integer<unsigned>(oldGroup[at]) |
                                              std::to_integer<unsigned>(oldGroup[at + 1]) << 8);
        };
        reserved = u16(0);
        type = u16(2);
        // The stated count is capped by the entries that fit, which keeps the reads below inside
        // the data. A group of 34 bytes that claims 5 entries counts as (34 - 6) / 14 = 2.
        oldCount =
            std::min<std::uint64_t>(u16(4), (oldGroup.size() - GroupHeaderSize) / GroupEntrySize);
        for (std::uint64_t i = 0; i < oldCount; ++i) {
            const std::uint16_t id = u16(GroupHeaderSize + i * GroupEntrySize + 12);
            const auto languages = resources.Languages(ResourceType::Icon, id);
            // An id that no icon resource uses has an empty language list, and front() on that
            // would be undefined, so the neutral language stands in.
            resources.Remove(ResourceType::Icon, id,
                             languages.empty() ? NeutralLanguage : languages.front());
        }
    }
    // The new group is stored in language 1033 and the old one may be in another, so without this
    // removal both could remain under the same name.
    resources.Remove(ResourceType::GroupIcon, groupName, groupLanguage);

    std::vector<std::byte> group(GroupHeaderSize + GroupEntrySize * icon.images.size());
    // Resource fields are little-endian, so the low byte goes first whatever the host's byte
    // order.
    const auto put16 = [&](std::size_t at, std::uint16_t value) {
        group[at] = static_cast<std::byte>(value & 0xFF);
        group[at + 1] = static_cast<std::byte>(value >> 8);
    };
    put16(0, reserved);
    put16(2, type);
    put16(4, static_cast<std::uint16_t>(icon.images.size()));
    for (std::size_t i = 0; i < icon.images.size(); ++i) {
        const IconFileImage& image = icon.images[i];
        const auto id = static_cast<std::uint16_t>(FirstIconId + i);
        const std::size_t entry = GroupHeaderSize + i * GroupEntrySize;
        std::copy(image.entry.begin(), image.entry.end(),
                  group.begin() + static_cast<std::ptrdiff_t>(entry));
        // Written after the copied entry so that the id given here stands. For the second image,
        // id 101 goes to offset 6 + 14 + 12 = 32.
        put16(entry + 12, id);
        resources.Set(
            {ResourceType::Icon, id, EnglishUs, 0, {image.data.begin(), image.data.end()}});
    }
    resources.Set({ResourceType::GroupIcon, groupName, EnglishUs, 0, std::move(group)});

    std::vector<std::byte> stamped;
    try {
        // The original bytes are still needed here: the resource set is written into them, and the
        // result is a separate buffer.
        stamped = resources.WriteInto(*exeBytes);
    } catch (const EPeResourceError& error) {
        Fail("EndUpdateResource failed", error.what());
    }
    if (const auto failure = ReplaceFileContent(exePath, stamped)) {
        Fail("EndUpdateResource failed", *failure);
    }
}

// All edits go to a local copy of the version block, so a text that does not fit ends the call
// with the file unchanged, even when earlier texts were already written into the copy.
bool TExeUtils::UpdateExeInfo(const std::string& exePath, const TExeVersionTexts& texts,
                              std::string* failure) {
    const auto fail = [&](std::string why) {
        if (failure != nullptr) {
            *failure = std::move(why);
        }
        return false;
    };
    std::error_code error;
    if (!fs::is_regular_file(Platform::PathFromUtf8(exePath), error)) {
        return fail(exePath + " does not exist");
    }
    const auto exeBytes = ReadFileBytes(exePath, UINT64_MAX);
    if (!exeBytes) {
        return fail("cannot read " + exePath + ": " + DescribeErrno());
    }
    TPeResources resources;
    try {
        resources = TPeResources::Read(*exeBytes);
    } catch (const EPeResourceError& why) {
        return fail(exePath + ": " + why.what());
    }
    // The block the system's version query reads: the neutral language's,
    // else US English, else the first.
    const auto languages = resources.Languages(ResourceType::Version, VersionId);
    if (languages.empty()) {
        return fail(exePath + " has no version information");
    }
    std::uint16_t language = languages.front();
    // The last match wins, so the neutral language outranks US English. Languages 1031, 1033 and 0
    // give 0; 1031 and 1033 give 1033; 1031 alone stays.
    for (const std::uint16_t preferred : {EnglishUs, NeutralLanguage}) {
        if (std::find(languages.begin(), languages.end(), preferred) != languages.end()) {
            language = preferred;
        }
    }
    std::vector<std::byte> block = resources.Find(ResourceType::Version, VersionId, language)->Data;

    const std::pair<const char*, const std::string*> values[] = {
        {"CompanyName", &texts.CompanyName},
        {"FileDescription", &texts.FileDescription},
        {"FileVersion", &texts.FileVersion},
        {"InternalName", &texts.InternalName},
        {"LegalCopyright", &texts.LegalCopyright},
        {"LegalTrademarks", &texts.LegalTrademarks},
        {"OriginalFileName", &texts.OriginalFileName},
        {"ProgramID", &texts.ProgramID},
        {"ProductName", &texts.ProductName},
        {"ProductVersion", &texts.ProductVersion},
        {"Comments", &texts.Comments}};
    for (const VersionTranslation& translation : ReadVersionTranslations(block)) {
        char table[9];
        // The string table's key is the language and code page as eight hex digits, plus the
        // terminating zero: language 1033 with code page 1200 gives "040904B0".
        std::snprintf(table, sizeof table, "%04X%04X", translation.language, translation.codePage);
        // The template cannot reserve this room itself: windres ends a value
        // at its first zero.
        for (const char* key : {"FileVersion", "ProductVersion"}) {
            const std::string_view path[] = {"StringFileInfo", table, key};
            GrowVersionText(block, path, VersionTextRoom);
        }
        // Slots are looked up after both version texts have been given their room, since growing a
        // value can move what follows it in the block.
        for (const auto& [key, text] : values) {
            const std::string_view path[] = {"StringFileInfo", table, key};
            const auto slot = FindVersionText(block, path);
            if (slot && !WriteVersionText(block, *slot, *text)) {
                // The room includes the terminating zero, so 24 is reported as 23 characters. A
                // room of 0 is reported as 0 instead of being taken below it.
                return fail(std::string(key) + " \"" + *text + "\" is longer than the " +
                            std::to_string(slot->room == 0 ? 0 : slot->room - 1) +
                            " characters the executable reserves for it");
            }
        }
    }
    // Windows shows the fixed part's numbers as the file's version, so they
    // follow the texts whenever those read as numbers.
    for (const auto& [kind, text] : {std::pair{FixedVersionKind::File, &texts.FileVersion},
                                     std::pair{FixedVersionKind::Product, &texts.ProductVersion}}) {
        // A text that does not parse as a version leaves the fixed number as it was.
        if (const auto version = ParseFixedVersion(*text)) {
            WriteFixedVersion(block, kind, *version);
        }
    }
    // The block may have been read in another language. One read in 1033 is stored under 0, and no
    // call here removes the 1033 block.
    resources.Set({ResourceType::Version, VersionId, NeutralLanguage, 0, std::move(block)});
    std::vector<std::byte> stamped;
    try {
        stamped = resources.WriteInto(*exeBytes);
    } catch (const EPeResourceError& why) {
        return fail(exePath + ": " + why.what());
    }
    if (const auto why = ReplaceFileContent(exePath, stamped)) {
        return fail(*why);
    }
    return true;
}

} // namespace Vantrel::Archive
