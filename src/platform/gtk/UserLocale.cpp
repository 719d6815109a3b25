/*
 * Reads the user's language and decimal separator from the environment's locale settings.
 */
#include "platform/Locale.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace Vantrel::Platform {

std::string UserLanguageName() {
    // The first variable that is set and not empty wins, in the order POSIX gives them.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return LanguageOfLocaleName(value);
        }
    }
    return LanguageOfLocaleName("");
}

std::string UserDecimalSeparator() {
    // A locale of its own: the process's locale is whatever the toolkit set.
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return ".";
    }
    const char* separator = nl_langinfo_l(RADIXCHAR, numeric);
    // Copied before freelocale, since the text belongs to the locale object.
    std::string result = separator != nullptr && *separator != '\0' ? separator : ".";
    freelocale(numeric);
    return result;
}

} // namespace Vantrel::Platform
