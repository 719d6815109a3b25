/*
 * Reads the user's language code and decimal separator from the Windows locale settings and
 * returns them as UTF-8.
 */
#include "platform/Locale.hpp"
#include "platform/win32/WideText.hpp"

#include <windows.h>

namespace Vantrel::Platform {

std::string UserLanguageName() {
    const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring name(static_cast<std::size_t>(length), L'\0');
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, name.data(), length);
    // The length counts the terminating null: "en" arrives as 3 characters and is cut to 2.
    name.resize(wcsnlen(name.c_str(), name.size()));
    return Win32::Narrow(name);
}

std::string UserDecimalSeparator() {
    wchar_t separator[8] = {};
    // A count of 1 is the null alone, 0 a failure.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1) {
        return ".";
    }
    return Win32::Narrow(separator);
}

} // namespace Vantrel::Platform
