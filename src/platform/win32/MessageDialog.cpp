#include "platform/MessageDialog.hpp"

#include "platform/win32/WideText.hpp"

#include <windows.h>

#include <algorithm>

namespace Vantrel::Platform {

namespace {

// MessageBoxW gives no say over its buttons' captions; a CBT hook renames
// them when the box is activated, before it is painted.
struct PendingCaptions {
    HHOOK hook = nullptr;
    std::wstring okCaption;
    std::wstring cancelCaption;
};
thread_local PendingCaptions* pending = nullptr;

LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && pending != nullptr) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        if (!pending->okCaption.empty()) {
            SetDlgItemTextW(box, IDOK, pending->okCaption.c_str());
        }
        if (!pending->cancelCaption.empty()) {
            SetDlgItemTextW(box, IDCANCEL, pending->cancelCaption.c_str());
        }
        const HHOOK hook = pending->hook;
        pending = nullptr;
        UnhookWindowsHookEx(hook);
        return 0;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool HasButton(const MessageDialogRequest& request, MessageDialogButton kind) {
    return std::any_of(request.buttons.begin(), request.buttons.end(),
                       [kind](const auto& button) { return button.kind == kind; });
}

std::wstring CaptionOf(const MessageDialogRequest& request, MessageDialogButton kind) {
    for (const auto& button : request.buttons) {
        if (button.kind == kind) {
            return Win32::Widen(button.caption);
        }
    }
    return {};
}

} // namespace

std::string StandardButtonCaption(MessageDialogButton kind) {
    return kind == MessageDialogButton::Yes ? "&Yes" : "Cancel";
}

ModalResult ShowMessageDialog(const MessageDialogRequest& request) {
    // The Yes kind is shown as the box's OK button and Cancel as its Cancel
    // button: MessageBoxW's own Yes/No boxes cannot be closed by their close
    // box, and the closing must count as cancelling.
    const bool withCancel = HasButton(request, MessageDialogButton::Cancel);
    UINT style = withCancel ? MB_OKCANCEL : MB_OK;
    style |= request.type == MessageDialogType::Error ? MB_ICONERROR : MB_ICONQUESTION;
    style |= MB_TASKMODAL | MB_SETFOREGROUND;

    PendingCaptions captions;
    captions.okCaption = CaptionOf(request, MessageDialogButton::Yes);
    captions.cancelCaption = CaptionOf(request, MessageDialogButton::Cancel);
    captions.hook = SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId());
    pending = captions.hook != nullptr ? &captions : nullptr;

    const int answer = MessageBoxW(nullptr, Win32::Widen(request.text).c_str(),
                                   Win32::Widen(request.title).c_str(), style);
    if (pending != nullptr) {
        pending = nullptr;
        UnhookWindowsHookEx(captions.hook);
    }
    switch (answer) {
    case IDOK:
        return ModalResult::Yes;
    case IDCANCEL:
        return ModalResult::Cancel;
    default:
        return ModalResult::None;
    }
}

} // namespace Vantrel::Platform
