#include "platform/FormWindows.hpp"

#include "platform/WindowCaption.hpp"
#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/GtkStartup.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace Vantrel::Platform {

namespace {

class GtkTopLevelWindow final : public TopLevelWindow {
  public:
    explicit GtkTopLevelWindow(Events events) : events_(std::move(events)) {
        window_.reset(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_TOPLEVEL))));
        client_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_container_add(GTK_CONTAINER(window_.get()), client_);
        gtk_window_set_position(GTK_WINDOW(window_.get()), GTK_WIN_POS_CENTER);
        g_signal_connect(window_.get(), "delete-event", G_CALLBACK(OnDelete), this);
        g_signal_connect(window_.get(), "window-state-event", G_CALLBACK(OnWindowState), this);
        g_signal_connect(window_.get(), "map-event", G_CALLBACK(OnMapOrConfigure), this);
        g_signal_connect(window_.get(), "configure-event", G_CALLBACK(OnMapOrConfigure), this);
        g_signal_connect(client_, "size-allocate", G_CALLBACK(OnClientAllocate), this);
    }

    ~GtkTopLevelWindow() override {
        if (frameRetry_ != 0) {
            g_source_remove(frameRetry_);
        }
        g_signal_handlers_disconnect_by_data(window_.get(), this);
        g_signal_handlers_disconnect_by_data(client_, this);
        gtk_widget_destroy(window_.get());
    }

    NativeWindowHandle Handle() const override { return window_.get(); }
    NativeWindowHandle ClientHandle() const override { return client_; }

    void SetCaption(std::string_view caption) override {
        gtk_window_set_title(GTK_WINDOW(window_.get()), FitCaption(caption).c_str());
    }
    std::string Caption() const override {
        const char* title = gtk_window_get_title(GTK_WINDOW(window_.get()));
        return title != nullptr ? title : "";
    }

    // GTK sizes the client area and places the frame's top-left corner; the
    // frame's own size is the window manager's and is known once the window
    // is on screen.
    void SetBounds(const WindowBounds& bounds) override {
        bounds_ = bounds;
        ApplyConstraints();
        // Before the window is first shown its placement decides where it
        // appears; a position given now would override that.
        if (gtk_widget_get_visible(window_.get())) {
            gtk_window_move(GTK_WINDOW(window_.get()), bounds_.left, bounds_.top);
        }
        ResizeToOuter();
        if (OnScreen()) {
            pending_ = bounds_;
            pendingSince_ = g_get_monotonic_time();
        }
    }
    WindowBounds Bounds() const override {
        if (pending_ && g_get_monotonic_time() - pendingSince_ < PendingLimit) {
            return *pending_;
        }
        return OnScreenBounds().value_or(bounds_);
    }

    void SetConstraints(const SizeConstraints& constraints) override {
        constraints_ = constraints;
        ApplyConstraints();
        ResizeToOuter();
    }

    void SetBorderStyle(BorderStyle style) override {
        border_ = style;
        GtkWindow* window = GTK_WINDOW(window_.get());
        gtk_window_set_decorated(window, style != BorderStyle::None);
        gtk_window_set_resizable(window, style == BorderStyle::Sizeable ||
                                             style == BorderStyle::SizeableToolWindow ||
                                             style == BorderStyle::None);
        GdkWindowTypeHint hint = GDK_WINDOW_TYPE_HINT_NORMAL;
        if (style == BorderStyle::Dialog) {
            hint = GDK_WINDOW_TYPE_HINT_DIALOG;
        } else if (style == BorderStyle::ToolWindow || style == BorderStyle::SizeableToolWindow) {
            hint = GDK_WINDOW_TYPE_HINT_UTILITY;
        }
        if (!gtk_widget_get_realized(window_.get())) {
            gtk_window_set_type_hint(window, hint);
        }
        FollowFullScreen();
    }
    BorderStyle GetBorderStyle() const override { return border_; }

    void SetState(WindowState state) override {
        GtkWindow* window = GTK_WINDOW(window_.get());
        // The window manager keeps the maximized state beneath full screen
        // and brings it back when full screen ends, so full screen ends first.
        if (state != WindowState::Maximized) {
            gtk_window_unfullscreen(window);
        }
        switch (state) {
        case WindowState::Normal:
            gtk_window_deiconify(window);
            gtk_window_unmaximize(window);
            break;
        case WindowState::Minimized:
            gtk_window_iconify(window);
            break;
        case WindowState::Maximized:
            gtk_window_deiconify(window);
            gtk_window_maximize(window);
            break;
        }
        // The window manager confirms later; until then the request stands.
        state_ = state;
        FollowFullScreen();
    }
    WindowState State() const override { return state_; }

    void SetStayOnTop(bool onTop) override {
        onTop_ = onTop;
        gtk_window_set_keep_above(GTK_WINDOW(window_.get()), onTop);
    }
    bool StaysOnTop() const override { return onTop_; }

    void SetPlacement(Placement placement) override {
        gtk_window_set_position(GTK_WINDOW(window_.get()), placement == Placement::CenterOnDesktop
                                                               ? GTK_WIN_POS_CENTER
                                                               : GTK_WIN_POS_NONE);
    }

    void Show() override { gtk_widget_show_all(window_.get()); }
    void Hide() override { gtk_widget_hide(window_.get()); }
    void BringToFront() override { gtk_window_present(GTK_WINDOW(window_.get())); }

    void Close() override {
        if (!closed_ && (!events_.closeQuery || events_.closeQuery())) {
            Closed();
        }
    }

  private:
    // A maximized window without a border is the full-screen window: it
    // covers its whole monitor, panels included, where a window manager's
    // maximize stops at the panels.
    void FollowFullScreen() {
        GtkWindow* window = GTK_WINDOW(window_.get());
        if (border_ == BorderStyle::None && state_ == WindowState::Maximized) {
            gtk_window_fullscreen(window);
        } else {
            gtk_window_unfullscreen(window);
        }
    }

    // The X server has mapped the window: the window manager has framed it by
    // then. The toolkit's own mapped flag is set before that.
    bool OnScreen() const {
        GdkWindow* gdkWindow = gtk_widget_get_window(window_.get());
        return gdkWindow != nullptr &&
               (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_WITHDRAWN) == 0;
    }

    std::optional<WindowBounds> OnScreenBounds() const {
        if (!OnScreen()) {
            return std::nullopt;
        }
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gtk_widget_get_window(window_.get()), &frame);
        return WindowBounds{frame.x, frame.y, frame.width, frame.height};
    }

    struct FrameSize {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int Width() const { return left + right; }
        int Height() const { return top + bottom; }
        bool operator==(const FrameSize&) const = default;
    };

    // What the window manager's frame adds around the client area; nothing
    // until the window is on screen, and nothing without a window manager.
    // None while the frame and the client disagree: read between the window
    // manager's update of the one and of the other, a side comes out negative.
    std::optional<FrameSize> ReadFrameSize() const {
        GdkWindow* gdkWindow = gtk_widget_get_window(window_.get());
        if (!OnScreen()) {
            return frame_;
        }
        GdkRectangle frame{};
        gdk_window_get_frame_extents(gdkWindow, &frame);
        int x = 0;
        int y = 0;
        gdk_window_get_origin(gdkWindow, &x, &y);
        const int width = gdk_window_get_width(gdkWindow);
        const int height = gdk_window_get_height(gdkWindow);
        const FrameSize sides{x - frame.x, y - frame.y, frame.x + frame.width - x - width,
                              frame.y + frame.height - y - height};
        if (std::min({sides.left, sides.top, sides.right, sides.bottom}) < 0) {
            return std::nullopt;
        }
        return sides;
    }

    void ResizeToOuter() {
        gtk_window_resize(GTK_WINDOW(window_.get()), std::max(bounds_.width - frame_.Width(), 1),
                          std::max(bounds_.height - frame_.Height(), 1));
    }

    // The outer size the window was given is kept now that the frame is
    // known: the client area gives way, the frame's top-left stays.
    void AdoptFrame() {
        const std::optional<FrameSize> frame = ReadFrameSize();
        if (!frame) {
            // No further event may come once the window manager is done.
            if (frameRetry_ == 0) {
                frameRetry_ = g_timeout_add(20, RetryAdoptFrame, this);
            }
            return;
        }
        if (frameAdopted_ || !OnScreen() || state_ != WindowState::Normal) {
            frame_ = *frame;
            return;
        }
        frameAdopted_ = true;
        if (*frame == frame_) {
            return;
        }
        frame_ = *frame;
        ApplyConstraints();
        ResizeToOuter();
    }

    // The limits apply to the outer size, as the sizes given do; the
    // toolkit's hints speak of the client area.
    void ApplyConstraints() {
        GdkGeometry geometry{};
        int hints = 0;
        if (constraints_.minWidth > 0 || constraints_.minHeight > 0) {
            geometry.min_width = std::max(constraints_.minWidth - frame_.Width(), 1);
            geometry.min_height = std::max(constraints_.minHeight - frame_.Height(), 1);
            hints |= GDK_HINT_MIN_SIZE;
        }
        if (constraints_.maxWidth > 0 || constraints_.maxHeight > 0) {
            geometry.max_width = constraints_.maxWidth > 0
                                     ? std::max(constraints_.maxWidth - frame_.Width(), 1)
                                     : SHRT_MAX;
            geometry.max_height = constraints_.maxHeight > 0
                                      ? std::max(constraints_.maxHeight - frame_.Height(), 1)
                                      : SHRT_MAX;
            hints |= GDK_HINT_MAX_SIZE;
        }
        gtk_window_set_geometry_hints(GTK_WINDOW(window_.get()), nullptr, &geometry,
                                      static_cast<GdkWindowHints>(hints));
        // Hints alone do not shrink a window that is already too large.
        if (constraints_.maxWidth > 0) {
            bounds_.width = std::min(bounds_.width, constraints_.maxWidth);
        }
        if (constraints_.maxHeight > 0) {
            bounds_.height = std::min(bounds_.height, constraints_.maxHeight);
        }
        bounds_.width = std::max(bounds_.width, constraints_.minWidth);
        bounds_.height = std::max(bounds_.height, constraints_.minHeight);
    }

    void Closed() {
        closed_ = true;
        gtk_widget_hide(window_.get());
        if (events_.closed) {
            events_.closed();
        }
    }

    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
        auto* window = static_cast<GtkTopLevelWindow*>(self);
        window->Close();
        return TRUE; // the object owns the widget; it is destroyed with it
    }

    static gboolean RetryAdoptFrame(gpointer self) {
        auto* window = static_cast<GtkTopLevelWindow*>(self);
        window->frameRetry_ = 0;
        window->AdoptFrame();
        return G_SOURCE_REMOVE;
    }

    static gboolean OnMapOrConfigure(GtkWidget*, GdkEvent* event, gpointer self) {
        auto* window = static_cast<GtkTopLevelWindow*>(self);
        if (event->type == GDK_CONFIGURE && window->pending_) {
            const std::optional<WindowBounds> now = window->OnScreenBounds();
            if (now && now->left == window->pending_->left && now->top == window->pending_->top &&
                now->width == window->pending_->width && now->height == window->pending_->height) {
                window->pending_.reset();
            }
        }
        window->AdoptFrame();
        return FALSE;
    }

    static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
        auto* window = static_cast<GtkTopLevelWindow*>(self);
        const auto state = event->new_window_state;
        // A hidden window keeps the state it was hidden in.
        if (state & GDK_WINDOW_STATE_WITHDRAWN) {
            return FALSE;
        }
        // A window manager may drop the maximized state for full screen;
        // without a border full screen is the maximized state it was asked as.
        const bool fullScreen =
            (state & GDK_WINDOW_STATE_FULLSCREEN) != 0 && window->border_ == BorderStyle::None;
        window->state_ = state & GDK_WINDOW_STATE_ICONIFIED ? WindowState::Minimized
                         : fullScreen || (state & GDK_WINDOW_STATE_MAXIMIZED) != 0
                             ? WindowState::Maximized
                             : WindowState::Normal;
        return FALSE;
    }

    static void OnClientAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
        auto* window = static_cast<GtkTopLevelWindow*>(self);
        if (window->events_.clientResized) {
            window->events_.clientResized(allocation->width, allocation->height);
        }
    }

    Events events_;
    Gtk::GObjectPtr<GtkWidget> window_;
    GtkWidget* client_ = nullptr;
    // The outer bounds last given; what the window has once it is on screen.
    WindowBounds bounds_{0, 0, 800, 600};
    // Given while on screen and not yet confirmed by the window manager,
    // which answers asynchronously: reported as the bounds until confirmed,
    // or for a second when it settles on others.
    std::optional<WindowBounds> pending_;
    gint64 pendingSince_ = 0;
    static constexpr gint64 PendingLimit = G_USEC_PER_SEC;
    FrameSize frame_;
    bool frameAdopted_ = false;
    guint frameRetry_ = 0;
    SizeConstraints constraints_;
    BorderStyle border_ = BorderStyle::Sizeable;
    WindowState state_ = WindowState::Normal;
    bool onTop_ = false;
    bool closed_ = false;
};

class GtkBrowserPane final : public BrowserPane {
  public:
    GtkBrowserPane(NativeWindowHandle parent, Events events) : events_(std::move(events)) {
        box_.reset(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0))));
        // A layout, not a fixed container: the browser is sized to the area
        // and must not in turn hold the window at its last size, or the
        // window could never be made smaller.
        content_ = gtk_layout_new(nullptr, nullptr);
        gtk_widget_set_hexpand(content_, TRUE);
        gtk_widget_set_vexpand(content_, TRUE);
        busyBar_ = gtk_progress_bar_new();
        gtk_widget_set_size_request(busyBar_, -1, BusyBarHeight);
        gtk_box_pack_start(GTK_BOX(box_.get()), content_, TRUE, TRUE, 0);
        gtk_box_pack_end(GTK_BOX(box_.get()), busyBar_, FALSE, FALSE, 0);
        gtk_widget_show_all(box_.get());
        g_signal_connect(content_, "size-allocate", G_CALLBACK(OnContentAllocate), this);
        pulse_ = g_timeout_add(100, Pulse, busyBar_);
        GtkWidget* parentWidget = static_cast<GtkWidget*>(parent);
        if (GTK_IS_BOX(parentWidget)) {
            gtk_box_pack_start(GTK_BOX(parentWidget), box_.get(), TRUE, TRUE, 0);
        } else if (parentWidget != nullptr) {
            gtk_container_add(GTK_CONTAINER(parentWidget), box_.get());
        }
    }

    ~GtkBrowserPane() override {
        for (const guint source : {pulse_, resizeSource_}) {
            if (source != 0) {
                g_source_remove(source);
            }
        }
        g_signal_handlers_disconnect_by_data(content_, this);
        gtk_widget_destroy(box_.get());
    }

    NativeWindowHandle ContentHandle() const override { return content_; }

    // The parent box lays the pane out over its whole client area.
    void SetBounds(int, int, int, int) override {}

    void SetBusyBarVisible(bool visible) override {
        gtk_widget_set_visible(busyBar_, visible);
        if (!visible && pulse_ != 0) {
            g_source_remove(pulse_);
            pulse_ = 0;
        }
    }
    bool BusyBarVisible() const override { return gtk_widget_get_visible(busyBar_); }

  private:
    static gboolean Pulse(gpointer bar) {
        gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
        return G_SOURCE_CONTINUE;
    }
    // The browser is sized once the layout pass is over: a size asked for
    // while the area is being allocated is not laid out, and the browser
    // would keep its former size (a strip where the busy bar was).
    static void OnContentAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
        auto* pane = static_cast<GtkBrowserPane*>(self);
        pane->contentWidth_ = allocation->width;
        pane->contentHeight_ = allocation->height;
        if (pane->resizeSource_ == 0) {
            pane->resizeSource_ = g_idle_add(ReportContentSize, pane);
        }
    }
    static gboolean ReportContentSize(gpointer self) {
        auto* pane = static_cast<GtkBrowserPane*>(self);
        pane->resizeSource_ = 0;
        if (pane->events_.contentResized) {
            pane->events_.contentResized(pane->contentWidth_, pane->contentHeight_);
        }
        return G_SOURCE_REMOVE;
    }

    Events events_;
    Gtk::GObjectPtr<GtkWidget> box_;
    GtkWidget* content_ = nullptr;
    GtkWidget* busyBar_ = nullptr;
    guint pulse_ = 0;
    guint resizeSource_ = 0;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
};

void EnsureGtk() {
    if (!Gtk::EnsureGtkInitialized()) {
        auto variable = [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value != nullptr ? value : "");
        };
        const std::string display =
            variable("DISPLAY").empty() ? variable("WAYLAND_DISPLAY") : variable("DISPLAY");
        throw std::runtime_error(
            display.empty() ? "Cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set"
                            : "Cannot open the display \"" + display + "\"");
    }
}

} // namespace

std::unique_ptr<TopLevelWindow> TopLevelWindow::Create(Events events) {
    EnsureGtk();
    return std::make_unique<GtkTopLevelWindow>(std::move(events));
}

WindowBounds WorkAreaNear(const WindowBounds& bounds) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return {};
    }
    const auto middle = [](int start, int length) {
        return static_cast<int>(std::clamp<long long>(
            static_cast<long long>(start) + std::max(length, 0) / 2, INT_MIN, INT_MAX));
    };
    // The monitor holding the window's middle, or the nearest one.
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(
        display, middle(bounds.left, bounds.width), middle(bounds.top, bounds.height));
    if (monitor == nullptr) {
        monitor = gdk_display_get_primary_monitor(display);
    }
    if (monitor == nullptr) {
        return {};
    }
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
}

void SetApplicationTitle(std::string_view title) {
    g_set_application_name(std::string(title).c_str());
}

std::unique_ptr<BrowserPane> BrowserPane::Create(NativeWindowHandle parent, Events events) {
    EnsureGtk();
    return std::make_unique<GtkBrowserPane>(parent, std::move(events));
}

} // namespace Vantrel::Platform
