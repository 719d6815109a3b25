// The fake web view's settings.

#include "engine/fake/FakeCalls.hpp"

namespace Vantrel::Engine::Fake {

// Answers and stores the on/off settings of the fake web view. Each setting is a plain BOOL field;
// a macro gives it a getter and a setter that only pass their name and field on to Get and Put. A
// stored value changes nothing else here.
HRESULT FakeSettings::Get(const char* name, BOOL field, BOOL* value) {
    VTL_ENTER(std::string("ICoreWebView2Settings::get_") + name, "");
    return Answer(value, field);
}

// The field comes by reference so that the write reaches the member. The value is stored as given,
// not reduced to TRUE or FALSE.
HRESULT FakeSettings::Put(const char* name, BOOL& field, BOOL value) {
    VTL_ENTER(std::string("ICoreWebView2Settings::put_") + name, std::to_string(value));
    field = value;
    return S_OK;
}

// Name also becomes the logged text: IsScriptEnabled yields "get_IsScriptEnabled".
#define VTL_SETTING(Name, field)                                                                   \
    HRESULT FakeSettings::get_##Name(BOOL* value) {                                                \
        return Get(#Name, field, value);                                                           \
    }                                                                                              \
    HRESULT FakeSettings::put_##Name(BOOL value) {                                                 \
        return Put(#Name, field, value);                                                           \
    }

VTL_SETTING(IsScriptEnabled, isScriptEnabled)
VTL_SETTING(IsWebMessageEnabled, isWebMessageEnabled)
VTL_SETTING(AreDefaultScriptDialogsEnabled, areDefaultScriptDialogsEnabled)
VTL_SETTING(IsStatusBarEnabled, isStatusBarEnabled)
VTL_SETTING(AreDevToolsEnabled, areDevToolsEnabled)
VTL_SETTING(AreDefaultContextMenusEnabled, areDefaultContextMenusEnabled)
VTL_SETTING(AreHostObjectsAllowed, areHostObjectsAllowed)
VTL_SETTING(IsZoomControlEnabled, isZoomControlEnabled)
VTL_SETTING(IsBuiltInErrorPageEnabled, isBuiltInErrorPageEnabled)

#undef VTL_SETTING

} // namespace Vantrel::Engine::Fake
