// The loader functions, exported under the plain names of the WebView2
// loader so the runtime loads this library the same way on Linux.

#include "engine/webkitgtk/EngineContext.hpp"
#include "engine/webkitgtk/Environment.hpp"
#include "engine/webkitgtk/EventArgs.hpp"

#define VTL_EXPORT __attribute__((visibility("default")))

extern "C" {

VTL_EXPORT CreateCoreWebView2EnvironmentFunction CreateCoreWebView2Environment;
VTL_EXPORT GetCoreWebView2BrowserVersionStringFunction GetCoreWebView2BrowserVersionString;
VTL_EXPORT GetAvailableCoreWebView2BrowserVersionStringFunction
    GetAvailableCoreWebView2BrowserVersionString;

VTL_EXPORT HRESULT STDMETHODCALLTYPE CreateCoreWebView2Environment(
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler) {
    return Vantrel::Engine::WebKitGtk::CreateEnvironment(environmentCreatedHandler);
}

// The folder argument names a browser installation on Windows; here the
// installed WebKitGTK is the one this library is linked with.
VTL_EXPORT HRESULT STDMETHODCALLTYPE GetCoreWebView2BrowserVersionString(PCWSTR,
                                                                         LPWSTR* versionInfo) {
    return Vantrel::Engine::WebKitGtk::ReturnString(
        Vantrel::Engine::WebKitGtk::EngineContext::VersionText(), versionInfo);
}

VTL_EXPORT HRESULT STDMETHODCALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* versionInfo) {
    return GetCoreWebView2BrowserVersionString(nullptr, versionInfo);
}

} // extern "C"
