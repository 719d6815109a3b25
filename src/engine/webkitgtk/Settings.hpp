#pragma once

#include "engine/ComObject.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <webkit2/webkit2.h>

namespace Vantrel::Engine::WebKitGtk {

using Platform::Gtk::GObjectPtr;
using Platform::Gtk::ShareObject;

// The web view's settings: those WebKit has are written straight into its
// WebKitSettings; those it lacks are kept here and honoured by the browser
// (web messages, script dialogs, the error page, zoom keys, context menus).
// A browser has no status bar and no host objects, so those can only be off.
class Settings final : public ComObject<ICoreWebView2Settings> {
  public:
    explicit Settings(WebKitSettings* settings) : settings_(ShareObject(settings)) {}

    bool webMessageEnabled = true;
    bool defaultScriptDialogsEnabled = true;
    bool builtInErrorPageEnabled = true;
    bool zoomControlEnabled = true;
    bool defaultContextMenusEnabled = true;

    HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL value) override;

  private:
    GObjectPtr<WebKitSettings> settings_;
};

} // namespace Vantrel::Engine::WebKitGtk
