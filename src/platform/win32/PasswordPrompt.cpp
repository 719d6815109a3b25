/*
 * Shows a password window and runs a message loop of its own until that window is done. One state
 * object on the stack of the showing function is shared with both window procedures through their
 * user data. Each key release in the edit box hands the text to the caller's callback, and its
 * approval closes the window as accepted; closing the window in another way leaves the answer
 * false. The windows must be gone before the function returns, since they point into its locals.
 */
#include "platform/PasswordPrompt.hpp"

#include "platform/WindowCaption.hpp"
#include "platform/WindowCorners.hpp"
#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"
#include "platform/win32/WindowClass.hpp"

#include <windows.h>

namespace Vantrel::Platform {

namespace {

constexpr wchar_t PromptClassName[] = L"VantrelPasswordPrompt";
// The key picture: an icon resource of the executable (absent in test
// programs, which then show the edit box alone).
constexpr wchar_t KeyIconName[] = L"VTL_KEY";
constexpr int ClientWidth = 308, ClientHeight = 71;
constexpr int EditLeft = 24, EditTop = 24, EditWidth = 257, EditHeight = 21;
constexpr int KeyImageSize = 16;

struct PromptState {
    const PasswordPromptOptions* options = nullptr;
    HWND window = nullptr;
    HWND edit = nullptr;
    // The edit control's own procedure, which the replacement calls for every message.
    WNDPROC editProcedure = nullptr;
    bool accepted = false;
    bool finished = false;
};

std::string EditText(HWND edit) {
    const int length = GetWindowTextLengthW(edit);
    // One character more than the text, for the terminator; the resize to the copied count drops
    // it again.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(edit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied));
    return Win32::Narrow(text);
}

// The control handles the message first. The callback runs on key release, when the typed
// character is already in the text, so a right password is accepted without Enter. After the
// window is destroyed only the saved result is used.
LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
    const LRESULT result = CallWindowProcW(state->editProcedure, edit, message, wParam, lParam);
    if (message == WM_KEYUP && !state->finished && state->options->onKeyUp &&
        state->options->onKeyUp(EditText(edit))) {
        state->accepted = true;
        state->finished = true;
        DestroyWindow(state->window);
    }
    return result;
}

LRESULT CALLBACK PromptProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_NCCREATE has stored the pointer; some messages arrive before that, hence the
    // null checks below.
    auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        // Goes on to DefWindowProcW, whose result lets the creation continue; returning 0 here
        // would cancel it.
        break;
    }
    case WM_CLOSE:
        if (state != nullptr) {
            state->finished = true;
        }
        DestroyWindow(window);
        return 0;
    // Coming back to the window puts the caret in the edit box again. The edit is still null if
    // activation comes during setup.
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && state != nullptr && state->edit != nullptr) {
            SetFocus(state->edit);
        }
        return 0;
    case WM_DESTROY:
        if (state != nullptr) {
            state->finished = true;
        }
        // The prompt may close inside a sent message (input that another
        // program sends), which GetMessageW handles without returning: wake
        // the loop so that it sees the prompt is done.
        PostMessageW(nullptr, WM_NULL, 0, 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

Win32::GdiObject CreateTahoma() {
    const HDC screen = GetDC(nullptr);
    // A negative height asks for the character height without internal leading. 8 points at 96 DPI
    // give 8 * 96 / 72, rounded to 11, so -11.
    const int height = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return Win32::GdiObject(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
}

} // namespace

// Blocks until the prompt is done. False means closed, interrupted by a quit message, or not
// created at all.
bool ShowPasswordPrompt(const PasswordPromptOptions& options) {
    WNDCLASSEXW windowClass = {};
    windowClass.lpfnWndProc = PromptProcedure;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = PromptClassName;
    if (!Win32::RegisterWindowClassOnce(windowClass)) {
        return false;
    }

    PromptState state;
    state.options = &options;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD extendedStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;
    const RECT frame = Win32::CenteredWindowRect(ClientWidth, ClientHeight, style, extendedStyle);
    state.window = CreateWindowExW(
        extendedStyle, PromptClassName, Win32::Widen(FitCaption(options.caption)).c_str(), style,
        frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
        GetModuleHandleW(nullptr), &state);
    if (state.window == nullptr) {
        return false;
    }
    SetWindowCornerPreference(state.window, options.cornerPreference);

    // The edit box uses the font without owning it, so this handle has to live until the window is
    // destroyed.
    const auto font = CreateTahoma();
    state.edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL,
                                 EditLeft, EditTop, EditWidth, EditHeight, state.window, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (state.edit == nullptr) {
        DestroyWindow(state.window);
        return false;
    }
    SendMessageW(state.edit, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    SendMessageW(state.edit, EM_SETPASSWORDCHAR, L'*', 0);

    Win32::IconHandle keyIcon(static_cast<HICON>(LoadImageW(
        GetModuleHandleW(nullptr), KeyIconName, IMAGE_ICON, KeyImageSize, KeyImageSize, 0)));
    if (keyIcon) {
        // The key sits inside the edit box on its left, like the left button
        // of a buttoned edit; the text starts after it.
        const int margin = KeyImageSize + 4;
        // The margin is 16 + 4 = 20 pixels, which keeps the text clear of the picture.
        SendMessageW(state.edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(margin, 0));
        const HWND keyImage =
            CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, 1,
                            (EditHeight - 4 - KeyImageSize) / 2, KeyImageSize, KeyImageSize,
                            state.edit, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(keyImage, STM_SETICON, reinterpret_cast<WPARAM>(keyIcon.get()), 0);
    }

    // The user data goes in before the procedure is swapped, because EditProcedure uses the
    // pointer without a null check.
    SetWindowLongPtrW(state.edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    state.editProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(state.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProcedure)));

    ShowWindow(state.window, SW_SHOWNORMAL);
    SetForegroundWindow(state.window);
    SetFocus(state.edit);

    MSG message;
    // Messages for the thread's other windows are dispatched here too, so those keep working while
    // the prompt is open.
    while (!state.finished) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The quit message was meant for the application's outer loop, and this one has just
            // consumed it; posting it again passes it on.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0) {
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Still open only when the loop ended by a quit message or an error. Its destruction sends
    // messages that reach the state, so it comes before the locals go.
    if (IsWindow(state.window)) {
        DestroyWindow(state.window);
    }
    return state.accepted;
}

} // namespace Vantrel::Platform
