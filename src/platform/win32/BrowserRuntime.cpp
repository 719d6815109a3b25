/*
 * Asks the WebView2 loader which browser runtime is available. No value means that the loader
 * library lacks the function; an empty string means that the function was called but gave no
 * version.
 */
#include "platform/BrowserRuntime.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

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
    Win32::TaskMemoryString version;
    // The status is not needed: a missing runtime answers no text.
    getVersion(nullptr, version.put());
    return version ? Win32::Narrow(version.get()) : std::string();
}

} // namespace Vantrel::Platform
