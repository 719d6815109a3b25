/*
 * Opens paths and reveals items on the user's desktop. Open hands its arguments straight to
 * ShellOpen, while ShowItem builds a file URI, asks the file manager over the session bus and, if
 * that fails, launches the parent folder instead. A failed bus call only selects this fallback;
 * failed URI conversions and a failed launch reach the caller as errors.
 */
#include "platform/DesktopShell.hpp"

#include "platform/PrivateFiles.hpp"
#include "platform/Process.hpp"
#include "platform/gtk/GtkHandles.hpp"
#include "platform/gtk/SystemError.hpp"

#include <gio/gio.h>

namespace Vantrel::Platform {

namespace {

using Gtk::GErrorPtr;
using Gtk::GlibString;
using Gtk::GObjectPtr;

// Programs and documents through GIO; items shown by the desktop's file
// manager over D-Bus, or their folder opened where no file manager answers.
class GioDesktopShell : public DesktopShell {
  public:
    Result<void> Open(const std::string& path, const std::string& arguments,
                      NativeWindowHandle owner) override {
        return ShellOpen(path, arguments, owner);
    }

    Result<void> ShowItem(const std::string& path, NativeWindowHandle) override {
        // g_filename_to_uri accepts only absolute paths, so a relative one is resolved against the
        // current directory first.
        const GlibString absolute(g_canonicalize_filename(path.c_str(), nullptr));
        GErrorPtr error;
        const GlibString uri(g_filename_to_uri(absolute.get(), nullptr, error.put()));
        if (!uri) {
            return Gtk::SystemErrorFrom(error.get());
        }
        if (ShowInFileManager(uri.get())) {
            return {};
        }
        // For "/home/a/b.txt" this opens "/home/a", with nothing selected. The error holder is
        // still empty here, because the first conversion succeeded.
        const GlibString folder(g_path_get_dirname(absolute.get()));
        const GlibString folderUri(g_filename_to_uri(folder.get(), nullptr, error.put()));
        if (!folderUri) {
            return Gtk::SystemErrorFrom(error.get());
        }
        // A named object, so that it lives until the function returns and spans the launch below.
        const UserFileModes userModes;
        if (!g_app_info_launch_default_for_uri(folderUri.get(), nullptr, error.put())) {
            return Gtk::SystemErrorFrom(error.get());
        }
        return {};
    }

  private:
    // org.freedesktop.FileManager1.ShowItems, which file managers implement
    // to open a folder with an item selected.
    static bool ShowInFileManager(const char* uri) {
        const GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (!bus) {
            return false;
        }
        const char* uris[] = {uri, nullptr};
        // Blocks until the reply or the default timeout (-1). The call consumes the floating
        // parameters, but the reply is ours to release.
        GVariant* reply = g_dbus_connection_call_sync(
            bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply == nullptr) {
            return false;
        }
        g_variant_unref(reply);
        return true;
    }
};

} // namespace

std::unique_ptr<DesktopShell> DesktopShell::Create() {
    return std::make_unique<GioDesktopShell>();
}

} // namespace Vantrel::Platform
