/*
 * Answers the settings interface from three kinds of source. The script and developer tools
 * settings pass straight through to the shared WebKitSettings object and are not stored here. Web
 * messages, script dialogs, context menus, zoom control and the error page are plain fields: a put
 * only stores the value, and whoever holds this object reads it from there. The status bar and
 * host objects have no storage at all.
 */
#include "engine/webkitgtk/Settings.hpp"

namespace Vantrel::Engine::WebKitGtk {

namespace {

// Every getter ends here, so a null `value` gives E_POINTER in one place.
HRESULT Read(bool field, BOOL* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = field ? TRUE : FALSE;
    return S_OK;
}

HRESULT Write(bool& field, BOOL value) {
    // Any nonzero BOOL counts as on: writing 2 stores true, and Read then gives TRUE, which is 1.
    field = value != FALSE;
    return S_OK;
}

// A setting the engine does not have: off is the truth, on cannot be had.
HRESULT WriteAbsent(BOOL value) {
    // Turning the setting off succeeds because it already is off; turning it on fails and changes
    // nothing.
    return value != FALSE ? E_NOTIMPL : S_OK;
}

} // namespace

HRESULT Settings::get_IsScriptEnabled(BOOL* value) {
    return Read(webkit_settings_get_enable_javascript(settings_.get()) != FALSE, value);
}
HRESULT Settings::put_IsScriptEnabled(BOOL value) {
    webkit_settings_set_enable_javascript(settings_.get(), value != FALSE);
    return S_OK;
}
HRESULT Settings::get_IsWebMessageEnabled(BOOL* value) {
    return Read(webMessageEnabled, value);
}
HRESULT Settings::put_IsWebMessageEnabled(BOOL value) {
    return Write(webMessageEnabled, value);
}
HRESULT Settings::get_AreDefaultScriptDialogsEnabled(BOOL* value) {
    return Read(defaultScriptDialogsEnabled, value);
}
HRESULT Settings::put_AreDefaultScriptDialogsEnabled(BOOL value) {
    return Write(defaultScriptDialogsEnabled, value);
}
HRESULT Settings::get_IsStatusBarEnabled(BOOL* value) {
    return Read(false, value);
}
HRESULT Settings::put_IsStatusBarEnabled(BOOL value) {
    return WriteAbsent(value);
}
HRESULT Settings::get_AreDevToolsEnabled(BOOL* value) {
    // Only the developer extras flag is read back; the setter keeps the console flag in step with
    // it.
    return Read(webkit_settings_get_enable_developer_extras(settings_.get()) != FALSE, value);
}
// A developer who may open the inspector also gets the page's console
// messages and uncaught errors in the terminal the app was started from.
HRESULT Settings::put_AreDevToolsEnabled(BOOL value) {
    webkit_settings_set_enable_developer_extras(settings_.get(), value != FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings_.get(), value != FALSE);
    return S_OK;
}
HRESULT Settings::get_AreDefaultContextMenusEnabled(BOOL* value) {
    return Read(defaultContextMenusEnabled, value);
}
HRESULT Settings::put_AreDefaultContextMenusEnabled(BOOL value) {
    return Write(defaultContextMenusEnabled, value);
}
HRESULT Settings::get_AreHostObjectsAllowed(BOOL* value) {
    return Read(false, value);
}
HRESULT Settings::put_AreHostObjectsAllowed(BOOL value) {
    return WriteAbsent(value);
}
HRESULT Settings::get_IsZoomControlEnabled(BOOL* value) {
    return Read(zoomControlEnabled, value);
}
HRESULT Settings::put_IsZoomControlEnabled(BOOL value) {
    return Write(zoomControlEnabled, value);
}
HRESULT Settings::get_IsBuiltInErrorPageEnabled(BOOL* value) {
    return Read(builtInErrorPageEnabled, value);
}
HRESULT Settings::put_IsBuiltInErrorPageEnabled(BOOL value) {
    return Write(builtInErrorPageEnabled, value);
}

} // namespace Vantrel::Engine::WebKitGtk
