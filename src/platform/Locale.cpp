/*
 * Cuts locale names down to their language.
 */
#include "platform/Locale.hpp"

namespace Vantrel::Platform {

std::string LanguageOfLocaleName(std::string_view localeName) {
    // Without a separator, npos keeps the whole name.
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_.@"));
    // Tested after the cut, so "C.UTF-8" also gives "en".
    if (language.empty() || language == "C" || language == "POSIX") {
        return "en";
    }
    return std::string(language);
}

} // namespace Vantrel::Platform
