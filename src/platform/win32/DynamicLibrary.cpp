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
    HMODULE library = LoadLibraryW(Win32::Widen(path).c_str());
    if (library == nullptr) {
        result.lastError_ =
            "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return result;
    }
    result.handle_ = std::make_unique<Handle>();
    result.handle_->library.reset(library);
    // A pinned module stays mapped whatever FreeLibrary calls follow.
    HMODULE pinned = nullptr;
    if (lifetime == LibraryLifetime::Process &&
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(library), &pinned)) {
        result.lastError_ =
            "cannot keep " + path + " loaded (error " + std::to_string(GetLastError()) + ")";
        result.handle_.reset();
    }
    return result;
}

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
