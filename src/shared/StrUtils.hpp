#pragma once

#include "shared/OleVariant.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Shared {

using TArrayStrings = std::vector<std::string>;

enum class TStringSearchOption : unsigned { soDown = 1, soMatchCase = 2, soWholeWord = 4 };

class TStringSearchOptions {
  public:
    constexpr TStringSearchOptions() = default;
    constexpr TStringSearchOptions(TStringSearchOption option)
        : bits_(static_cast<unsigned>(option)) {}
    constexpr TStringSearchOptions operator|(TStringSearchOptions other) const {
        TStringSearchOptions result;
        result.bits_ = bits_ | other.bits_;
        return result;
    }
    constexpr bool Contains(TStringSearchOption option) const {
        return (bits_ & static_cast<unsigned>(option)) != 0;
    }

  private:
    unsigned bits_ = 0;
};

constexpr TStringSearchOptions operator|(TStringSearchOption a, TStringSearchOption b) {
    return TStringSearchOptions(a) | b;
}

// A text that should have been a number but is not one (or does not fit).
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every occurrence of `from` (not empty) replaced by `to`, exact case.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Text helpers shared by the runtime and the packager. Text is UTF-8; where a
// result depends on UTF-16 code units (JSON escaping) it is computed on them.
class TStrUtils {
  public:
    TStrUtils() = delete;

    // A complete JSON string literal, quotes included.
    static std::string StringToJsonString(std::string_view value);

    static std::string QuoteJavascript(std::string_view Value);
    static std::string UnquoteJavascript(std::string_view Value);
    static std::string QuoteArguments(std::string_view Value);
    static std::string UnquoteArguments(std::string_view Value);
    static std::string GetJavascriptArrayFromMultilineString(std::string_view Value);

    static std::string GetControlRandomSuffix(std::string_view Name);
    static std::string GetRandomString(std::int32_t ALength, std::string_view ACharSequence);

    // The decoded items of the URL's query, each as name=value, in order.
    static void GetUrlArguments(std::string_view URL, std::vector<std::string>& Arguments);

    // Throws EConvertError when a number does not fit in 32 bits.
    static void StrToResolution(std::string_view Value, std::int32_t& Width, std::int32_t& Height);

    static std::string AddLeadingZeroes(std::int32_t Number, std::int32_t Length);

    static TArrayStrings ExplodeStrings(std::string_view Separator, std::string_view Value);
    static std::string ImplodeStrings(std::string_view Separator, const TArrayStrings& ArrayString);

    static bool FilePathIsHttpUrl(std::string_view Path);
    static bool FilePathIsAppRelative(std::string_view Path);
    static bool FilePathIsPluginRelative(std::string_view Path);

    static bool SubStringExists(std::string_view AString, std::string_view ASubString,
                                TStringSearchOptions ASearchOptions);

    static std::string OleVarToStr(const TOleVariant& Value);

    static std::string RepeatString(std::string_view Value, std::uint32_t Count);
    static std::string Capitalize(std::string_view Value);

    // Never empty: "application/octet-stream" when the extension is unknown.
    static std::string GetFileMIMEType(std::string_view FileName);

    static std::string GetCompilerCacheDir(std::string_view AppFilePath, std::string_view Suffix,
                                           std::string_view TempCache, std::string_view DefaultDir);
};

} // namespace Vantrel::Shared
