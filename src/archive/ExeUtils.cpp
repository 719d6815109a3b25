/*
 * Handles an executable as an image followed by appended archive bytes, with the image's end, read
 * from its headers, as the seam. The bytes after the seam can be copied out in blocks with
 * progress callbacks or opened in place through a mapping, and a file can be appended to an
 * executable. The operations that read the archive end the process when nothing is appended, while
 * file errors during copying are thrown as EFileStreamError.
 */
#include "archive/ExeUtils.hpp"

#include "archive/ImageLayout.hpp"
#include "archive/ZipArchive.hpp"
#include "platform/ErrorMessageBox.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/MappedFile.hpp"
#include "platform/Utf8Path.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace Vantrel::Archive {

namespace {

// Does not return, and callers rely on that: OpenZipFromExe uses the layout right after its check.
[[noreturn]] void ReportNoArchive() {
    Platform::ShowErrorMessageBox("Error", "This is not a valid Windows application");
    std::exit(0);
}

std::string DescribeFileError(const char* action, const std::string& path) {
    return std::string("cannot ") + action + " " + path + ": " +
           std::generic_category().message(errno);
}

std::ifstream OpenForReading(const std::string& path) {
    errno = 0;
    std::ifstream file(Platform::PathFromUtf8(path), std::ios::binary);
    if (!file) {
        throw EFileStreamError(DescribeFileError("open", path));
    }
    return file;
}

} // namespace

TExeUtils::TExeUtils() : executablePath_(Platform::CurrentExecutablePath()) {}

TExeUtils::TExeUtils(std::string executablePath) : executablePath_(std::move(executablePath)) {}

// Gives -1 on failure, which makes the lengths computed from it negative, so an unreadable file
// counts as carrying nothing.
std::int64_t TExeUtils::GetFileSizeOf(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(Platform::PathFromUtf8(path), error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

std::int64_t TExeUtils::GetExeSize() const {
    return GetFileSizeOf(executablePath_);
}

std::int64_t TExeUtils::GetStubOffset() const {
    const auto file = Platform::MappedFile::Open(executablePath_);
    if (!file) {
        return -1;
    }
    const auto layout = ReadImageLayout(file.Bytes());
    return layout ? static_cast<std::int64_t>(layout->end) : -1;
}

bool TExeUtils::ExeHasAttachedStub() const {
    const std::int64_t offset = GetStubOffset();
    return offset >= 0 && GetExeSize() - offset > 0;
}

std::int64_t TExeUtils::RequireAppendedLength() const {
    const std::int64_t offset = GetStubOffset();
    const std::int64_t length = GetExeSize() - offset;
    // The offset needs its own test: with an offset of -1 and a file of 5000 bytes, the length
    // would come out as 5001 and look valid.
    if (offset < 0 || length <= 0) {
        ReportNoArchive();
    }
    return length;
}

// Copies from the streams' current positions, so callers seek first. A length of 25000 moves
// blocks of 10240, 10240 and 4520 bytes.
void TExeUtils::CopyBlocks(std::istream& source, std::ostream& target, std::int64_t length) {
    if (OnProgressMax) {
        OnProgressMax(*this, length);
    }
    std::vector<char> buffer(BlockSize);
    std::int64_t total = 0;
    while (total < length) {
        const auto wanted = static_cast<std::streamsize>(
            std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), length - total));
        source.read(buffer.data(), wanted);
        // The count is used instead of the stream's state, because a short read sets the fail bit
        // and still delivers bytes that have to be written.
        const std::streamsize read = source.gcount();
        // A file that shrank under us: end the copy with what there was.
        if (read <= 0) {
            break;
        }
        target.write(buffer.data(), read);
        if (!target) {
            throw EFileStreamError("cannot write the copied bytes");
        }
        total += read;
        if (OnProgressPos) {
            OnProgressPos(*this, total);
        }
    }
}

void TExeUtils::GetZipFromExe(std::ostream& stream) {
    const std::int64_t length = RequireAppendedLength();
    stream.seekp(0);
    std::ifstream executable = OpenForReading(executablePath_);
    executable.seekg(GetStubOffset());
    CopyBlocks(executable, stream, length);
}

void TExeUtils::ExtractZipFromExe(const std::string& zipPath) {
    // Runs before the target is opened, since opening truncates it: with nothing appended, an
    // existing file at zipPath keeps its content.
    const std::int64_t length = RequireAppendedLength();
    errno = 0;
    std::ofstream zip(Platform::PathFromUtf8(zipPath), std::ios::binary | std::ios::trunc);
    if (!zip) {
        throw EFileStreamError(DescribeFileError("create", zipPath));
    }
    std::ifstream executable = OpenForReading(executablePath_);
    executable.seekg(GetStubOffset());
    CopyBlocks(executable, zip, length);
    zip.close();
    if (!zip) {
        throw EFileStreamError(DescribeFileError("write", zipPath));
    }
}

void TExeUtils::AppendZipToExe(const std::string& zipPath, const std::string& exePath) {
    std::ifstream zip = OpenForReading(zipPath);
    errno = 0;
    // Opening for both input and output keeps the existing content and fails when the file is
    // missing. Output alone would truncate the executable.
    std::ofstream executable(Platform::PathFromUtf8(exePath),
                             std::ios::binary | std::ios::in | std::ios::out);
    if (!executable) {
        throw EFileStreamError(DescribeFileError("open", exePath));
    }
    executable.seekp(0, std::ios::end);
    const std::int64_t zipSize = GetFileSizeOf(zipPath);
    CopyBlocks(zip, executable, zipSize);
    executable.close();
    if (!executable) {
        throw EFileStreamError(DescribeFileError("write", exePath));
    }
}

void TExeUtils::OpenZipFromExe(TZipArchive& zip) {
    auto file = Platform::MappedFile::Open(executablePath_);
    // A file that cannot be mapped gives no layout either, so the test below covers both cases.
    const auto layout = file ? ReadImageLayout(file.Bytes()) : std::nullopt;
    if (!layout || layout->end >= layout->appendedEnd) {
        ReportNoArchive();
    }
    // The archive takes over the mapping, so the layout has to be read before this move. The
    // length runs to the layout's appendedEnd, not to the file's size as in the copying methods.
    zip.SetStream(std::move(file), layout->end, layout->appendedEnd - layout->end);
}

} // namespace Vantrel::Archive
