#pragma once

#include <memory>
#include <string>

namespace Vantrel::Platform {

// How long a loaded library's code stays mapped.
enum class LibraryLifetime {
    // Until the object goes.
    Object,
    // Until the process ends, whatever becomes of the object: for a library
    // that starts threads of its own (a browser engine), which may still run
    // its code while the process shuts down.
    Process,
};

// A shared library loaded at run time (LoadLibraryExW / dlopen), released when
// the object goes.
class DynamicLibrary {
  public:
    // Loads the library at `path` (UTF-8). On Windows the libraries it
    // imports are looked for in its own folder and the system's only.
    // Empty when it cannot be loaded; `LastError()` then says why.
    static DynamicLibrary Load(const std::string& path,
                               LibraryLifetime lifetime = LibraryLifetime::Object);

    DynamicLibrary();
    DynamicLibrary(DynamicLibrary&&) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&&) noexcept;
    ~DynamicLibrary();

    explicit operator bool() const;

    // The address of an exported symbol, or nullptr.
    void* Symbol(const char* name) const;

    template <typename Function> Function* FunctionNamed(const char* name) const {
        return reinterpret_cast<Function*>(Symbol(name));
    }

    const std::string& LastError() const { return lastError_; }

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::string lastError_;
};

} // namespace Vantrel::Platform
