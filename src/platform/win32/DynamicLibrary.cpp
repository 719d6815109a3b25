/*
 * Loads a DLL and looks up its functions by name. Load reports failure through the object it
 * returns, which then tests false and has the reason in lastError_. Addresses from Symbol stay
 * good while the object holds the library, or until the process ends if the library was pinned.
 */
#include "platform/DynamicLibrary.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

namespace Vantrel::Platform {

struct DynamicLibrary::Handle {
    Win32::LibraryModule library;
};

DynamicLibrary DynamicLibrary::Load(const std::string& path, LibraryLifetime lifetime) {
    DynamicLibrary result;
    // The library's own imports are found in its folder and the system's,
    // never beside the executable; that search takes a full path.
    const std::wstring wide = Win32::Widen(path);
    std::wstring full(MAX_PATH, L'\0');
    // Returns the length without the terminator when the path fits, otherwise the size needed with
    // it. A result of 300 for the 260 characters here therefore leads to a second call with 300.
    DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        result.lastError_ =
            "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return result;
    }
    full.resize(length);
    HMODULE library = LoadLibraryExW(
        full.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) {
        result.lastError_ =
            "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return result;
    }
    result.handle_ = std::make_unique<Handle>();
    result.handle_->library.reset(library);
    // A pinned module stays mapped whatever FreeLibrary calls follow.
    HMODULE pinned = nullptr;
    // FROM_ADDRESS makes the call read its second argument as an address inside the module; a
    // module handle is the module's base address.
    if (lifetime == LibraryLifetime::Process &&
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(library), &pinned)) {
        result.lastError_ =
            "cannot keep " + path + " loaded (error " + std::to_string(GetLastError()) + ")";
        // The message is built before this, as unloading could change GetLastError.
        result.handle_.reset();
    }
    return result;
}

// These are defined here because Handle is complete only in this file, and moving or destroying
// the object may destroy one.
DynamicLibrary::DynamicLibrary() = default;
DynamicLibrary::DynamicLibrary(DynamicLibrary&&) noexcept = default;
DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&&) noexcept = default;
DynamicLibrary::~DynamicLibrary() = default;

DynamicLibrary::operator bool() const {
    return handle_ != nullptr;
}

void* DynamicLibrary::Symbol(const char* name) const {
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(handle_->library.get(), name))
                   : nullptr;
}

} // namespace Vantrel::Platform
