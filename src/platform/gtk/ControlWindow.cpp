/*
 * Provides the widget a browser view sits in and the top-level window that can hold it. A host
 * window hands out its inner GtkFixed as its handle, and a control window made with that handle is
 * placed inside it by position. GTK signals come in through static handlers that get the object as
 * user data and pass on to the callbacks in Events, which may be empty. A control window also
 * listens to the top-level window around it, to report when that is minimized.
 */
#include "platform/ControlWindow.hpp"

#include "platform/ShortcutRegistry.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <gtk/gtk.h>

namespace Vantrel::Platform {

namespace {

GtkWidget* AsWidget(NativeWindowHandle handle) {
    return static_cast<GtkWidget*>(handle);
}

// A GtkFixed: the engine puts its view inside at the bounds it is given.
class GtkControlWindow final : public ControlWindow {
  public:
    GtkControlWindow(NativeWindowHandle parent, Events events) : events_(std::move(events)) {
        // GTK creates widgets with a floating reference; sinking it makes widget_ an owner beside
        // the parent container, so the widget survives being removed from one.
        widget_.reset(GTK_WIDGET(g_object_ref_sink(gtk_fixed_new())));
        gtk_widget_set_can_focus(widget_.get(), TRUE);
        gtk_widget_set_visible(widget_.get(), TRUE);
        g_signal_connect(widget_.get(), "size-allocate", G_CALLBACK(OnSizeAllocate), this);
        g_signal_connect(widget_.get(), "notify::visible", G_CALLBACK(OnVisible), this);
        g_signal_connect(widget_.get(), "focus-in-event", G_CALLBACK(OnFocusIn), this);
        g_signal_connect(widget_.get(), "focus-out-event", G_CALLBACK(OnFocusOut), this);
        g_signal_connect(widget_.get(), "hierarchy-changed", G_CALLBACK(OnHierarchyChanged), this);
        if (parent != nullptr) {
            // A GtkFixed takes a position, which SetBounds can change later; another container
            // places the child itself.
            if (GTK_IS_FIXED(AsWidget(parent))) {
                gtk_fixed_put(GTK_FIXED(AsWidget(parent)), widget_.get(), 0, 0);
            } else {
                gtk_container_add(GTK_CONTAINER(AsWidget(parent)), widget_.get());
            }
        }
        WatchTopLevel();
    }
    ~GtkControlWindow() override {
        UnwatchTopLevel();
        // Comes before the removal below, which would otherwise emit hierarchy-changed into an
        // object that is being destroyed.
        g_signal_handlers_disconnect_by_data(widget_.get(), this);
        if (GtkWidget* parent = gtk_widget_get_parent(widget_.get())) {
            gtk_container_remove(GTK_CONTAINER(parent), widget_.get());
        }
        gtk_widget_destroy(widget_.get());
    }

    NativeWindowHandle Handle() const override { return widget_.get(); }
    NativeWindowHandle Parent() const override { return gtk_widget_get_parent(widget_.get()); }

    // GTK starts a widget with an allocation 1 wide, so that width counts as not allocated yet.
    // After SetBounds to 800 by 600 this answers 800 by 600 at once, and turns to the allocation
    // when size-allocate has come.
    WindowRect ClientRect() const override {
        GtkAllocation allocation;
        gtk_widget_get_allocation(widget_.get(), &allocation);
        // A size just given is the one its container allocates next: the
        // browser placed from the allocation before that would be a frame
        // behind, a strip where the page is not drawn.
        if (!sizeRequested_ && gtk_widget_get_realized(widget_.get()) && allocation.width > 1) {
            return {0, 0, allocation.width, allocation.height};
        }
        return {0, 0, width_, height_};
    }

    void SetBounds(int left, int top, int width, int height) override {
        width_ = width;
        // Set before the notification below, so that a resized callback that asks ClientRect gets
        // the new size.
        sizeRequested_ = true;
        height_ = height;
        gtk_widget_set_size_request(widget_.get(), width, height);
        if (GtkWidget* parent = gtk_widget_get_parent(widget_.get());
            parent != nullptr && GTK_IS_FIXED(parent)) {
            gtk_fixed_move(GTK_FIXED(parent), widget_.get(), left, top);
        }
        // Allocation follows later from the main loop; the size is known now.
        Notify(events_.resized);
    }

    bool IsVisible() const override { return gtk_widget_get_visible(widget_.get()); }
    void SetVisible(bool visible) override { gtk_widget_set_visible(widget_.get(), visible); }
    void Focus() override { gtk_widget_grab_focus(widget_.get()); }
    bool HasFocus() const override { return gtk_widget_has_focus(widget_.get()); }

    void SelectNext(bool forward) override {
        GtkWidget* topLevel = gtk_widget_get_toplevel(widget_.get());
        // gtk_widget_get_toplevel gives the topmost ancestor even when that is no window; the
        // check keeps a widget outside a window from moving the focus.
        if (gtk_widget_is_toplevel(topLevel)) {
            gtk_widget_child_focus(topLevel, forward ? GTK_DIR_TAB_FORWARD : GTK_DIR_TAB_BACKWARD);
        }
    }

    bool OfferShortcut(const KeyMessage& key) const override {
        // The nearest ancestor with a shortcut check (a form's window or its
        // container) gets the key.
        for (GtkWidget* ancestor = gtk_widget_get_parent(widget_.get()); ancestor != nullptr;
             ancestor = gtk_widget_get_parent(ancestor)) {
            if (OfferShortcutTo(ancestor, key)) {
                return true;
            }
        }
        return false;
    }

  private:
    static void Notify(const std::function<void()>& callback) {
        if (callback) {
            callback();
        }
    }
    static void OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self) {
        auto* window = static_cast<GtkControlWindow*>(self);
        // Cleared before notifying: the allocation is now current and ClientRect may use it.
        window->sizeRequested_ = false;
        Notify(window->events_.resized);
    }
    static void OnVisible(GObject*, GParamSpec*, gpointer self) {
        Notify(static_cast<GtkControlWindow*>(self)->events_.visibilityChanged);
    }
    static gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
        Notify(static_cast<GtkControlWindow*>(self)->events_.focusEntered);
        // FALSE lets GTK's other handlers see the event too.
        return FALSE;
    }
    static gboolean OnFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
        Notify(static_cast<GtkControlWindow*>(self)->events_.focusLeft);
        return FALSE;
    }
    static void OnHierarchyChanged(GtkWidget*, GtkWidget*, gpointer self) {
        auto* window = static_cast<GtkControlWindow*>(self);
        // The old window's handler goes before its id is overwritten by the new one.
        window->UnwatchTopLevel();
        window->WatchTopLevel();
    }
    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
        const auto& callback = static_cast<GtkControlWindow*>(self)->events_.topLevelMinimized;
        // Other state changes, such as maximizing, arrive by the same signal. The callback gets
        // true when the window is iconified and false when it comes back.
        if (callback && (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) != 0) {
            callback((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
        }
        return FALSE;
    }

    void WatchTopLevel() {
        GtkWidget* topLevel = gtk_widget_get_toplevel(widget_.get());
        // A widget with no parent is its own topmost ancestor, so nothing is watched until it is
        // put in a window.
        if (topLevel != widget_.get() && GTK_IS_WINDOW(topLevel)) {
            watchedTopLevel_ = topLevel;
            windowStateHandler_ =
                g_signal_connect(topLevel, "window-state-event", G_CALLBACK(OnWindowState), this);
        }
    }
    void UnwatchTopLevel() {
        if (watchedTopLevel_ != nullptr) {
            g_signal_handler_disconnect(watchedTopLevel_, windowStateHandler_);
            watchedTopLevel_ = nullptr;
        }
    }

    Events events_;
    Gtk::GObjectPtr<GtkWidget> widget_;
    // Borrowed, and null when no window is being watched.
    GtkWidget* watchedTopLevel_ = nullptr;
    gulong windowStateHandler_ = 0;
    int width_ = 0;
    int height_ = 0;
    // True from SetBounds to the next size-allocate.
    bool sizeRequested_ = false;
};

// The handle is the inner GtkFixed, not the window, so that children can be placed by position.
class GtkHostWindow final : public HostWindow {
  public:
    GtkHostWindow(const std::string& title, int width, int height) {
        window_.reset(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
        gtk_window_set_title(GTK_WINDOW(window_.get()), title.c_str());
        gtk_window_set_default_size(GTK_WINDOW(window_.get()), width, height);
        container_ = gtk_fixed_new();
        gtk_container_add(GTK_CONTAINER(window_.get()), container_);
    }
    // GTK keeps its own reference to a top-level window, so dropping window_ alone would leave it
    // open.
    ~GtkHostWindow() override { gtk_widget_destroy(window_.get()); }
    NativeWindowHandle Handle() const override { return container_; }
    // Presented, not only shown: on a display without a window manager the
    // keyboard focus otherwise follows the pointer, wherever that is.
    void Show() override {
        gtk_widget_show_all(window_.get());
        gtk_window_present(GTK_WINDOW(window_.get()));
    }
    // GTK has no system commands: iconifying is what a program does too.
    void ShowMinimized(bool minimized) override {
        SendSystemCommand(minimized ? SystemCommand::Minimize : SystemCommand::Restore);
    }
    void MoveTo(int left, int top) override {
        gtk_window_move(GTK_WINDOW(window_.get()), left, top);
    }
    // The window manager changes the state some time after the request, so this polls until the
    // iconified and maximized bits match those wanted, and gives up after three seconds. The main
    // loop runs meanwhile, so callbacks can fire inside this call and must not destroy the window.
    void SendSystemCommand(SystemCommand command) override {
        GtkWindow* window = GTK_WINDOW(window_.get());
        GdkWindowState wanted = GdkWindowState(0);
        switch (command) {
        case SystemCommand::Minimize:
            gtk_window_iconify(window);
            wanted = GDK_WINDOW_STATE_ICONIFIED;
            break;
        case SystemCommand::Restore:
            // Restore undoes both states, so wanted stays 0: neither bit may be left set.
            gtk_window_deiconify(window);
            gtk_window_unmaximize(window);
            break;
        case SystemCommand::Maximize:
            gtk_window_maximize(window);
            wanted = GDK_WINDOW_STATE_MAXIMIZED;
            break;
        case SystemCommand::Other:
            return;
        }
        constexpr auto changing = GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED;
        const gint64 limit = g_get_monotonic_time() + 3 * G_USEC_PER_SEC;
        while (g_get_monotonic_time() < limit) {
            GdkWindow* gdkWindow = gtk_widget_get_window(window_.get());
            if (gdkWindow != nullptr && (gdk_window_get_state(gdkWindow) & changing) == wanted) {
                break;
            }
            // Does not block, so the time limit is checked even when no event comes; the sleep
            // keeps the loop from spinning.
            g_main_context_iteration(nullptr, FALSE);
            g_usleep(1000);
        }
        // The state's own event handlers run before this returns.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

  private:
    Gtk::GObjectPtr<GtkWidget> window_;
    // Owned by window_, which destroys it along with itself.
    GtkWidget* container_ = nullptr;
};

} // namespace

std::unique_ptr<ControlWindow> ControlWindow::Create(NativeWindowHandle parent, Events events) {
    return std::make_unique<GtkControlWindow>(parent, std::move(events));
}

std::unique_ptr<HostWindow> HostWindow::Create(const std::string& title, int width, int height) {
    return std::make_unique<GtkHostWindow>(title, width, height);
}

} // namespace Vantrel::Platform
