/*
 * Collects the titles of the windows on the desktop, leaving out blank ones. On X11 it asks the
 * window manager's list and then reads each window's name; on other displays it can name only this
 * program's GTK windows. The captions are a snapshot, taken anew on each call.
 */
#include "platform/WindowList.hpp"

#include "platform/gtk/GtkStartup.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <climits>

namespace Vantrel::Platform {

namespace {

// True for an empty text as well. The cast matters where char is signed: the bytes of a UTF-8
// letter such as é would be negative there and would pass for control characters.
bool IsBlank(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x20) {
            return false;
        }
    }
    return true;
}

// The values of a window property of 32-bit items, as Xlib hands them over
// (one long each).
std::vector<unsigned long> LongProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length is counted in 32-bit units, so LONG_MAX / 4 asks for the whole property without
    // overflowing when turned into bytes. A missing property or one of another type leaves the
    // result empty.
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, False, type, &actualType,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        // With format 32 Xlib stores each item in a long, which takes 8 bytes on 64-bit Linux, so
        // reading the data as 32-bit integers would go wrong.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

// Prefers the UTF-8 name and falls back to the older WM_NAME when that is missing or empty. A
// window with neither, or one already gone, gives an empty string, which X11Captions drops.
std::string WindowName(Display* display, Window window) {
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netWmName, 0, LONG_MAX / 4, False, utf8String,
                           &actualType, &format, &count, &remaining, &data) == Success &&
        data != nullptr && actualType == utf8String && format == 8) {
        name.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (!name.empty()) {
        return name;
    }
    // WM_NAME may be Latin-1 or compound text; Xlib converts either.
    XTextProperty property{};
    if (XGetWMName(display, window, &property) != 0 && property.value != nullptr) {
        char** list = nullptr;
        int items = 0;
        // A positive result counts characters that could not be converted and still delivers a
        // list; only negative values are failures. WM_NAME may hold several strings, which are
        // joined without a separator.
        if (Xutf8TextPropertyToTextList(display, &property, &list, &items) >= Success &&
            list != nullptr) {
            for (int i = 0; i < items; ++i) {
                name += list[i];
            }
            XFreeStringList(list);
        }
        XFree(property.value);
    }
    return name;
}

// The window manager's list of managed windows when it keeps one, else the
// root window's mapped children.
std::vector<std::string> X11Captions(GdkDisplay* gdkDisplay) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    const Window root = DefaultRootWindow(display);
    // Windows may go away while they are read.
    gdk_x11_display_error_trap_push(gdkDisplay);
    // Window ids are read as XA_WINDOW items. An error reply for a window that has closed would
    // end the program under GDK's default handler; the trap covers every request up to the pop
    // below.
    std::vector<unsigned long> windows =
        LongProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW);
    if (windows.empty()) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // The children of the root include windows that are not mapped, hence the check for
        // IsViewable. The array is ours to free.
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable) {
                    windows.push_back(children[i]);
                }
            }
            if (children != nullptr) {
                XFree(children);
            }
        }
    }
    std::vector<std::string> captions;
    for (const unsigned long window : windows) {
        std::string name = WindowName(display, static_cast<Window>(window));
        if (!IsBlank(name)) {
            captions.push_back(std::move(name));
        }
    }
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return captions;
}

// Wayland shows a program no other program's windows: only our own.
std::vector<std::string> OwnCaptions() {
    std::vector<std::string> captions;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
        if (title != nullptr && !IsBlank(title)) {
            captions.emplace_back(title);
        }
    }
    // Frees only the list; the windows still belong to GTK, and their titles have been copied.
    g_list_free(windows);
    return captions;
}

class DesktopWindowList : public WindowList {
  public:
    // Without a usable display there is nothing to list. The display is checked at run time
    // because one GTK build can serve both X11 and Wayland.
    std::vector<std::string> Captions() override {
        if (!Gtk::EnsureGtkInitialized()) {
            return {};
        }
        GdkDisplay* display = gdk_display_get_default();
        if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
            return X11Captions(display);
        }
        return OwnCaptions();
    }
};

} // namespace

std::unique_ptr<WindowList> WindowList::Create() {
    return std::make_unique<DesktopWindowList>();
}

} // namespace Vantrel::Platform
