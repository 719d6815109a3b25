/*
 * Rewrites addresses by swapping one fixed prefix for the other, and tests addresses against
 * wildcard patterns. It works on the text alone: the part after the prefix is copied as it stands,
 * with no decoding or path clean-up.
 */
#include "engine/webkitgtk/SchemeAddress.hpp"

#include <cctype>

namespace Vantrel::Engine::WebKitGtk::SchemeAddress {

namespace {

constexpr std::string_view FilePrefix = "file:///";
constexpr std::string_view EnginePrefix = "vantrel://app/";

// `prefix` must be in lower case, as only `text` is lowered. The cast is needed because tolower is
// undefined for the negative values a plain char can hold.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string ToEngine(std::string_view address) {
    if (!StartsWithIgnoringCase(address, FilePrefix)) {
        return std::string(address);
    }
    return std::string(EnginePrefix).append(address.substr(FilePrefix.size()));
}

std::string FromEngine(std::string_view address) {
    if (!StartsWithIgnoringCase(address, EnginePrefix)) {
        return std::string(address);
    }
    return std::string(FilePrefix).append(address.substr(EnginePrefix.size()));
}

bool MatchesFilter(std::string_view pattern, std::string_view address) {
    // Iterative wildcard matching: remember the last `*` and retry from the
    // character after the one it last swallowed.
    std::size_t p = 0;
    std::size_t a = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (a < address.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = a;
        } else if (p < pattern.size() && pattern[p] == address[a]) {
            ++p;
            ++a;
        } else if (star != std::string_view::npos) {
            // For `*ab` on `aab`, `b` fails against the second `a`; the star then swallows the
            // first `a` and `ab` matches.
            p = star + 1;
            a = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars may match nothing, so `a*` accepts `a`.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace Vantrel::Engine::WebKitGtk::SchemeAddress
