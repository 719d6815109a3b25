/*
 * Shows a small undecorated GTK window that plays an activity indicator on a plain background. The
 * constructor builds the widget and connects its signals, Show starts a timer, each tick queues a
 * redraw, and Draw picks the frame by the time since construction. Signals and timer share one
 * heap-held Window by raw pointer, so it must outlive both. When GTK cannot start, the widget
 * stays null, Show does nothing and IsVisible is false.
 */
#include "platform/ProgressWindow.hpp"

#include "platform/ActivityIndicator.hpp"
#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/GtkStartup.hpp"

#include <gtk/gtk.h>

#include <array>
#include <cmath>

namespace Vantrel::Platform {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Colors keep red in the lowest byte: 0xD77800 gives red 0x00, green 0x78 and blue 0xD7.
void SetSourceColor(cairo_t* cairo, std::uint32_t color, double opacity) {
    cairo_set_source_rgba(cairo, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                          ((color >> 16) & 0xFF) / 255.0, opacity);
}

// Cairo's angles start at three o'clock; the indicator's at twelve.
double CairoAngle(double degrees) {
    return (degrees - 90) * Pi / 180;
}

void DrawShape(cairo_t* cairo, const IndicatorShape& shape) {
    const double x = IndicatorLeft + shape.centerX, y = IndicatorTop + shape.centerY;
    if (shape.kind == IndicatorShape::Kind::Dot) {
        cairo_arc(cairo, x, y, shape.outerRadius, 0, 2 * Pi);
    } else {
        // A ring segment is traced out along the outer arc and back along the inner one. Start 0
        // with sweep 90 becomes -90 to 0 degrees for Cairo, the quarter from twelve to three
        // o'clock.
        const double start = CairoAngle(shape.startAngle);
        const double end = CairoAngle(shape.startAngle + shape.sweepAngle);
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, x, y, shape.outerRadius, start, end);
        cairo_arc_negative(cairo, x, y, shape.innerRadius, end, start);
        cairo_close_path(cairo);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    }
    cairo_fill(cairo);
}

} // namespace

struct ProgressWindow::Window {
    ProgressWindowOptions options;
    GtkWidget* widget = nullptr;
    gint64 startTime = 0;
    guint timer = 0;

    static gboolean Draw(GtkWidget*, cairo_t* cairo, gpointer data) {
        auto* self = static_cast<Window*>(data);
        SetSourceColor(cairo, self->options.backgroundColor, 1);
        cairo_paint(cairo);
        // Microseconds become milliseconds. Reading the clock instead of counting ticks keeps the
        // speed right when ticks come late.
        const auto elapsed =
            static_cast<unsigned>((g_get_monotonic_time() - self->startTime) / 1000);
        const std::uint32_t color =
            self->options.indicatorColor == ActivityIndicatorColor::White ? 0xFFFFFF : 0;
        for (const IndicatorShape& shape :
             IndicatorFrame(self->options.indicatorType, IndicatorSize, elapsed)) {
            SetSourceColor(cairo, color, shape.opacity);
            DrawShape(cairo, shape);
        }
        return TRUE;
    }

    static gboolean Tick(gpointer data) {
        gtk_widget_queue_draw(static_cast<Window*>(data)->widget);
        return G_SOURCE_CONTINUE;
    }

    // TRUE stops GTK's default handler, which would destroy the widget while this object still
    // points to it.
    static gboolean RefuseClose(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

    // The GDK window that takes the cursor exists only once the widget is realized, so this cannot
    // be done in the constructor.
    static void Realized(GtkWidget* widget, gpointer) {
        GdkDisplay* display = gtk_widget_get_display(widget);
        const Gtk::GObjectPtr<GdkCursor> busy(gdk_cursor_new_from_name(display, "progress"));
        if (busy) {
            gdk_window_set_cursor(gtk_widget_get_window(widget), busy.get());
        }
    }
};

ProgressWindow::ProgressWindow(const ProgressWindowOptions& options)
    : window_(std::make_unique<Window>()) {
    window_->options = options;
    window_->startTime = g_get_monotonic_time();
    if (!Gtk::EnsureGtkInitialized()) {
        return;
    }
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    window_->widget = widget;
    gtk_window_set_title(GTK_WINDOW(widget), "EdgeInstallerForm");
    gtk_window_set_decorated(GTK_WINDOW(widget), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(widget), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(widget), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(widget), GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
    gtk_window_set_position(GTK_WINDOW(widget), GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(GTK_WINDOW(widget), ClientSize, ClientSize);
    // A window that is not resizable takes its size from the request, not from the default size.
    gtk_widget_set_size_request(widget, ClientSize, ClientSize);
    // Leaves the background to Draw, which has to paint it before the shapes.
    gtk_widget_set_app_paintable(widget, TRUE);
    g_signal_connect(widget, "draw", G_CALLBACK(Window::Draw), window_.get());
    g_signal_connect(widget, "delete-event", G_CALLBACK(Window::RefuseClose), nullptr);
    g_signal_connect(widget, "realize", G_CALLBACK(Window::Realized), nullptr);
}

ProgressWindow::~ProgressWindow() {
    // The timer goes first, so that no tick can reach the destroyed widget or the freed Window.
    if (window_->timer != 0) {
        g_source_remove(window_->timer);
    }
    if (window_->widget != nullptr) {
        gtk_widget_destroy(window_->widget);
    }
}

void ProgressWindow::Show() {
    if (window_->widget == nullptr) {
        return;
    }
    gtk_widget_show_all(window_->widget);
    // Showing again must not add a second timer: its id would replace the first, which the
    // destructor could then no longer remove.
    if (window_->timer == 0) {
        window_->timer = g_timeout_add(IndicatorFrameMilliseconds, Window::Tick, window_.get());
    }
}

bool ProgressWindow::IsVisible() const {
    return window_->widget != nullptr && gtk_widget_get_visible(window_->widget);
}

NativeWindowHandle ProgressWindow::Handle() const {
    return window_->widget;
}

std::uint32_t ResolveColor(std::int32_t colorValue) {
    // The system colours of a standard Windows 10 desktop, by index, so that
    // settings written for Windows look the same here.
    static constexpr std::array<std::uint32_t, 31> systemColors = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
        0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
        0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
        0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0};
    const auto value = static_cast<std::uint32_t>(colorValue);
    // A top byte of 0xFF marks a system color, with its index in the lowest byte: -16777211 is
    // 0xFF000005, so entry 5, white. An index past the table gives black.
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const std::uint32_t index = value & 0xFF;
        return index < systemColors.size() ? systemColors[index] : 0;
    }
    return value & 0xFFFFFF;
}

} // namespace Vantrel::Platform
