/*
 * Reads, writes and deletes string values and keys below HKEY_CURRENT_USER. Each operation turns
 * its UTF-8 key into a wide path with KeyPath(), opens the key for that one call and lets the
 * RegistryKey wrapper close it, so no handle is kept between calls. A key that cannot be opened is
 * an ordinary false or empty result; system errors are reported only when reading or writing the
 * value itself fails.
 */
#include "platform/Registry.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <string>
#include <vector>

namespace Vantrel::Platform {

namespace {

using Win32::RegistryKey;

// Enough to test that a key exists, without asking for any right to change it.
constexpr REGSAM ReadAccess = STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;

// Registry functions return their status instead of setting the thread's last error, so it is
// stored there for LastSystemError() to pick up.
SystemError ErrorOf(LSTATUS status) {
    SetLastError(static_cast<DWORD>(status));
    return LastSystemError();
}

// The path below HKEY_CURRENT_USER; a leading "\" means the same.
std::wstring KeyPath(std::string_view key) {
    // Strips one backslash only: "\Software\App" becomes "Software\App", which RegOpenKeyExW needs
    // because its path must not start with one.
    if (key.starts_with('\\')) {
        key.remove_prefix(1);
    }
    return Win32::Widen(key);
}

RegistryKey OpenKey(const std::wstring& path, REGSAM access) {
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, key.put()) != ERROR_SUCCESS) {
        // Gives up whatever the failed call left in the wrapper, so that it is not closed as a
        // key. Callers test the result for emptiness.
        key.release();
    }
    return key;
}

// Deletes the key's subkeys from the last to the first, each with its own
// subkeys, then the key itself.
bool DeleteTree(HKEY parent, const std::wstring& name) {
    {
        // This scope closes the key before RegDeleteKeyW below removes it.
        RegistryKey key;
        if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, key.put()) != ERROR_SUCCESS) {
            key.release();
            return false;
        }
        // Names are collected before anything is deleted, because deleting during the enumeration
        // would shift the indexes and skip keys.
        std::vector<std::wstring> subkeys;
        wchar_t subkey[256];
        for (DWORD index = 0;; ++index) {
            // Reset on each round, since the call overwrites it with the name's length. Key names
            // have at most 255 characters, so 256 leaves room for the terminator.
            DWORD length = 256;
            if (RegEnumKeyExW(key.get(), index, subkey, &length, nullptr, nullptr, nullptr,
                              nullptr) != ERROR_SUCCESS) {
                break;
            }
            subkeys.emplace_back(subkey, length);
        }
        for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it) {
            // A failure here is not passed on directly: RegDeleteKeyW refuses a key that still has
            // subkeys, so the parent's deletion then fails too. Keys already deleted stay deleted.
            DeleteTree(key.get(), *it);
        }
    }
    return RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS;
}

class CurrentUserRegistry final : public Registry {
  public:
    Result<bool> KeyExists(std::string_view key) override {
        return static_cast<bool>(OpenKey(KeyPath(key), ReadAccess));
    }

    Result<bool> WriteString(std::string_view key, std::string_view name,
                             std::string_view value) override {
        RegistryKey handle;
        // Opens the key if it exists, otherwise creates it along with any missing parents.
        if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, handle.put(), nullptr) != ERROR_SUCCESS) {
            handle.release();
            return false;
        }
        const std::wstring text = Win32::Widen(value);
        // The size is in bytes and counts the terminator: "abc" is stored as (3 + 1) * 2 = 8
        // bytes.
        const LSTATUS status =
            RegSetValueExW(handle.get(), Win32::Widen(name).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        if (status != ERROR_SUCCESS) {
            return ErrorOf(status);
        }
        return true;
    }

    // Has four outcomes besides an error: no optional when the key does not open with full access,
    // a default RegistryValue when the value is missing or has no bytes, type Other without text
    // for non-string data, and otherwise the text. Variables in an expandable string are left
    // unexpanded.
    Result<std::optional<RegistryValue>> ReadValue(std::string_view key,
                                                   std::string_view name) override {
        const RegistryKey handle = OpenKey(KeyPath(key), KEY_ALL_ACCESS);
        if (!handle) {
            return std::optional<RegistryValue>();
        }
        const std::wstring valueName = Win32::Widen(name);
        DWORD type = REG_NONE;
        DWORD size = 0;
        LSTATUS status =
            RegQueryValueExW(handle.get(), valueName.c_str(), nullptr, &type, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND || (status == ERROR_SUCCESS && size == 0)) {
            return std::optional<RegistryValue>(RegistryValue{});
        }
        if (status != ERROR_SUCCESS) {
            return ErrorOf(status);
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            return std::optional<RegistryValue>(RegistryValue{RegistryValueType::Other, {}});
        }
        // One spare character: a stored string need not end in NUL.
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = RegQueryValueExW(handle.get(), valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(text.data()), &size);
        if (status != ERROR_SUCCESS) {
            return ErrorOf(status);
        }
        // Cuts at the first NUL, dropping the terminator and the spare: "abc" stored in 8 bytes is
        // read into 5 characters and ends up as 3.
        text.resize(text.find(L'\0'));
        return std::optional<RegistryValue>(RegistryValue{
            type == REG_SZ ? RegistryValueType::String : RegistryValueType::ExpandableString,
            Win32::Narrow(text)});
    }

    Result<bool> ValueExists(std::string_view key, std::string_view name) override {
        const RegistryKey handle = OpenKey(KeyPath(key), KEY_ALL_ACCESS);
        // With no buffers passed, the query only tells whether the value is there, whatever its
        // type.
        return handle && RegQueryValueExW(handle.get(), Win32::Widen(name).c_str(), nullptr,
                                          nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    Result<bool> DeleteValue(std::string_view key, std::string_view name) override {
        const RegistryKey handle = OpenKey(KeyPath(key), KEY_ALL_ACCESS);
        return handle && RegDeleteValueW(handle.get(), Win32::Widen(name).c_str()) == ERROR_SUCCESS;
    }

    Result<bool> DeleteKey(std::string_view key) override {
        const std::wstring path = KeyPath(key);
        // A path without names opens HKEY_CURRENT_USER itself: a page must
        // not be able to empty the user's whole hive.
        if (path.find_first_not_of(L'\\') == std::wstring::npos || !OpenKey(path, ReadAccess)) {
            return false;
        }
        return DeleteTree(HKEY_CURRENT_USER, path);
    }
};

} // namespace

std::unique_ptr<Registry> Registry::Create() {
    return std::make_unique<CurrentUserRegistry>();
}

} // namespace Vantrel::Platform
