// The loader functions of the fake engine, exported under the names and with
// the calling convention of the real loader library, so the runtime loads
// either the same way. Built with VTL_FAKE_ENGINE_SDK_EXPORTS it exports only
// what Microsoft's loader has (no GetCoreWebView2BrowserVersionString).

#include "engine/fake/FakeEngine.hpp"
#include "engine/fake/Session.hpp"

#ifdef _WIN32
#define VTL_EXPORT __declspec(dllexport)
#else
#define VTL_EXPORT __attribute__((visibility("default")))
#endif

using Vantrel::Engine::Fake::FakeEngine;

extern "C" {

VTL_EXPORT CreateCoreWebView2EnvironmentFunction CreateCoreWebView2Environment;
#ifndef VTL_FAKE_ENGINE_SDK_EXPORTS
VTL_EXPORT GetCoreWebView2BrowserVersionStringFunction GetCoreWebView2BrowserVersionString;
#endif
VTL_EXPORT GetAvailableCoreWebView2BrowserVersionStringFunction
    GetAvailableCoreWebView2BrowserVersionString;
VTL_EXPORT FakeEngine* VantrelFakeEngineInstance();

VTL_EXPORT HRESULT STDMETHODCALLTYPE CreateCoreWebView2Environment(
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler) {
    Vantrel::Engine::Fake::StartSessionFromEnvironment();
    return Vantrel::Engine::Fake::CreateEnvironmentInProcess(environmentCreatedHandler);
}

#ifndef VTL_FAKE_ENGINE_SDK_EXPORTS
VTL_EXPORT HRESULT STDMETHODCALLTYPE GetCoreWebView2BrowserVersionString(PCWSTR browserFolder,
                                                                         LPWSTR* versionInfo) {
    return Vantrel::Engine::Fake::GetBrowserVersionInProcess(browserFolder, versionInfo);
}
#endif

VTL_EXPORT HRESULT STDMETHODCALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserFolder, LPWSTR* versionInfo) {
    return Vantrel::Engine::Fake::GetBrowserVersionInProcess(browserFolder, versionInfo);
}

// The script of the engine inside this library, for callers built with the
// same compiler (tests and end-to-end drivers).
VTL_EXPORT FakeEngine* VantrelFakeEngineInstance() {
    return &FakeEngine::Instance();
}

} // extern "C"
