/*
 * Gathers pairs of file extension and MIME type from the registry, both in lower case. A first
 * pass takes the keys of HKEY_CLASSES_ROOT that begin with a dot and have a "Content Type" value;
 * a second takes the MIME database, where the key name is the type and a value gives the
 * extension. Both append to one list, so a pair found by both stands in it twice. Keys that cannot
 * be opened or lack the value are skipped without an error.
 */
#include "platform/MimeRegistry.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>

namespace Vantrel::Platform {

namespace {

using Win32::RegistryKey;

// Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return text;
}

RegistryKey OpenKey(HKEY parent, const std::wstring& name) {
    RegistryKey key;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS) {
        return {};
    }
    return key;
}

std::vector<std::wstring> SubkeyNames(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // The call overwrites the length with that of the name it found, so the full buffer size
        // is set again each round.
        DWORD length = static_cast<DWORD>(std::size(name));
        const LONG status =
            RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status == ERROR_SUCCESS) {
            names.emplace_back(name, length);
        }
    }
    return names;
}

std::optional<std::string> ReadStringValue(HKEY key, const wchar_t* valueName) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    // The size is in bytes: "text/plain" stored with its terminator is 22, which gives 12
    // characters here. The spare one keeps the text terminated when the stored data is not; the
    // resize below then cuts it to 10.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                         &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.resize(wcsnlen(value.c_str(), value.size()));
    return Win32::Narrow(value);
}

} // namespace

std::vector<MimeTypeEntry> LoadRegisteredMimeTypes() {
    std::vector<MimeTypeEntry> entries;
    for (const std::wstring& name : SubkeyNames(HKEY_CLASSES_ROOT)) {
        if (name.empty() || name[0] != L'.') {
            continue;
        }
        if (RegistryKey key = OpenKey(HKEY_CLASSES_ROOT, name)) {
            if (auto type = ReadStringValue(key.get(), L"Content Type"); type && !type->empty()) {
                entries.emplace_back(LowerCase(Win32::Narrow(name)), LowerCase(*type));
            }
        }
    }
    const std::wstring database = L"MIME\\Database\\Content Type";
    if (RegistryKey types = OpenKey(HKEY_CLASSES_ROOT, database)) {
        for (const std::wstring& type : SubkeyNames(types.get())) {
            RegistryKey key = OpenKey(types.get(), type);
            if (!key) {
                continue;
            }
            auto extension = ReadStringValue(key.get(), L"Extension");
            if (!extension || extension->empty()) {
                continue;
            }
            // A value of "jpg" becomes ".jpg", the form the first pass yields.
            if ((*extension)[0] != '.') {
                *extension = "." + *extension;
            }
            entries.emplace_back(LowerCase(*extension), LowerCase(Win32::Narrow(type)));
        }
    }
    return entries;
}

} // namespace Vantrel::Platform
