/*
 * Writes registry values of a chosen type under HKEY_CURRENT_USER through the Win32 API itself,
 * with Plant doing the work for both planting functions.
 */
#include "TestRegistry.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace Vantrel::Bridge::Testing {

namespace {

void Plant(std::string_view key, std::string_view name, DWORD type, const void* data, DWORD size) {
    HKEY handle = nullptr;
    // Opens the key if it exists and creates it otherwise, so a test can plant into a key it never
    // made.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Platform::Win32::Widen(key).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(handle, Platform::Win32::Widen(name).c_str(), 0, type,
                             static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

} // namespace

std::unique_ptr<Platform::Registry> OpenTestRegistry() {
    return Platform::Registry::Create();
}

void PlantExpandableString(std::string_view key, std::string_view name, std::string_view text) {
    const std::wstring wide = Platform::Win32::Widen(text);
    // The size is in bytes and counts the terminating null: "ab" takes (2 + 1) * 2 = 6.
    Plant(key, name, REG_EXPAND_SZ, wide.c_str(),
          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

void PlantNumber(std::string_view key, std::string_view name, std::uint32_t number) {
    const DWORD value = number;
    Plant(key, name, REG_DWORD, &value, sizeof value);
}

} // namespace Vantrel::Bridge::Testing
