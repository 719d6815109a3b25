/*
 * Loads a shared library and looks up its symbols. Load returns an object that holds either a
 * handle or the error text, and a failed one yields nullptr for each symbol.
 */
#include "platform/DynamicLibrary.hpp"

#include "platform/gtk/GtkHandles.hpp"

namespace Vantrel::Platform {

struct DynamicLibrary::Handle {
    Gtk::LibraryHandle library;
};

DynamicLibrary DynamicLibrary::Load(const std::string& path, LibraryLifetime lifetime) {
    DynamicLibrary result;
    // RTLD_NODELETE keeps the library mapped even after dlclose, so pointers into it stay valid.
    const int keep = lifetime == LibraryLifetime::Process ? RTLD_NODELETE : 0;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
    if (library == nullptr) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* error = dlerror();
        result.lastError_ = error != nullptr ? error : "cannot load " + path;
        return result;
    }
    result.handle_ = std::make_unique<Handle>();
    result.handle_->library.reset(library);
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
    return handle_ ? dlsym(handle_->library.get(), name) : nullptr;
}

} // namespace Vantrel::Platform
