#pragma once

#include "platform/NativeWindowHandle.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel::Platform {

struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The system commands of a top-level window that a child reacts to.
enum class SystemCommand { Minimize, Restore, Maximize, Other };

// A key offered to a top-level window's shortcut check, in Win32 terms:
// WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP, the virtual key and
// the key data (lParam).
struct KeyMessage {
    unsigned message = 0;
    unsigned virtualKey = 0;
    std::int32_t keyData = 0;
};
inline constexpr unsigned KeyDownMessage = 0x100;
inline constexpr unsigned KeyUpMessage = 0x101;
inline constexpr unsigned SystemKeyDownMessage = 0x104;
inline constexpr unsigned SystemKeyUpMessage = 0x105;

// The shortcut check of a top-level window (its menu's accelerators):
// answers true when it took the key. One per top-level window; an empty
// function removes it.
using ShortcutCheck = std::function<bool(const KeyMessage&)>;
void SetShortcutCheck(NativeWindowHandle topLevel, ShortcutCheck check);

// A focusable child window that hosts a control (the browser), with what it
// learns from the system turned into callbacks. The window is destroyed with
// the object.
class ControlWindow {
  public:
    struct Events {
        std::function<void()> resized;
        std::function<void()> visibilityChanged;
        std::function<void()> focusEntered;
        std::function<void()> focusLeft;
        // The top-level window that holds this one was minimized (true) or
        // came back from minimized (false), whatever asked for it: the user,
        // the system menu or the program itself, which sends no system
        // command. Told once per change.
        std::function<void(bool minimized)> topLevelMinimized;
        // That top-level window was activated, or took the keyboard focus
        // itself: the focus belongs in this control then. Win32 only: GTK
        // gives the focus back to the widget that had it.
        std::function<void()> topLevelActivated;
        // That top-level window moved on the screen. Win32 only: a GTK child
        // follows its window by itself.
        std::function<void()> topLevelMoved;
    };

    // A child of `parent` (a container on GTK), visible, a tab stop.
    static std::unique_ptr<ControlWindow> Create(NativeWindowHandle parent, Events events);
    virtual ~ControlWindow() = default;

    virtual NativeWindowHandle Handle() const = 0;
    virtual NativeWindowHandle Parent() const = 0;
    // The client area in the window's own pixels: left and top are 0.
    virtual WindowRect ClientRect() const = 0;
    // Position and size within the parent.
    virtual void SetBounds(int left, int top, int width, int height) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void Focus() = 0;
    virtual bool HasFocus() const = 0;
    // Moves the focus to the next (or previous) tab stop of the top-level
    // window, starting from this window.
    virtual void SelectNext(bool forward) = 0;
    // Offers the key to the shortcut check of the top-level window that holds
    // this one; false when there is none or it did not take the key.
    virtual bool OfferShortcut(const KeyMessage& key) const = 0;
};

// A plain top-level window to host controls: what forms are built on, and
// the parent that tests give the browser control.
class HostWindow {
  public:
    static std::unique_ptr<HostWindow> Create(const std::string& title, int width, int height);
    virtual ~HostWindow() = default;
    // The container controls are put into.
    virtual NativeWindowHandle Handle() const = 0;
    // Shows and activates the window.
    virtual void Show() = 0;
    // Sends the system command as the window manager would, and returns once
    // the window has taken the new state (a window manager on X carries it
    // out later; a few seconds at most are waited for).
    virtual void SendSystemCommand(SystemCommand command) = 0;
    // Minimizes or restores the window as a program does, without a system
    // command, and returns once the window has taken the new state.
    virtual void ShowMinimized(bool minimized) = 0;
    // Moves the window on the screen.
    virtual void MoveTo(int left, int top) = 0;
};

// Ends process `processId`: waits up to `grace` for it to end by itself,
// then terminates it (exit code 1 on Windows). False when it cannot be
// opened.
bool EndProcess(std::uint32_t processId, std::chrono::milliseconds grace);

// Masks all six floating-point exceptions: the browser engine's code runs
// with them masked (MXCSR bits 0x1F80 on x86-64, x87 control word bits 0x3F
// on x86).
void MaskFloatingPointExceptions();

} // namespace Vantrel::Platform
