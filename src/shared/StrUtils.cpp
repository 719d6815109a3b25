/*
 * Converts, escapes, splits and searches UTF-8 text, and turns variant values, URLs and file names
 * into strings. The public functions build on each other: the quoting functions are chains of
 * ReplaceAll, and the URL and multiline functions split with ExplodeStrings before they treat each
 * piece. Private helpers format dates, floats and currency for OleVarToStr, and decode percent
 * escapes for GetUrlArguments. The state that outlives a call is the random generator and the MIME
 * table, both created on first use.
 */
#include "shared/StrUtils.hpp"

#include "shared/MimeTypes.hpp"
#include "shared/Paths.hpp"
#include "shared/Unicode.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

namespace Vantrel::Shared {

// The search resumes behind each match in the source, so inserted text is not searched again: "a"
// to "aa" turns "aba" into "aabaa". An empty `from` would match at the same position forever,
// hence the precondition.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (true) {
        const std::size_t found = text.find(from, position);
        if (found == std::string_view::npos) {
            break;
        }
        result.append(text.substr(position, found - position));
        result.append(to);
        position = found + from.size();
    }
    result.append(text.substr(position));
    return result;
}

namespace {

// Expects a single UTF-16 code unit; a code point above FFFF would print more than four digits, so
// StringToJsonString splits it into surrogates first.
void AppendUnicodeEscape(std::string& out, unsigned codeUnit) {
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u%04X", codeUnit);
    out += escape;
}

// Seeded once, on the first call; later calls continue the same sequence rather than starting a
// new one.
std::mt19937& RandomGenerator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

// Each element holds the original bytes of one decoded character, so a multi-byte character can be
// picked as a whole. The loop ends because DecodeNext moves `position` forward.
std::vector<std::string> SplitCodePoints(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        Unicode::DecodeNext(text, position);
        characters.emplace_back(text.substr(start, position - start));
    }
    return characters;
}

// Expects digits only; an empty text gives 0.
std::optional<std::int32_t> ParseDecimal(std::string_view digits) {
    std::int64_t value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
        // Checking after every digit keeps `value` at or below INT32_MAX before the next
        // multiplication, so the 64-bit sum cannot overflow however long the text is.
        if (value > INT32_MAX) {
            return std::nullopt;
        }
    }
    return static_cast<std::int32_t>(value);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Works in two passes because one character may be spread over several escapes: "%C3%A9" first
// becomes two bytes, which only together decode to one character. "+" is left alone here;
// GetUrlArguments replaces it beforehand.
std::string PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits behind it is copied as it stands, so "100%" stays "100%".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    // The decoded bytes are read as UTF-8; what is not UTF-8 becomes U+FFFD.
    std::string text8;
    for (std::size_t position = 0; position < decoded.size();) {
        Unicode::AppendUtf8(text8, Unicode::DecodeNext(decoded, position));
    }
    return text8;
}

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    // Moves day 0 to 1 March of year 0. Counting years from March puts the leap day last, so the
    // month lengths before it follow one fixed pattern.
    days += 719468;
    // An era is 400 years, or 146097 days. Integer division truncates toward zero, so negative
    // values are shifted first to round down and keep dayOfEra from going negative.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365. For 1970-01-01, dayOfEra is 135080 and
    // yearOfEra is 369; dayOfYear then comes to 306, which gives monthIndex 10 and day 1.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    // January and February belong to the March-based year before, so they add one: 369 + 4 * 400 +
    // 1 = 1970.
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

std::string DateToText(double oleDate) {
    // OLE dates count days from 1899-12-30, which is 25569 days before 1970-01-01.
    // Before the epoch the time of day still counts forward from midnight.
    const double fraction = std::fabs(oleDate - std::trunc(oleDate));
    // Truncating, not rounding down, matches the forward-counting time: -1.25 is day -1 at
    // 06:00:00, which is 1899-12-29.
    const auto dayNumber = static_cast<std::int64_t>(std::trunc(oleDate)) - 25569;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(dayNumber, year, month, day);
    auto seconds = static_cast<std::int64_t>(std::llround(fraction * 86400.0));
    // Rounding can reach a full day, which would print as 24:00:00; the last second of the same
    // day is used instead.
    if (seconds >= 86400) {
        seconds = 86399;
    }
    char text[64];
    // Midnight prints the date alone: 25569.0 gives "1970-01-01", 25569.5 gives "1970-01-01
    // 12:00:00".
    if (seconds == 0) {
        std::snprintf(text, sizeof text, "%04" PRId64 "-%02u-%02u", year, month, day);
    } else {
        std::snprintf(text, sizeof text, "%04" PRId64 "-%02u-%02u %02d:%02d:%02d", year, month, day,
                      static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60));
    }
    return text;
}

// Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as "0.3". Large
// values switch to an exponent: 1e15 becomes "1E+15".
std::string FloatToText(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "INF" : "-INF";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", value);
    return text;
}

// `scaled` counts ten-thousandths: -12500 gives "-1.25" and 20000 gives "2".
std::string CurrencyToText(std::int64_t scaled) {
    const bool negative = scaled < 0;
    // Negating as unsigned also works for the smallest 64-bit value, whose positive counterpart
    // does not fit in the signed type.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string text = std::to_string(magnitude / 10000);
    std::string fraction = std::to_string(magnitude % 10000);
    // The leading zeros carry the place value: a remainder of 500 becomes "0500" and, once
    // trimmed, "05", so the result is "0.05" and not "0.5".
    fraction.insert(0, 4 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    if (!fraction.empty()) {
        text += "." + fraction;
    }
    return negative ? "-" + text : text;
}

} // namespace

// Goes by code point, not by byte, because the choice between copying and escaping depends on the
// whole character. Characters from U+20AC upward are written as escapes, lower ones from U+0020
// upward as UTF-8 unless they have a case of their own.
std::string TStrUtils::StringToJsonString(std::string_view value) {
    std::string json = "\"";
    json.reserve(value.size() + 2);
    for (std::size_t position = 0; position < value.size();) {
        const char32_t c = Unicode::DecodeNext(value, position);
        switch (c) {
        case U'"':
            json += "\\\"";
            break;
        case U'\\':
            json += "\\\\";
            break;
        // JSON allows the slash to be escaped, and doing so means "</script>" comes out as
        // "<\/script>".
        case U'/':
            json += "\\/";
            break;
        case U'\b':
            json += "\\b";
            break;
        case U'\t':
            json += "\\t";
            break;
        case U'\n':
            json += "\\n";
            break;
        case U'\f':
            json += "\\f";
            break;
        case U'\r':
            json += "\\r";
            break;
        default:
            if (c > 0xFFFF) {
                // Each half of the UTF-16 surrogate pair is escaped on its own.
                const char32_t offset = c - 0x10000;
                AppendUnicodeEscape(json, 0xD800 + (offset >> 10));
                AppendUnicodeEscape(json, 0xDC00 + (offset & 0x3FF));
            } else if (c < 0x20 || c >= 0x20AC) {
                AppendUnicodeEscape(json, c);
            } else {
                Unicode::AppendUtf8(json, c);
            }
        }
    }
    json += '"';
    return json;
}

std::string TStrUtils::QuoteJavascript(std::string_view Value) {
    return ReplaceAll(ReplaceAll(Value, "'", "\\x27"), "\"", "\\x22");
}

std::string TStrUtils::UnquoteJavascript(std::string_view Value) {
    return ReplaceAll(ReplaceAll(Value, "\\x27", "'"), "\\x22", "\"");
}

// Adds ":" and "|" to what QuoteJavascript escapes, so the result contains neither character and
// can be joined with them: "a:'b'" becomes "a\x3a\x27b\x27".
std::string TStrUtils::QuoteArguments(std::string_view Value) {
    return ReplaceAll(ReplaceAll(QuoteJavascript(Value), ":", "\\x3a"), "|", "\\x7c");
}

// The order of the passes does not matter, since none of the restored characters can form part of
// another escape. The hex digits must be lower case, as QuoteArguments writes them.
std::string TStrUtils::UnquoteArguments(std::string_view Value) {
    return ReplaceAll(ReplaceAll(UnquoteJavascript(Value), "\\x3a", ":"), "\\x7c", "|");
}

// Yields the items without the surrounding brackets: the lines a, b and c give "a", "b", "c", each
// in double quotes.
std::string TStrUtils::GetJavascriptArrayFromMultilineString(std::string_view Value) {
    std::string result;
    bool first = true;
    for (const std::string& piece : ExplodeStrings("\n", Value)) {
        // Tested before trimming: an empty line is dropped, while a line of spaces still yields an
        // empty item.
        if (piece.empty()) {
            continue;
        }
        std::size_t begin = 0;
        std::size_t end = piece.size();
        // Trims everything up to the space character, which also removes the "\r" left over from
        // Windows line ends. The cast keeps UTF-8 bytes above 7F from comparing as negative and
        // being trimmed.
        while (begin < end && static_cast<unsigned char>(piece[begin]) <= 0x20) {
            ++begin;
        }
        while (end > begin && static_cast<unsigned char>(piece[end - 1]) <= 0x20) {
            --end;
        }
        const std::string quoted =
            "\"" + QuoteJavascript(std::string_view(piece).substr(begin, end - begin)) + "\"";
        result += first ? quoted : ", " + quoted;
        first = false;
    }
    return result;
}

std::string TStrUtils::GetControlRandomSuffix(std::string_view Name) {
    return std::string(Name) + "-" + GetRandomString(10, "abcdefghijklmnopqrstuvwxyz1234567890");
}

// ALength counts characters, not bytes; zero or less gives an empty text. A character listed twice
// in ACharSequence is twice as likely.
std::string TStrUtils::GetRandomString(std::int32_t ALength, std::string_view ACharSequence) {
    const std::vector<std::string> characters = SplitCodePoints(ACharSequence);
    std::string result;
    // Without this check the upper bound below, size() - 1, would wrap around to a huge index.
    if (characters.empty()) {
        return result;
    }
    std::uniform_int_distribution<std::size_t> pick(0, characters.size() - 1);
    for (std::int32_t i = 0; i < ALength; ++i) {
        result += characters[pick(RandomGenerator())];
    }
    return result;
}

void TStrUtils::GetUrlArguments(std::string_view URL, std::vector<std::string>& Arguments) {
    Arguments.clear();
    // A "?" inside the fragment belongs to the fragment.
    URL = URL.substr(0, URL.find('#'));
    const std::size_t question = URL.find('?');
    if (question == std::string_view::npos) {
        return;
    }
    const std::string_view query = URL.substr(question + 1);
    // ExplodeStrings returns one empty piece for an empty text, so "page?" would otherwise report
    // one empty argument.
    if (query.empty()) {
        return;
    }
    // Splitting and replacing "+" both come before decoding, so an escaped "%26" or "%2B" stays
    // literal: "a=1&b=x+y%2B" gives "a=1" and "b=x y+".
    for (std::string item : ExplodeStrings("&", query)) {
        for (char& c : item) {
            if (c == '+') {
                c = ' ';
            }
        }
        Arguments.push_back(PercentDecode(item));
    }
}

// Both outputs stay -1 when nothing matches. In "12 at 800x600" the run "12" is passed over and
// the result is 800 and 600.
void TStrUtils::StrToResolution(std::string_view Value, std::int32_t& Width, std::int32_t& Height) {
    Width = -1;
    Height = -1;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto digitsFrom = [&](std::size_t start) {
        std::size_t end = start;
        while (end < Value.size() && isDigit(Value[end])) {
            ++end;
        }
        return Value.substr(start, end - start);
    };
    const auto convert = [](std::string_view digits) {
        const auto value = ParseDecimal(digits);
        if (!value) {
            throw EConvertError("'" + std::string(digits) + "' is not a valid integer value");
        }
        return *value;
    };
    // The leftmost match of ([0-9]+)x([0-9]+): the "x" must follow the last digit
    // of a run, so a run matches whole or not at all.
    for (std::size_t at = 0; at < Value.size();) {
        const std::string_view width = digitsFrom(at);
        if (width.empty()) {
            ++at;
            continue;
        }
        const std::size_t x = at + width.size();
        if (x + 1 < Value.size() && Value[x] == 'x' && isDigit(Value[x + 1])) {
            Width = convert(width);
            // Converted after Width is stored, so a height that does not fit throws with Width
            // already set and Height still -1.
            Height = convert(digitsFrom(x + 1));
            return;
        }
        at = x;
    }
}

// Length is the minimum number of digits; the minus sign comes on top, so -7 with length 3 gives
// "-007". Longer numbers are not cut.
std::string TStrUtils::AddLeadingZeroes(std::int32_t Number, std::int32_t Length) {
    const int size = std::snprintf(nullptr, 0, "%.*d", Length, Number);
    std::string text(static_cast<std::size_t>(size), '\0');
    // The first call only measured. This one also writes a terminating zero, which lands on the
    // string's own terminator, hence size() + 1.
    std::snprintf(text.data(), text.size() + 1, "%.*d", Length, Number);
    return text;
}

// Returns one piece more than there are separators, empty ones included: "a,,b" gives "a", "" and
// "b", and an empty Value gives one empty piece. ImplodeStrings with the same separator restores
// the text.
TArrayStrings TStrUtils::ExplodeStrings(std::string_view Separator, std::string_view Value) {
    TArrayStrings pieces;
    // An empty separator would be found at position 0 without end, so the text is returned whole.
    if (Separator.empty()) {
        pieces.emplace_back(Value);
        return pieces;
    }
    while (true) {
        const std::size_t found = Value.find(Separator);
        if (found == std::string_view::npos) {
            break;
        }
        pieces.emplace_back(Value.substr(0, found));
        Value.remove_prefix(found + Separator.size());
    }
    pieces.emplace_back(Value);
    return pieces;
}

std::string TStrUtils::ImplodeStrings(std::string_view Separator,
                                      const TArrayStrings& ArrayString) {
    std::string result;
    for (const std::string& element : ArrayString) {
        // Compares addresses, not contents, so a later element equal to the first still gets its
        // separator. This needs the loop variable to be a reference.
        if (&element != &ArrayString.front()) {
            result += Separator;
        }
        result += element;
    }
    return result;
}

bool TStrUtils::FilePathIsHttpUrl(std::string_view Path) {
    return Unicode::AsciiStartsWithIgnoringCase(Path, "http://") ||
           Unicode::AsciiStartsWithIgnoringCase(Path, "https://");
}

// The trailing slash is part of the prefix, so "app/files" alone does not count.
bool TStrUtils::FilePathIsAppRelative(std::string_view Path) {
    return Unicode::AsciiStartsWithIgnoringCase(Path, "app/files/");
}

bool TStrUtils::FilePathIsPluginRelative(std::string_view Path) {
    return Unicode::AsciiStartsWithIgnoringCase(Path, "app/plugins/");
}

bool TStrUtils::SubStringExists(std::string_view AString, std::string_view ASubString,
                                TStringSearchOptions ASearchOptions) {
    // Searching upward from the start of the text finds nothing, by definition.
    if (AString.empty() || ASubString.empty() ||
        !ASearchOptions.Contains(TStringSearchOption::soDown)) {
        return false;
    }
    const bool matchCase = ASearchOptions.Contains(TStringSearchOption::soMatchCase);
    // Without soMatchCase both sides are converted to upper case. Positions found below refer to
    // this converted text, which may differ in length from AString, so the word checks read `text`
    // too.
    const std::string text = matchCase ? std::string(AString) : Unicode::ToUpper(AString);
    const std::string pattern = matchCase ? std::string(ASubString) : Unicode::ToUpper(ASubString);

    const auto isWordCharacterAt = [&](std::size_t position) {
        return Unicode::IsLetterOrDigit(Unicode::DecodeNext(text, position));
    };
    // Steps back over UTF-8 continuation bytes (80 to BF) to the start of the preceding character.
    // `position` must be above 0, which the caller's found == 0 test ensures.
    const auto isWordCharacterBefore = [&](std::size_t position) {
        std::size_t start = position - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0u) == 0x80u) {
            --start;
        }
        return isWordCharacterAt(start);
    };

    // Advances by one byte so that a rejected match does not hide a later one. For "cat" as a
    // whole word in "concat cat", the match at 3 follows a letter and fails, while the one at 7
    // has a space before it and the end after it.
    for (std::size_t found = text.find(pattern); found != std::string::npos;
         found = text.find(pattern, found + 1)) {
        if (!ASearchOptions.Contains(TStringSearchOption::soWholeWord)) {
            return true;
        }
        const std::size_t end = found + pattern.size();
        const bool startsWord = found == 0 || !isWordCharacterBefore(found);
        const bool endsWord = end >= text.size() || !isWordCharacterAt(end);
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

std::string TStrUtils::OleVarToStr(const TOleVariant& Value) {
    // std::visit needs a usable overload for each alternative of the variant, so a new alternative
    // must be handled here. Empty, null, object and array values all become an empty text.
    struct Visitor {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const { return FloatToText(number); }
        std::string operator()(bool value) const { return value ? "True" : "False"; }
        std::string operator()(TVarCurrency currency) const {
            return CurrencyToText(currency.scaled);
        }
        std::string operator()(TVarDate date) const { return DateToText(date.days); }
        std::string operator()(TVarEmpty) const { return {}; }
        std::string operator()(TVarNull) const { return {}; }
        std::string operator()(TVarObject) const { return {}; }
        std::string operator()(TVarArray) const { return {}; }
    };
    return std::visit(Visitor{}, Value);
}

std::string TStrUtils::RepeatString(std::string_view Value, std::uint32_t Count) {
    std::string result;
    result.reserve(Value.size() * Count);
    for (std::uint32_t i = 0; i < Count; ++i) {
        result += Value;
    }
    return result;
}

std::string TStrUtils::Capitalize(std::string_view Value) {
    std::string result(Value);
    if (!result.empty()) {
        result[0] = Unicode::AsciiUpper(result[0]);
    }
    return result;
}

std::string TStrUtils::GetFileMIMEType(std::string_view FileName) {
    // Loaded once, on the first call; types registered later are not seen by the running process.
    static const TMimeTable table(Platform::LoadRegisteredMimeTypes());
    std::string type = table.Lookup(TMimeTable::ExtensionKey(FileName));
    return type.empty() ? "application/octet-stream" : type;
}

// Only works out the path and creates nothing. For "C:\Apps\Tool.exe" with suffix "_cache" the
// result is "C:\Apps\Tool_cache\" if C:\Apps exists, otherwise "Tool_cache\" below DefaultDir.
// Without an application path it is TempCache below DefaultDir.
std::string TStrUtils::GetCompilerCacheDir(std::string_view AppFilePath, std::string_view Suffix,
                                           std::string_view TempCache,
                                           std::string_view DefaultDir) {
    using namespace Paths;
    const std::string subFolder =
        AppFilePath.empty()
            ? IncludeTrailingPathDelimiter(TempCache)
            : IncludeTrailingPathDelimiter(ChangeFileExt(ExtractFileName(AppFilePath), "") +
                                           std::string(Suffix));
    if (!AppFilePath.empty()) {
        // With the error code, a folder that cannot be queried counts as missing instead of
        // throwing, and DefaultDir is used.
        std::error_code error;
        if (std::filesystem::is_directory(PathFromUtf8(ExtractFileDir(AppFilePath)), error)) {
            return ExtractFilePath(AppFilePath) + subFolder;
        }
    }
    return IncludeTrailingPathDelimiter(DefaultDir) + subFolder;
}

} // namespace Vantrel::Shared
