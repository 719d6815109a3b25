#include "platform/BrowserRuntime.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

#include <objbase.h>

namespace Vantrel::Platform {

namespace {
using GetVersionFunction = HRESULT WINAPI(PCWSTR browserExecutableFolder, LPWSTR* versionInfo);
} // namespace

std::optional<std::string> QueryAvailableBrowserVersion(const DynamicLibrary& loader) {
    auto* getVersion =
        loader.FunctionNamed<GetVersionFunction>("GetAvailableCoreWebView2BrowserVersionString");
    if (getVersion == nullptr) {
        return std::nullopt;
    }
    LPWSTR version = nullptr;
    // The status is not needed: a missing runtime answers no text.
    getVersion(nullptr, &version);
    std::string text = version != nullptr ? Win32::Narrow(version) : std::string();
    CoTaskMemFree(version);
    return text;
}

} // namespace Vantrel::Platform
