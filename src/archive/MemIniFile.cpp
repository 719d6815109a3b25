/*
 * Decodes settings text to UTF-8 and parses it into two maps under the same upper-cased section
 * names: one answers lookups, the other keeps the keys' spelling and order. SetText clears and
 * fills both together, which keeps them in step. Reading is layered: ReadBool goes through
 * ReadInteger, which decodes what ReadString finds.
 */
#include "archive/MemIniFile.hpp"

#include "platform/TextEncoding.hpp"
#include "shared/Unicode.hpp"

namespace Vantrel::Archive {

namespace Unicode = Shared::Unicode;

namespace {

std::string_view Trim(std::string_view text) {
    // The cast matters: where char is signed, the bytes of non-ASCII UTF-8 characters are negative
    // and would count as blank.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Storing and looking up must both use this key, or names differing in case would no longer meet.
std::string NameKey(std::string_view name) {
    return Unicode::ToUpper(name);
}

std::string ValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // DecodeNext moves `position` forward; the loop has no step of its own.
    for (std::size_t position = 0; position < bytes.size();) {
        Unicode::AppendUtf8(text, Unicode::DecodeNext(bytes, position));
    }
    return text;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string DecodeSettingsText(std::string_view bytes) {
    // The mark is cut off before decoding. Left in, it would stand before a "[" on the first line
    // and hide that section.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        return ValidUtf8(bytes.substr(3));
    }
    if (StartsWith(bytes, "\xFF\xFE")) {
        return Unicode::Utf16BytesToUtf8(bytes.substr(2), Unicode::ByteOrder::LittleEndian);
    }
    if (StartsWith(bytes, "\xFE\xFF")) {
        return Unicode::Utf16BytesToUtf8(bytes.substr(2), Unicode::ByteOrder::BigEndian);
    }
    return Platform::DecodeAnsiText(bytes);
}

std::optional<std::int32_t> TryDecodeInteger(std::string_view text) {
    std::string normalized(text);
    // "0x1F" becomes "$1F" and decodes to 31. A bare "0x" is left alone and fails as a decimal
    // number.
    if (normalized.size() > 2 && normalized[0] == '0' &&
        (normalized[1] == 'x' || normalized[1] == 'X')) {
        normalized = "$" + normalized.substr(2);
    }
    std::string_view digits = normalized;
    if (!digits.empty() && digits.front() == '$') {
        digits.remove_prefix(1);
        // Eight digits fill the 32 bits exactly, so the shift loses nothing; "$FFFFFFFF" gives -1.
        if (digits.empty() || digits.size() > 8) {
            return std::nullopt;
        }
        std::uint32_t pattern = 0;
        for (const char c : digits) {
            unsigned value = 0;
            if (c >= '0' && c <= '9') {
                value = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
            pattern = pattern << 4 | value;
        }
        return static_cast<std::int32_t>(pattern);
    }
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        // One above INT32_MAX is let through so that "-2147483648" works; without the sign it is
        // refused below. Stopping here also keeps long digit strings from overflowing the 64-bit
        // value.
        if (magnitude > std::int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

void TMemIniFile::LoadFromBytes(std::string_view bytes) {
    SetText(DecodeSettingsText(bytes));
}

void TMemIniFile::SetText(std::string_view text) {
    sections_.clear();
    keysAsWritten_.clear();
    Keys* current = nullptr; // lines before the first section are ignored
    std::vector<std::string>* currentKeysAsWritten = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            // "\r\n" is one line break, as is a lone "\r" or "\n".
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            text.remove_prefix(end + (crlf ? 2 : 1));
        }

        line = Trim(line);
        // A ";" counts only at the start of a line: "Port=80 ; web" has the value "80 ; web".
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            const std::string section = NameKey(Trim(line.substr(1, line.size() - 2)));
            // Creates the section or continues an earlier one. The pointers stay valid because
            // std::map does not move its elements on insertion.
            current = &sections_[section];
            currentKeysAsWritten = &keysAsWritten_[section];
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        const std::size_t equals = line.find('=');
        // Splits at the first "=", so "Url=a=b" has the value "a=b".
        const std::string_view key =
            equals == std::string_view::npos ? line : Trim(line.substr(0, equals));
        const bool added =
            current
                ->emplace(NameKey(key),
                          equals == std::string_view::npos
                              ? std::nullopt
                              : std::optional(std::string(Trim(line.substr(equals + 1)))))
                .second;
        // emplace leaves an existing key alone, so a repeated key neither changes the value nor is
        // listed twice.
        if (added) {
            currentKeysAsWritten->emplace_back(key);
        }
    }
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    const auto foundSection = sections_.find(NameKey(section));
    if (foundSection != sections_.end()) {
        const auto foundKey = foundSection->second.find(NameKey(key));
        // "Key" without "=" falls through to the default, while "Key=" returns its empty value.
        if (foundKey != foundSection->second.end() && foundKey->second) {
            return *foundKey->second;
        }
    }
    return std::string(defaultValue);
}

std::vector<std::string> TMemIniFile::ReadSectionKeys(std::string_view section) const {
    const auto found = keysAsWritten_.find(NameKey(section));
    return found != keysAsWritten_.end() ? found->second : std::vector<std::string>{};
}

std::int32_t TMemIniFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
    return TryDecodeInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
    // Numbers other than 0 are true. Words such as "true" are not integers and give the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

} // namespace Vantrel::Archive
