/*
 * Reads a file whole as raw bytes and, as a separate step, turns such bytes into UTF-8 text.
 * ReadWholeFileAt knows nothing of encodings and refuses by throwing through RefuseRead.
 * DecodeTextFile touches no file: it drops a byte-order mark, converts, and ends in ValidUtf8 for
 * every encoding.
 */
#include "bridge/FileReading.hpp"

#include "platform/TextEncoding.hpp"
#include "shared/Paths.hpp"
#include "shared/Unicode.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace Vantrel::Bridge {

namespace Unicode = Shared::Unicode;

namespace {

// substr stops at the end of the bytes, so a file shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// Decoding accepts surrogate halves written as UTF-8 (as UTF-16 with an
// unpaired half converts); a page must never get one as a character.
std::string ValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // The loop has no step of its own: it relies on DecodeNext to move position forward.
    for (std::size_t position = 0; position < bytes.size();) {
        const char32_t c = Unicode::DecodeNext(bytes, position);
        Unicode::AppendUtf8(text, c >= 0xD800 && c <= 0xDFFF ? Unicode::ReplacementCharacter : c);
    }
    return text;
}

[[noreturn]] void RefuseRead(const std::string& path, std::string_view reason) {
    throw std::runtime_error("Cannot read file \"" + path + "\". " + std::string(reason));
}

} // namespace

std::string ReadWholeFileAt(const std::string& path) {
    const std::filesystem::path file = Shared::Paths::PathFromUtf8(path);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error) {
        RefuseRead(path, error.message());
    }
    // Linux can open a folder as a stream and fail only on reading it, so it is refused here with
    // a clear reason.
    if (std::filesystem::is_directory(status)) {
        RefuseRead(path, "It is a folder.");
    }
    // Measured before it is read: a larger file is never taken into memory.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // The limit itself is still allowed: 268435456 bytes pass, one more is refused.
    if (!error && size > MaxReadFileSize) {
        RefuseRead(path, "It is larger than 256 MB.");
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        RefuseRead(path, std::generic_category().message(errno));
    }
    std::string bytes;
    bytes.resize(error ? 0 : static_cast<std::size_t>(size));
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after it was measured sets eof, not bad, so only the count reveals it.
    if (stream.bad() || static_cast<std::size_t>(stream.gcount()) != bytes.size()) {
        RefuseRead(path, "It could not be read to its end.");
    }
    return bytes;
}

std::optional<TTextEncoding> TextEncodingNamed(std::string_view name) {
    for (const auto& [text, encoding] :
         {std::pair{"utf-8", TTextEncoding::Utf8}, std::pair{"utf-16", TTextEncoding::Utf16},
          std::pair{"ansi", TTextEncoding::Ansi}}) {
        if (Unicode::AsciiEqualIgnoringCase(name, text)) {
            return encoding;
        }
    }
    return std::nullopt;
}

std::string DecodeTextFile(std::string_view bytes, TTextEncoding encoding) {
    switch (encoding) {
    case TTextEncoding::Utf8:
        return ValidUtf8(StartsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    case TTextEncoding::Utf16:
        // Only the big-endian mark needs its own branch: FE FF 00 41 and FF FE 41 00 both give
        // "A", and bytes without a mark are read like the second.
        if (StartsWith(bytes, "\xFE\xFF")) {
            return ValidUtf8(
                Unicode::Utf16BytesToUtf8(bytes.substr(2), Unicode::ByteOrder::BigEndian));
        }
        return ValidUtf8(
            Unicode::Utf16BytesToUtf8(StartsWith(bytes, "\xFF\xFE") ? bytes.substr(2) : bytes,
                                      Unicode::ByteOrder::LittleEndian));
    case TTextEncoding::Ansi:
        return ValidUtf8(Platform::DecodeAnsiText(bytes));
    }
    // Reached only by a value outside the enum, as each named encoding returns above.
    return {};
}

} // namespace Vantrel::Bridge
