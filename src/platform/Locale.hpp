#pragma once

#include <string>
#include <string_view>

namespace Vantrel::Platform {

// The ISO 639 name of the user's language ("en", "es", "zh"...): on Windows
// the user's default locale, on Linux the locale of messages as the
// environment names it (LC_ALL, then LC_MESSAGES, then LANG).
std::string UserLanguageName();

// The decimal separator of the user's locale for numbers: on Windows the
// user's default locale, on Linux the numeric locale the environment names
// (LC_ALL, then LC_NUMERIC, then LANG). "." when it cannot be read.
std::string UserDecimalSeparator();

// The language part of a POSIX locale name: "es_ES.UTF-8" gives "es"; "C",
// "POSIX" and an empty name give "en".
std::string LanguageOfLocaleName(std::string_view localeName);

} // namespace Vantrel::Platform
