#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace Vantrel::Archive {

class TZipArchive;

// A file could not be opened, created, read or written.
class EFileStreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The texts of a version resource that UpdateExeInfo writes, UTF-8.
struct TExeVersionTexts {
    std::string CompanyName;
    std::string FileDescription;
    std::string FileVersion;
    std::string InternalName;
    std::string LegalCopyright;
    std::string LegalTrademarks;
    std::string OriginalFileName;
    std::string ProgramID;
    std::string ProductName;
    std::string ProductVersion;
    std::string Comments;
};

// Finds, reads, extracts and appends the archive carried after the image of
// an executable: by default the running program's own file.
class TExeUtils {
  public:
    using TOnProgressMax = std::function<void(const TExeUtils& sender, std::int64_t max)>;
    using TOnProgressPos = std::function<void(const TExeUtils& sender, std::int64_t position)>;

    // Raised once before a copy with the number of bytes it will move.
    TOnProgressMax OnProgressMax;
    // Raised after every block with the number of bytes moved so far.
    TOnProgressPos OnProgressPos;

    TExeUtils();
    // Works on the executable at `executablePath` (UTF-8) instead of the
    // running program's: how the packager reads packaged applications.
    explicit TExeUtils(std::string executablePath);

    // Whether the executable's file is longer than its image.
    bool ExeHasAttachedStub() const;

    // Copies the appended bytes into `stream` from position 0, in blocks of
    // 10240 bytes; the stream is left at the end of the copied bytes. With
    // nothing appended: shows "This is not a valid Windows application" and
    // ends the process with exit code 0. Throws EFileStreamError when the
    // executable cannot be read or the stream refuses bytes.
    void GetZipFromExe(std::ostream& stream);

    // The same into a new file at `zipPath` (an existing one is replaced).
    void ExtractZipFromExe(const std::string& zipPath);

    // Appends the whole file at `zipPath` to the end of the file at
    // `exePath`; whatever the executable already carries stays in front.
    void AppendZipToExe(const std::string& zipPath, const std::string& exePath);

    // Opens `zip` over a read-only mapping of the executable, in place of a
    // copy in memory: start-up then costs the same for any archive size.
    // With nothing appended it reports and exits like GetZipFromExe; throws
    // EZipError when the archive cannot be read.
    void OpenZipFromExe(TZipArchive& zip);

    // Replaces the executable's "MAINICON" icon group and its images by the
    // images of the icon file: images become RT_ICON 100, 101, ... and the
    // group is written anew, both in language 1033. Throws EPeResourceError
    // whose message names the failed step ("Icon file is too large", "Icon
    // file is invalid", ...); the executable is then left as it was.
    static void ChangeExeIcon(const std::string& exePath, const std::string& icoPath);

    // Writes the texts over the values of the executable's version
    // information, in place, for every translation it lists, and stores the
    // block as RT_VERSION 1 in the neutral language, where the system's
    // version queries look first. Values the block lacks are skipped. A
    // FileVersion or ProductVersion of up to four numbers also becomes the
    // fixed part's numeric version, which Windows shows. False
    // when the file has no version information, cannot be rewritten, or a
    // text does not fit the room of its value (the texts are never cut);
    // `failure` then receives why. The file changes only on success.
    static bool UpdateExeInfo(const std::string& exePath, const TExeVersionTexts& texts,
                              std::string* failure = nullptr);

  private:
    static constexpr std::size_t BlockSize = 10240;

    std::int64_t GetExeSize() const;
    static std::int64_t GetFileSizeOf(const std::string& path);
    // End of the executable's image, or -1 when its headers cannot be read.
    std::int64_t GetStubOffset() const;
    // Length of the appended archive; reports and exits when there is none.
    std::int64_t RequireAppendedLength() const;

    void CopyBlocks(std::istream& source, std::ostream& target, std::int64_t length);

    std::string executablePath_;
};

} // namespace Vantrel::Archive
