#include "platform/Locale.hpp"

#include <cstdlib>

namespace Vantrel::Platform {

std::string UserLanguageName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return LanguageOfLocaleName(value);
        }
    }
    return LanguageOfLocaleName("");
}

} // namespace Vantrel::Platform
