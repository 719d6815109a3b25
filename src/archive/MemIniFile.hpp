#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Archive {

// An INI document held in memory and only read: the project settings.
//
// Section and key names compare without regard to letter case. When a key
// appears twice in a section (sections named again continue the earlier
// one), the first occurrence wins, as in the classic memory INI document
// whose lookup finds the first matching line.
class TMemIniFile {
  public:
    // Replaces the content with the text in `bytes`, decoded by its
    // byte-order mark (UTF-8, UTF-16 LE or BE) or, without one, as ANSI text.
    void LoadFromBytes(std::string_view bytes);
    // Replaces the content with already decoded UTF-8 text.
    void SetText(std::string_view text);

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // The section's keys as first written, in the order of the text.
    std::vector<std::string> ReadSectionKeys(std::string_view section) const;

  private:
    // A key written without "=" has no value: reading it gives the default.
    using Keys = std::map<std::string, std::optional<std::string>>;
    std::map<std::string, Keys> sections_;
    std::map<std::string, std::vector<std::string>> keysAsWritten_;
};

// Decimal with an optional sign, or "$"/"0x" and one to eight hexadecimal
// digits taken as a 32-bit pattern. nullopt for anything else.
std::optional<std::int32_t> TryDecodeInteger(std::string_view text);

// The settings text decoded by byte-order mark, else as ANSI text; UTF-8 out.
std::string DecodeSettingsText(std::string_view bytes);

} // namespace Vantrel::Archive
