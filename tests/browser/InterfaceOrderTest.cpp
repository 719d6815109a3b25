// The engine interfaces must keep the binary method order of the WebView2
// SDK: on Windows they talk to the real engine. Every interface's methods
// are listed here in the order of the SDK's WebView2.h, with the slot each
// declaration really occupies, and docs/engine-interfaces.md must carry the
// same table (names, IIDs, order).

#include "engine/WebView2.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// GCC on Linux and MinGW both follow the Itanium C++ ABI: a pointer to a
// virtual member function holds 1 + the method's vtable offset in bytes.
template <typename Method> std::size_t SlotOf(Method method) {
    // An Itanium pointer to member function is a pair of words: the function word, then an
    // adjustment for the this pointer. Under an ABI that uses another size the arithmetic below
    // would read something meaningless, so such a build stops here instead of producing wrong
    // slots.
    static_assert(sizeof(Method) == 2 * sizeof(std::uintptr_t));
    std::uintptr_t words[2];
    // The language has no cast from a pointer to member function to an integer, so the object
    // representation is copied out byte by byte. Only the first word is used afterwards; the
    // second, the this adjustment, plays no part in the slot.
    std::memcpy(words, &method, sizeof words);
    // Taking off the 1 leaves the byte offset, and dividing by the pointer size turns it into an
    // index. With 8-byte pointers the fourth virtual method lies at offset 24, so the word is 25
    // and the result is (25 - 1) / 8 = 3. This holds only for virtual methods: for a non-virtual
    // one the word is a code address.
    return (words[0] - 1) / sizeof(void*);
}

// Pairs a method's name with the slot the compiler gave it. VTL_SLOT builds both from the same
// token, so the text in a failure message or a comparison with the document can't drift from the
// method that was measured.
struct Method {
    // Unqualified, as in `get_Uri`, because the document's table lists the names without their
    // interface.
    std::string name;
    // Counted from the start of the whole vtable, so inherited methods are included: the first
    // method an interface adds directly to IUnknown has slot 3, not 0.
    std::size_t slot;
};

// One expected entry of the check. The position of a method in the list is the claim, and its
// measured slot is the evidence. It has to stay an aggregate, since the table fills it with braces
// and leaves out the last member wherever the default applies.
struct Interface {
    // Written by hand as a string, and used as the key into the documented table, so it must match
    // the name between backticks there exactly.
    std::string name;
    IID iid;
    // Holds just the methods the interface adds itself, in SDK order. Inherited ones are accounted
    // for by `firstSlot`; listing them here as well would shift the expected slot of what follows.
    std::vector<Method> methods;
    // After QueryInterface, AddRef and Release, and the methods of the
    // interfaces it extends.
    std::size_t firstSlot = 3;
};

// A macro is needed because the method's name is used twice, once as text through `#Name` and once
// as an identifier whose address is taken. The address is taken without a cast, so a name with
// several overloads would be ambiguous and not compile.
#define VTL_SLOT(Interface, Name)                                                                  \
    Method {                                                                                       \
#Name, SlotOf(&Interface::Name)                                                            \
    }

// Supplies the expected order to both the slot test and the document test. When a method is added
// to an interface, put it at its SDK position here and in the document's row; when an interface is
// added, it needs an entry here and a row there, or the row count differs. An interface that
// extends another one also needs its own `firstSlot`.
const std::vector<Interface>& DeclaredInterfaces() {
    // Built once, on the first call, and then shared by the tests. The explicit last numbers
    // further down follow from the inheritance chain: ICoreWebView2 lists 58 methods after the 3
    // of IUnknown, so ICoreWebView2_2 starts at 61; its 7 methods put ICoreWebView2_3 at 68, and
    // the 5 there put ICoreWebView2_4 at 73. Adding a method to one list in this chain moves the
    // start of those that extend it.
    static const std::vector<Interface> interfaces = {
        {"ICoreWebView2NavigationStartingEventArgs",
         IidOf<ICoreWebView2NavigationStartingEventArgs>,
         {VTL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_Uri),
          VTL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_IsUserInitiated),
          VTL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_IsRedirected),
          VTL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_RequestHeaders),
          VTL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_Cancel),
          VTL_SLOT(ICoreWebView2NavigationStartingEventArgs, put_Cancel),
          VTL_SLOT(ICoreWebView2NavigationStartingEventArgs, get_NavigationId)}},
        {"ICoreWebView2ContentLoadingEventArgs",
         IidOf<ICoreWebView2ContentLoadingEventArgs>,
         {VTL_SLOT(ICoreWebView2ContentLoadingEventArgs, get_IsErrorPage),
          VTL_SLOT(ICoreWebView2ContentLoadingEventArgs, get_NavigationId)}},
        {"ICoreWebView2SourceChangedEventArgs",
         IidOf<ICoreWebView2SourceChangedEventArgs>,
         {VTL_SLOT(ICoreWebView2SourceChangedEventArgs, get_IsNewDocument)}},
        {"ICoreWebView2NavigationCompletedEventArgs",
         IidOf<ICoreWebView2NavigationCompletedEventArgs>,
         {VTL_SLOT(ICoreWebView2NavigationCompletedEventArgs, get_IsSuccess),
          VTL_SLOT(ICoreWebView2NavigationCompletedEventArgs, get_WebErrorStatus),
          VTL_SLOT(ICoreWebView2NavigationCompletedEventArgs, get_NavigationId)}},
        {"ICoreWebView2ScriptDialogOpeningEventArgs",
         IidOf<ICoreWebView2ScriptDialogOpeningEventArgs>,
         {VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, get_Uri),
          VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, get_Kind),
          VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, get_Message),
          VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, Accept),
          VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, get_DefaultText),
          VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, get_ResultText),
          VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, put_ResultText),
          VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventArgs, GetDeferral)}},
        {"ICoreWebView2PermissionRequestedEventArgs",
         IidOf<ICoreWebView2PermissionRequestedEventArgs>,
         {VTL_SLOT(ICoreWebView2PermissionRequestedEventArgs, get_Uri),
          VTL_SLOT(ICoreWebView2PermissionRequestedEventArgs, get_PermissionKind),
          VTL_SLOT(ICoreWebView2PermissionRequestedEventArgs, get_IsUserInitiated),
          VTL_SLOT(ICoreWebView2PermissionRequestedEventArgs, get_State),
          VTL_SLOT(ICoreWebView2PermissionRequestedEventArgs, put_State),
          VTL_SLOT(ICoreWebView2PermissionRequestedEventArgs, GetDeferral)}},
        {"ICoreWebView2ProcessFailedEventArgs",
         IidOf<ICoreWebView2ProcessFailedEventArgs>,
         {VTL_SLOT(ICoreWebView2ProcessFailedEventArgs, get_ProcessFailedKind)}},
        {"ICoreWebView2WebMessageReceivedEventArgs",
         IidOf<ICoreWebView2WebMessageReceivedEventArgs>,
         {VTL_SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_Source),
          VTL_SLOT(ICoreWebView2WebMessageReceivedEventArgs, get_WebMessageAsJson),
          VTL_SLOT(ICoreWebView2WebMessageReceivedEventArgs, TryGetWebMessageAsString)}},
        {"ICoreWebView2DevToolsProtocolEventReceivedEventArgs",
         IidOf<ICoreWebView2DevToolsProtocolEventReceivedEventArgs>,
         {VTL_SLOT(ICoreWebView2DevToolsProtocolEventReceivedEventArgs,
                   get_ParameterObjectAsJson)}},
        {"ICoreWebView2NewWindowRequestedEventArgs",
         IidOf<ICoreWebView2NewWindowRequestedEventArgs>,
         {VTL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_Uri),
          VTL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_NewWindow),
          VTL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_NewWindow),
          VTL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, put_Handled),
          VTL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_Handled),
          VTL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_IsUserInitiated),
          VTL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, GetDeferral),
          VTL_SLOT(ICoreWebView2NewWindowRequestedEventArgs, get_WindowFeatures)}},
        {"ICoreWebView2WebResourceRequest",
         IidOf<ICoreWebView2WebResourceRequest>,
         {VTL_SLOT(ICoreWebView2WebResourceRequest, get_Uri),
          VTL_SLOT(ICoreWebView2WebResourceRequest, put_Uri),
          VTL_SLOT(ICoreWebView2WebResourceRequest, get_Method),
          VTL_SLOT(ICoreWebView2WebResourceRequest, put_Method),
          VTL_SLOT(ICoreWebView2WebResourceRequest, get_Content),
          VTL_SLOT(ICoreWebView2WebResourceRequest, put_Content),
          VTL_SLOT(ICoreWebView2WebResourceRequest, get_Headers)}},
        {"ICoreWebView2WebResourceResponse",
         IidOf<ICoreWebView2WebResourceResponse>,
         {VTL_SLOT(ICoreWebView2WebResourceResponse, get_Content),
          VTL_SLOT(ICoreWebView2WebResourceResponse, put_Content),
          VTL_SLOT(ICoreWebView2WebResourceResponse, get_Headers),
          VTL_SLOT(ICoreWebView2WebResourceResponse, get_StatusCode),
          VTL_SLOT(ICoreWebView2WebResourceResponse, put_StatusCode),
          VTL_SLOT(ICoreWebView2WebResourceResponse, get_ReasonPhrase),
          VTL_SLOT(ICoreWebView2WebResourceResponse, put_ReasonPhrase)}},
        {"ICoreWebView2WebResourceRequestedEventArgs",
         IidOf<ICoreWebView2WebResourceRequestedEventArgs>,
         {VTL_SLOT(ICoreWebView2WebResourceRequestedEventArgs, get_Request),
          VTL_SLOT(ICoreWebView2WebResourceRequestedEventArgs, get_Response),
          VTL_SLOT(ICoreWebView2WebResourceRequestedEventArgs, put_Response),
          VTL_SLOT(ICoreWebView2WebResourceRequestedEventArgs, GetDeferral),
          VTL_SLOT(ICoreWebView2WebResourceRequestedEventArgs, get_ResourceContext)}},
        {"ICoreWebView2MoveFocusRequestedEventArgs",
         IidOf<ICoreWebView2MoveFocusRequestedEventArgs>,
         {VTL_SLOT(ICoreWebView2MoveFocusRequestedEventArgs, get_Reason),
          VTL_SLOT(ICoreWebView2MoveFocusRequestedEventArgs, get_Handled),
          VTL_SLOT(ICoreWebView2MoveFocusRequestedEventArgs, put_Handled)}},
        {"ICoreWebView2AcceleratorKeyPressedEventArgs",
         IidOf<ICoreWebView2AcceleratorKeyPressedEventArgs>,
         {VTL_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, get_KeyEventKind),
          VTL_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, get_VirtualKey),
          VTL_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, get_KeyEventLParam),
          VTL_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, get_PhysicalKeyStatus),
          VTL_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, get_Handled),
          VTL_SLOT(ICoreWebView2AcceleratorKeyPressedEventArgs, put_Handled)}},
        {"ICoreWebView2Settings",
         IidOf<ICoreWebView2Settings>,
         {VTL_SLOT(ICoreWebView2Settings, get_IsScriptEnabled),
          VTL_SLOT(ICoreWebView2Settings, put_IsScriptEnabled),
          VTL_SLOT(ICoreWebView2Settings, get_IsWebMessageEnabled),
          VTL_SLOT(ICoreWebView2Settings, put_IsWebMessageEnabled),
          VTL_SLOT(ICoreWebView2Settings, get_AreDefaultScriptDialogsEnabled),
          VTL_SLOT(ICoreWebView2Settings, put_AreDefaultScriptDialogsEnabled),
          VTL_SLOT(ICoreWebView2Settings, get_IsStatusBarEnabled),
          VTL_SLOT(ICoreWebView2Settings, put_IsStatusBarEnabled),
          VTL_SLOT(ICoreWebView2Settings, get_AreDevToolsEnabled),
          VTL_SLOT(ICoreWebView2Settings, put_AreDevToolsEnabled),
          VTL_SLOT(ICoreWebView2Settings, get_AreDefaultContextMenusEnabled),
          VTL_SLOT(ICoreWebView2Settings, put_AreDefaultContextMenusEnabled),
          VTL_SLOT(ICoreWebView2Settings, get_AreHostObjectsAllowed),
          VTL_SLOT(ICoreWebView2Settings, put_AreHostObjectsAllowed),
          VTL_SLOT(ICoreWebView2Settings, get_IsZoomControlEnabled),
          VTL_SLOT(ICoreWebView2Settings, put_IsZoomControlEnabled),
          VTL_SLOT(ICoreWebView2Settings, get_IsBuiltInErrorPageEnabled),
          VTL_SLOT(ICoreWebView2Settings, put_IsBuiltInErrorPageEnabled)}},
        {"ICoreWebView2DevToolsProtocolEventReceiver",
         IidOf<ICoreWebView2DevToolsProtocolEventReceiver>,
         {VTL_SLOT(ICoreWebView2DevToolsProtocolEventReceiver, add_DevToolsProtocolEventReceived),
          VTL_SLOT(ICoreWebView2DevToolsProtocolEventReceiver,
                   remove_DevToolsProtocolEventReceived)}},
        {"ICoreWebView2",
         IidOf<ICoreWebView2>,
         {VTL_SLOT(ICoreWebView2, get_Settings),
          VTL_SLOT(ICoreWebView2, get_Source),
          VTL_SLOT(ICoreWebView2, Navigate),
          VTL_SLOT(ICoreWebView2, NavigateToString),
          VTL_SLOT(ICoreWebView2, add_NavigationStarting),
          VTL_SLOT(ICoreWebView2, remove_NavigationStarting),
          VTL_SLOT(ICoreWebView2, add_ContentLoading),
          VTL_SLOT(ICoreWebView2, remove_ContentLoading),
          VTL_SLOT(ICoreWebView2, add_SourceChanged),
          VTL_SLOT(ICoreWebView2, remove_SourceChanged),
          VTL_SLOT(ICoreWebView2, add_HistoryChanged),
          VTL_SLOT(ICoreWebView2, remove_HistoryChanged),
          VTL_SLOT(ICoreWebView2, add_NavigationCompleted),
          VTL_SLOT(ICoreWebView2, remove_NavigationCompleted),
          VTL_SLOT(ICoreWebView2, add_FrameNavigationStarting),
          VTL_SLOT(ICoreWebView2, remove_FrameNavigationStarting),
          VTL_SLOT(ICoreWebView2, add_FrameNavigationCompleted),
          VTL_SLOT(ICoreWebView2, remove_FrameNavigationCompleted),
          VTL_SLOT(ICoreWebView2, add_ScriptDialogOpening),
          VTL_SLOT(ICoreWebView2, remove_ScriptDialogOpening),
          VTL_SLOT(ICoreWebView2, add_PermissionRequested),
          VTL_SLOT(ICoreWebView2, remove_PermissionRequested),
          VTL_SLOT(ICoreWebView2, add_ProcessFailed),
          VTL_SLOT(ICoreWebView2, remove_ProcessFailed),
          VTL_SLOT(ICoreWebView2, AddScriptToExecuteOnDocumentCreated),
          VTL_SLOT(ICoreWebView2, RemoveScriptToExecuteOnDocumentCreated),
          VTL_SLOT(ICoreWebView2, ExecuteScript),
          VTL_SLOT(ICoreWebView2, CapturePreview),
          VTL_SLOT(ICoreWebView2, Reload),
          VTL_SLOT(ICoreWebView2, PostWebMessageAsJson),
          VTL_SLOT(ICoreWebView2, PostWebMessageAsString),
          VTL_SLOT(ICoreWebView2, add_WebMessageReceived),
          VTL_SLOT(ICoreWebView2, remove_WebMessageReceived),
          VTL_SLOT(ICoreWebView2, CallDevToolsProtocolMethod),
          VTL_SLOT(ICoreWebView2, get_BrowserProcessId),
          VTL_SLOT(ICoreWebView2, get_CanGoBack),
          VTL_SLOT(ICoreWebView2, get_CanGoForward),
          VTL_SLOT(ICoreWebView2, GoBack),
          VTL_SLOT(ICoreWebView2, GoForward),
          VTL_SLOT(ICoreWebView2, GetDevToolsProtocolEventReceiver),
          VTL_SLOT(ICoreWebView2, Stop),
          VTL_SLOT(ICoreWebView2, add_NewWindowRequested),
          VTL_SLOT(ICoreWebView2, remove_NewWindowRequested),
          VTL_SLOT(ICoreWebView2, add_DocumentTitleChanged),
          VTL_SLOT(ICoreWebView2, remove_DocumentTitleChanged),
          VTL_SLOT(ICoreWebView2, get_DocumentTitle),
          VTL_SLOT(ICoreWebView2, AddHostObjectToScript),
          VTL_SLOT(ICoreWebView2, RemoveHostObjectFromScript),
          VTL_SLOT(ICoreWebView2, OpenDevToolsWindow),
          VTL_SLOT(ICoreWebView2, add_ContainsFullScreenElementChanged),
          VTL_SLOT(ICoreWebView2, remove_ContainsFullScreenElementChanged),
          VTL_SLOT(ICoreWebView2, get_ContainsFullScreenElement),
          VTL_SLOT(ICoreWebView2, add_WebResourceRequested),
          VTL_SLOT(ICoreWebView2, remove_WebResourceRequested),
          VTL_SLOT(ICoreWebView2, AddWebResourceRequestedFilter),
          VTL_SLOT(ICoreWebView2, RemoveWebResourceRequestedFilter),
          VTL_SLOT(ICoreWebView2, add_WindowCloseRequested),
          VTL_SLOT(ICoreWebView2, remove_WindowCloseRequested)}},
        {"ICoreWebView2_2",
         IidOf<ICoreWebView2_2>,
         {VTL_SLOT(ICoreWebView2_2, add_WebResourceResponseReceived),
          VTL_SLOT(ICoreWebView2_2, remove_WebResourceResponseReceived),
          VTL_SLOT(ICoreWebView2_2, NavigateWithWebResourceRequest),
          VTL_SLOT(ICoreWebView2_2, add_DOMContentLoaded),
          VTL_SLOT(ICoreWebView2_2, remove_DOMContentLoaded),
          VTL_SLOT(ICoreWebView2_2, get_CookieManager), VTL_SLOT(ICoreWebView2_2, get_Environment)},
         61},
        {"ICoreWebView2_3",
         IidOf<ICoreWebView2_3>,
         {VTL_SLOT(ICoreWebView2_3, TrySuspend), VTL_SLOT(ICoreWebView2_3, Resume),
          VTL_SLOT(ICoreWebView2_3, get_IsSuspended),
          VTL_SLOT(ICoreWebView2_3, SetVirtualHostNameToFolderMapping),
          VTL_SLOT(ICoreWebView2_3, ClearVirtualHostNameToFolderMapping)},
         68},
        {"ICoreWebView2_4",
         IidOf<ICoreWebView2_4>,
         {VTL_SLOT(ICoreWebView2_4, add_FrameCreated),
          VTL_SLOT(ICoreWebView2_4, remove_FrameCreated),
          VTL_SLOT(ICoreWebView2_4, add_DownloadStarting),
          VTL_SLOT(ICoreWebView2_4, remove_DownloadStarting)},
         73},
        {"ICoreWebView2Deferral",
         IidOf<ICoreWebView2Deferral>,
         {VTL_SLOT(ICoreWebView2Deferral, Complete)}},
        {"ICoreWebView2DownloadOperation",
         IidOf<ICoreWebView2DownloadOperation>,
         {VTL_SLOT(ICoreWebView2DownloadOperation, add_BytesReceivedChanged),
          VTL_SLOT(ICoreWebView2DownloadOperation, remove_BytesReceivedChanged),
          VTL_SLOT(ICoreWebView2DownloadOperation, add_EstimatedEndTimeChanged),
          VTL_SLOT(ICoreWebView2DownloadOperation, remove_EstimatedEndTimeChanged),
          VTL_SLOT(ICoreWebView2DownloadOperation, add_StateChanged),
          VTL_SLOT(ICoreWebView2DownloadOperation, remove_StateChanged),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_Uri),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_ContentDisposition),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_MimeType),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_TotalBytesToReceive),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_BytesReceived),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_EstimatedEndTime),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_ResultFilePath),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_State),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_InterruptReason),
          VTL_SLOT(ICoreWebView2DownloadOperation, Cancel),
          VTL_SLOT(ICoreWebView2DownloadOperation, Pause),
          VTL_SLOT(ICoreWebView2DownloadOperation, Resume),
          VTL_SLOT(ICoreWebView2DownloadOperation, get_CanResume)}},
        {"ICoreWebView2DownloadStartingEventArgs",
         IidOf<ICoreWebView2DownloadStartingEventArgs>,
         {VTL_SLOT(ICoreWebView2DownloadStartingEventArgs, get_DownloadOperation),
          VTL_SLOT(ICoreWebView2DownloadStartingEventArgs, get_Cancel),
          VTL_SLOT(ICoreWebView2DownloadStartingEventArgs, put_Cancel),
          VTL_SLOT(ICoreWebView2DownloadStartingEventArgs, get_ResultFilePath),
          VTL_SLOT(ICoreWebView2DownloadStartingEventArgs, put_ResultFilePath),
          VTL_SLOT(ICoreWebView2DownloadStartingEventArgs, get_Handled),
          VTL_SLOT(ICoreWebView2DownloadStartingEventArgs, put_Handled),
          VTL_SLOT(ICoreWebView2DownloadStartingEventArgs, GetDeferral)}},
        {"ICoreWebView2DownloadStartingEventHandler",
         IidOf<ICoreWebView2DownloadStartingEventHandler>,
         {VTL_SLOT(ICoreWebView2DownloadStartingEventHandler, Invoke)}},
        {"ICoreWebView2Controller",
         IidOf<ICoreWebView2Controller>,
         {VTL_SLOT(ICoreWebView2Controller, get_IsVisible),
          VTL_SLOT(ICoreWebView2Controller, put_IsVisible),
          VTL_SLOT(ICoreWebView2Controller, get_Bounds),
          VTL_SLOT(ICoreWebView2Controller, put_Bounds),
          VTL_SLOT(ICoreWebView2Controller, get_ZoomFactor),
          VTL_SLOT(ICoreWebView2Controller, put_ZoomFactor),
          VTL_SLOT(ICoreWebView2Controller, add_ZoomFactorChanged),
          VTL_SLOT(ICoreWebView2Controller, remove_ZoomFactorChanged),
          VTL_SLOT(ICoreWebView2Controller, SetBoundsAndZoomFactor),
          VTL_SLOT(ICoreWebView2Controller, MoveFocus),
          VTL_SLOT(ICoreWebView2Controller, add_MoveFocusRequested),
          VTL_SLOT(ICoreWebView2Controller, remove_MoveFocusRequested),
          VTL_SLOT(ICoreWebView2Controller, add_GotFocus),
          VTL_SLOT(ICoreWebView2Controller, remove_GotFocus),
          VTL_SLOT(ICoreWebView2Controller, add_LostFocus),
          VTL_SLOT(ICoreWebView2Controller, remove_LostFocus),
          VTL_SLOT(ICoreWebView2Controller, add_AcceleratorKeyPressed),
          VTL_SLOT(ICoreWebView2Controller, remove_AcceleratorKeyPressed),
          VTL_SLOT(ICoreWebView2Controller, get_ParentWindow),
          VTL_SLOT(ICoreWebView2Controller, put_ParentWindow),
          VTL_SLOT(ICoreWebView2Controller, NotifyParentWindowPositionChanged),
          VTL_SLOT(ICoreWebView2Controller, Close),
          VTL_SLOT(ICoreWebView2Controller, get_CoreWebView2)}},
        {"ICoreWebView2Environment",
         IidOf<ICoreWebView2Environment>,
         {VTL_SLOT(ICoreWebView2Environment, CreateCoreWebView2Controller),
          VTL_SLOT(ICoreWebView2Environment, CreateWebResourceResponse),
          VTL_SLOT(ICoreWebView2Environment, get_BrowserVersionString),
          VTL_SLOT(ICoreWebView2Environment, add_NewBrowserVersionAvailable),
          VTL_SLOT(ICoreWebView2Environment, remove_NewBrowserVersionAvailable)}},
        {"ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler",
         IidOf<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>,
         {VTL_SLOT(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, Invoke)}},
        {"ICoreWebView2CreateCoreWebView2ControllerCompletedHandler",
         IidOf<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>,
         {VTL_SLOT(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, Invoke)}},
        {"ICoreWebView2NavigationStartingEventHandler",
         IidOf<ICoreWebView2NavigationStartingEventHandler>,
         {VTL_SLOT(ICoreWebView2NavigationStartingEventHandler, Invoke)}},
        {"ICoreWebView2ContentLoadingEventHandler",
         IidOf<ICoreWebView2ContentLoadingEventHandler>,
         {VTL_SLOT(ICoreWebView2ContentLoadingEventHandler, Invoke)}},
        {"ICoreWebView2SourceChangedEventHandler",
         IidOf<ICoreWebView2SourceChangedEventHandler>,
         {VTL_SLOT(ICoreWebView2SourceChangedEventHandler, Invoke)}},
        {"ICoreWebView2HistoryChangedEventHandler",
         IidOf<ICoreWebView2HistoryChangedEventHandler>,
         {VTL_SLOT(ICoreWebView2HistoryChangedEventHandler, Invoke)}},
        {"ICoreWebView2NavigationCompletedEventHandler",
         IidOf<ICoreWebView2NavigationCompletedEventHandler>,
         {VTL_SLOT(ICoreWebView2NavigationCompletedEventHandler, Invoke)}},
        {"ICoreWebView2ScriptDialogOpeningEventHandler",
         IidOf<ICoreWebView2ScriptDialogOpeningEventHandler>,
         {VTL_SLOT(ICoreWebView2ScriptDialogOpeningEventHandler, Invoke)}},
        {"ICoreWebView2PermissionRequestedEventHandler",
         IidOf<ICoreWebView2PermissionRequestedEventHandler>,
         {VTL_SLOT(ICoreWebView2PermissionRequestedEventHandler, Invoke)}},
        {"ICoreWebView2ProcessFailedEventHandler",
         IidOf<ICoreWebView2ProcessFailedEventHandler>,
         {VTL_SLOT(ICoreWebView2ProcessFailedEventHandler, Invoke)}},
        {"ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler",
         IidOf<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>,
         {VTL_SLOT(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, Invoke)}},
        {"ICoreWebView2ExecuteScriptCompletedHandler",
         IidOf<ICoreWebView2ExecuteScriptCompletedHandler>,
         {VTL_SLOT(ICoreWebView2ExecuteScriptCompletedHandler, Invoke)}},
        {"ICoreWebView2CapturePreviewCompletedHandler",
         IidOf<ICoreWebView2CapturePreviewCompletedHandler>,
         {VTL_SLOT(ICoreWebView2CapturePreviewCompletedHandler, Invoke)}},
        {"ICoreWebView2WebMessageReceivedEventHandler",
         IidOf<ICoreWebView2WebMessageReceivedEventHandler>,
         {VTL_SLOT(ICoreWebView2WebMessageReceivedEventHandler, Invoke)}},
        {"ICoreWebView2DevToolsProtocolEventReceivedEventHandler",
         IidOf<ICoreWebView2DevToolsProtocolEventReceivedEventHandler>,
         {VTL_SLOT(ICoreWebView2DevToolsProtocolEventReceivedEventHandler, Invoke)}},
        {"ICoreWebView2NewWindowRequestedEventHandler",
         IidOf<ICoreWebView2NewWindowRequestedEventHandler>,
         {VTL_SLOT(ICoreWebView2NewWindowRequestedEventHandler, Invoke)}},
        {"ICoreWebView2DocumentTitleChangedEventHandler",
         IidOf<ICoreWebView2DocumentTitleChangedEventHandler>,
         {VTL_SLOT(ICoreWebView2DocumentTitleChangedEventHandler, Invoke)}},
        {"ICoreWebView2ContainsFullScreenElementChangedEventHandler",
         IidOf<ICoreWebView2ContainsFullScreenElementChangedEventHandler>,
         {VTL_SLOT(ICoreWebView2ContainsFullScreenElementChangedEventHandler, Invoke)}},
        {"ICoreWebView2WebResourceRequestedEventHandler",
         IidOf<ICoreWebView2WebResourceRequestedEventHandler>,
         {VTL_SLOT(ICoreWebView2WebResourceRequestedEventHandler, Invoke)}},
        {"ICoreWebView2WindowCloseRequestedEventHandler",
         IidOf<ICoreWebView2WindowCloseRequestedEventHandler>,
         {VTL_SLOT(ICoreWebView2WindowCloseRequestedEventHandler, Invoke)}},
        {"ICoreWebView2ZoomFactorChangedEventHandler",
         IidOf<ICoreWebView2ZoomFactorChangedEventHandler>,
         {VTL_SLOT(ICoreWebView2ZoomFactorChangedEventHandler, Invoke)}},
        {"ICoreWebView2MoveFocusRequestedEventHandler",
         IidOf<ICoreWebView2MoveFocusRequestedEventHandler>,
         {VTL_SLOT(ICoreWebView2MoveFocusRequestedEventHandler, Invoke)}},
        {"ICoreWebView2FocusChangedEventHandler",
         IidOf<ICoreWebView2FocusChangedEventHandler>,
         {VTL_SLOT(ICoreWebView2FocusChangedEventHandler, Invoke)}},
        {"ICoreWebView2AcceleratorKeyPressedEventHandler",
         IidOf<ICoreWebView2AcceleratorKeyPressedEventHandler>,
         {VTL_SLOT(ICoreWebView2AcceleratorKeyPressedEventHandler, Invoke)}},
    };
    // The table is static, so the reference stays valid after the call and callers can loop over
    // it directly without copying it.
    return interfaces;
}

// Gives the text form used in the document: upper-case hexadecimal, hyphens, no braces. The row
// pattern accepts only upper-case digits, and the IIDs are compared as strings, so changing the
// case here would make the comparison fail for IIDs that contain letters.
std::string IidText(const IID& iid) {
    // The text takes 32 hexadecimal digits and 4 hyphens, 36 characters, and the terminating zero
    // makes 37, so 40 bytes hold it with a little room.
    char text[40];
    // The widths with leading zeros keep the length fixed: a Data1 of 0xC is printed as
    // `0000000C`. The cast gives `%X` the unsigned int it expects whatever integer type Data1 has
    // on the system, while the 16-bit and 8-bit fields are promoted when passed. The first two
    // bytes of Data4 form the fourth group and the other six form the last one.
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(iid.Data1), iid.Data2, iid.Data3, iid.Data4[0],
                  iid.Data4[1], iid.Data4[2], iid.Data4[3], iid.Data4[4], iid.Data4[5],
                  iid.Data4[6], iid.Data4[7]);
    // The return type turns the buffer into a std::string, so the caller owns a copy and nothing
    // points at the local array.
    return text;
}

// What one row of the document says about an interface, kept as text so that it can be compared
// directly with the declared side. The interface name isn't repeated here, because it is the key
// of the map that holds these entries.
struct DocumentedInterface {
    // Left as written in the document rather than parsed into an IID; the declared value is
    // converted to text for the comparison instead.
    std::string iid;
    // In the order of the row's cell, left to right. That order is part of what the test compares,
    // so it must not be sorted.
    std::vector<std::string> methods;
    // The row's last cell. The test asks only that it isn't empty; its content is not interpreted.
    std::string checkedAgainst;
};

// Reads the document line by line, keeps the lines shaped like a table row and files each under
// its interface name. Text around the table needs no special handling, because it doesn't fit the
// row pattern. The map orders its entries by name, so the order of the rows in the document
// doesn't matter, unlike the order of methods inside a row.
std::map<std::string, DocumentedInterface> DocumentedInterfaces() {
    // A failed open isn't reported here. The first getline then fails, the map comes back empty,
    // and the row count in the test is what turns red.
    std::ifstream file(VTL_ENGINE_INTERFACES_DOC);
    std::map<std::string, DocumentedInterface> documented;
    // Four cells: the name in backticks, the IID in backticks, the methods, and the header copy.
    // `[^|]*` keeps a capture inside its own cell. Single spaces around the cells are required,
    // while the `\s*` at the end lets trailing blanks pass, including the carriage return left on
    // each line when a file with Windows line ends is read on Linux.
    const std::regex row(R"(^\| `(I\w+)` \| `([0-9A-F-]+)` \| ([^|]*) \| ([^|]*) \|\s*$)");
    // Picks the words between backticks out of the methods cell, so the separators between them
    // don't matter. `\w` includes the underscore, which names such as `get_Uri` need.
    const std::regex name("`(\\w+)`");
    std::string line;
    while (std::getline(file, line)) {
        std::smatch match;
        // regex_match has to cover the entire line, so headings, prose and the table's separator
        // line drop out. A row with a slip in it, for instance a lower-case digit in its IID,
        // drops out the same way and shows up later as a missing row rather than as a wrong IID.
        if (!std::regex_match(line, match, row)) {
            continue;
        }
        // The captures point into `line`, so they are copied into strings here, before the next
        // getline overwrites it. The method list starts empty and is filled by the loop below.
        DocumentedInterface entry{match[2], {}, match[4]};
        // The copy needs a name: sregex_iterator keeps iterators into the string it searches, so
        // that string has to outlive the loop, which a temporary made from the capture would not.
        const std::string methods = match[3];
        // A default-constructed iterator marks the end of the matches. A cell without backticked
        // words gives no match at all, and the method list stays empty.
        for (std::sregex_iterator it(methods.begin(), methods.end(), name), end; it != end; ++it) {
            // Group 1 is the name without its backticks; group 0 would include them and never
            // equal a declared name.
            entry.methods.push_back((*it)[1]);
        }
        // Assigning through the key means that a second row for the same interface replaces the
        // first. The size of the map is therefore the number of distinct interfaces, not of
        // matching lines.
        documented[match[1]] = entry;
    }
    return documented;
}

// Compares the position of each listed method with the slot measured from the declaration. If two
// neighbouring methods are swapped in the header, both are reported. A method inserted in the
// middle moves those after it, and one added anywhere in ICoreWebView2 also moves the slots of the
// interfaces that extend it, which then no longer start at 61, 68 and 73.
TEST(InterfaceOrder, EveryMethodSitsInTheSlotOfTheSdkOrder) {
    for (const Interface& declared : DeclaredInterfaces()) {
        // The index counts from 0 within the interface's own list, and `firstSlot` moves it to the
        // place in the whole vtable. ICoreWebView2_3::Resume has index 1, so it is expected at 1 +
        // 68 = 69. The check inside doesn't stop the loop, so one run shows the full extent of a
        // shift.
        for (std::size_t i = 0; i < declared.methods.size(); ++i) {
            // Slots 0 to 2 are QueryInterface, AddRef and Release.
            EXPECT_EQ(declared.methods[i].slot, i + declared.firstSlot)
                << declared.name << "::" << declared.methods[i].name;
        }
    }
}

// Ties the document to the declarations in both directions. The loop finds declared interfaces
// that have no row, and the equal counts rule out rows that have no declaration, since the map's
// keys are distinct.
TEST(InterfaceOrder, TheDocumentedTableMatchesTheDeclarations) {
    const auto documented = DocumentedInterfaces();
    // This one is fatal: when the file can't be read or the table's layout has changed, one
    // message with the path says more than a failure for a single interface would.
    ASSERT_EQ(documented.size(), DeclaredInterfaces().size())
        << "rows in " << VTL_ENGINE_INTERFACES_DOC;
    for (const Interface& declared : DeclaredInterfaces()) {
        // Uses find because the map is const, and because operator[] would create an empty entry
        // for a missing name and so hide that the row isn't there.
        const auto entry = documented.find(declared.name);
        // Has to be fatal, since the lines below dereference the iterator. It ends the whole test,
        // so interfaces later in the list aren't compared until this row exists.
        ASSERT_NE(entry, documented.end()) << declared.name << " is not in the table";
        EXPECT_EQ(entry->second.iid, IidText(declared.iid)) << declared.name;
        // The declared names are gathered into a vector of strings so that one comparison covers
        // spelling, number and order together, and a failure prints both lists.
        std::vector<std::string> names;
        for (const Method& method : declared.methods) {
            names.push_back(method.name);
        }
        // Vector equality also depends on order: a row with the right names in another sequence
        // fails. The slot test doesn't read the document, so only this line notices such a row.
        EXPECT_EQ(entry->second.methods, names) << declared.name;
        // Each row has to say which header copy it was compared with. An empty capture, which is
        // what a cell of just two spaces gives, counts as not having said so.
        EXPECT_FALSE(entry->second.checkedAgainst.empty())
            << declared.name << " names no SDK header copy";
    }
}

// Adds a third source next to the declarations and the document. The table test shows only that
// those two agree, so an IID copied wrongly into both would pass there; the literals here would
// catch it for the interfaces listed.
TEST(InterfaceOrder, IidsAreTheSdkValues) {
    // Spot checks against values quoted in Microsoft's documentation.
    EXPECT_EQ(IidText(IidOf<ICoreWebView2>), "76ECEACB-0462-4D94-AC83-423A6793775E");
    // The object through which a host window controls the view has an IID separate from that of
    // ICoreWebView2; a mix-up of the two constants would show here.
    EXPECT_EQ(IidText(IidOf<ICoreWebView2Controller>), "4D00C0D1-9434-4EB6-8078-8697A560334F");
    // An extended interface has an IID of its own, and QueryInterface selects by that value alone.
    // If the constant were that of a base interface, the engine could return a pointer whose
    // vtable isn't promised to reach slots 73 to 76.
    EXPECT_EQ(IidText(IidOf<ICoreWebView2_4>), "20D02D59-6DF2-42DC-BD06-F98A694B1302");
    // IUnknown and IStream belong to COM itself and aren't in the table above, so these two lines
    // are the only check of their IIDs in these tests.
    EXPECT_EQ(IidText(IidOf<IUnknown>), "00000000-0000-0000-C000-000000000046");
    // Differs from IUnknown only in Data1. With the value 0xC there, it also confirms that IidText
    // pads with leading zeros.
    EXPECT_EQ(IidText(IidOf<IStream>), "0000000C-0000-0000-C000-000000000046");
}

} // namespace
