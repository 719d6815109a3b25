/*
 * Copies a raw data resource of the running executable, found by name, into a string, or gives an
 * empty optional.
 */
#include "platform/EmbeddedResources.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

namespace Vantrel::Platform {

std::optional<std::string> LoadEmbeddedResource(std::string_view name) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found =
        FindResourceW(module, Win32::Widen(name).c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (found == nullptr) {
        return std::nullopt;
    }
    HGLOBAL loaded = LoadResource(module, found);
    // The memory belongs to the module and needs no release; the copy below is the caller's own.
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

} // namespace Vantrel::Platform
