/*
 * Asks the user where each download should go, then lets WebKit write the file or writes it here.
 * OnDownloadStarted chooses: an address that SchemeAddress::FromEngine leaves unchanged stays with
 * WebKit and goes on to OnDecideDestination, while a translated one is cancelled and handed to
 * SaveAppFile as a posted task. Both paths meet in AskDestination.
 */
#include "engine/webkitgtk/Downloads.hpp"

#include "engine/webkitgtk/Browser.hpp"
#include "engine/webkitgtk/SchemeAddress.hpp"
#include "engine/webkitgtk/WebResources.hpp"
#include "platform/UiThread.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <array>
#include <memory>
#include <string>

namespace Vantrel::Engine::WebKitGtk::Downloads {

namespace {

using Platform::Gtk::GErrorPtr;
using Platform::Gtk::GlibString;

// Running the dialog spins a nested main loop, in which another download can start. This flag
// makes that second question return empty at once.
bool questionOpen = false;

// The file the user chose to save `suggestedName` as, or empty when the
// user declined or another download is being asked about.
std::string AskDestination(WebKitWebView* view, const std::string& suggestedName) {
    if (questionOpen) {
        return {};
    }
    questionOpen = true;
    GtkWidget* toplevel = view != nullptr ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
    // gtk_widget_get_toplevel returns the topmost ancestor even if that is no window, so it is
    // checked before the cast.
    GtkWindow* owner =
        toplevel != nullptr && gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    const GObjectPtr<GtkFileChooserNative> dialog(gtk_file_chooser_native_new(
        "Save File", owner, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel"));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog.get()), TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    gtk_file_chooser_set_current_folder(chooser,
                                        downloads != nullptr ? downloads : g_get_home_dir());
    gtk_file_chooser_set_current_name(chooser,
                                      suggestedName.empty() ? "download" : suggestedName.c_str());
    std::string path;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog.get())) == GTK_RESPONSE_ACCEPT) {
        const GlibString chosen(gtk_file_chooser_get_filename(chooser));
        if (chosen) {
            path = chosen.get();
        }
    }
    questionOpen = false;
    return path;
}

// The name an app file's address proposes: its last part, unescaped.
std::string SuggestedName(const std::string& address) {
    // "docs/My%20File.pdf?v=2" loses its query, then its folder, and becomes "My File.pdf".
    // Without a slash, npos + 1 is 0 and the whole text stays. A name with a bad escape is kept as
    // it was.
    std::string path = address.substr(0, address.find_first_of("?#"));
    path = path.substr(path.find_last_of('/') + 1);
    const GlibString unescaped(g_uri_unescape_string(path.c_str(), nullptr));
    return unescaped ? unescaped.get() : path;
}

// Writes `content` to `path` whole, or leaves what was there: GIO writes
// beside it and moves the new file over the old one only once it is closed.
bool WriteContent(IStream* content, const std::string& path) {
    const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    const GObjectPtr<GCancellable> abandon(g_cancellable_new());
    const GObjectPtr<GFileOutputStream> output(g_file_replace(
        file.get(), nullptr, FALSE, G_FILE_CREATE_REPLACE_DESTINATION, nullptr, nullptr));
    if (!output) {
        return false;
    }
    GOutputStream* stream = G_OUTPUT_STREAM(output.get());
    std::array<char, 64 * 1024> buffer{};
    bool whole = true;
    for (;;) {
        ULONG read = 0;
        if (FAILED(content->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read))) {
            whole = false;
            break;
        }
        if (read == 0) {
            break;
        }
        if (!g_output_stream_write_all(stream, buffer.data(), read, nullptr, nullptr, nullptr)) {
            whole = false;
            break;
        }
    }
    if (!whole) {
        // A cancelled close abandons the new file and keeps the old one.
        g_cancellable_cancel(abandon.get());
    }
    // The close stands first so that it runs after a failed copy too, where the cancelled
    // `abandon` discards the new file. It can also fail by itself, and then nothing counts as
    // saved.
    return g_output_stream_close(stream, abandon.get(), nullptr) && whole;
}

void SaveAppFile(const ComPtr<Browser>& browser, WebKitWebView* view, const std::string& address) {
    const std::string path = AskDestination(view, SuggestedName(address));
    // The browser may have been closed while the dialog was running its loop.
    if (path.empty() || !browser->IsOpen()) {
        return;
    }
    // Requested only once a path is chosen, so a declined question costs the page handlers
    // nothing.
    const ComPtr<WebResourceResponse> response = browser->AnswerResourceRequest(address, "GET", {});
    if (!response || response->StatusCode() != 200 || !response->RewoundContentSize()) {
        g_warning("%s could not be read for saving", address.c_str());
        return;
    }
    if (!WriteContent(response->Content().Get(), path)) {
        g_warning("%s could not be saved as %s", address.c_str(), path.c_str());
    }
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer) {
    const std::string path =
        AskDestination(webkit_download_get_web_view(download), suggestedName ? suggestedName : "");
    if (path.empty()) {
        // TRUE goes with the cancel, so WebKit does not pick a destination of its own.
        webkit_download_cancel(download);
        return TRUE;
    }
    const GlibString uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
    if (!uri) {
        webkit_download_cancel(download);
        return TRUE;
    }
    // The user has already agreed to replace a file of that name.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri.get());
    return TRUE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    Browser* browser = Browser::FromWebView(view);
    const char* rawUri = webkit_uri_request_get_uri(webkit_download_get_request(download));
    const std::string uri = rawUri != nullptr ? rawUri : "";
    if (browser == nullptr || !browser->IsOpen()) {
        webkit_download_cancel(download);
        return;
    }
    const std::string address = SchemeAddress::FromEngine(uri);
    // Equality is the test for an ordinary address: nothing was translated, so WebKit can fetch it
    // itself.
    if (address == uri) {
        g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
        return;
    }
    webkit_download_cancel(download);
    // The question runs a loop of its own, which is not for inside
    // WebKit's signal.
    auto keptView = std::make_shared<GObjectPtr<WebKitWebView>>(ShareObject(view));
    Platform::UiThread::Post([browser = ComPtr<Browser>(browser), keptView, address] {
        // The browser can close between posting and running.
        if (browser->IsOpen()) {
            SaveAppFile(browser, keptView->get(), address);
        }
    });
}

} // namespace

// Call it once per context: a second call would connect a second handler, and each download would
// be handled twice.
void Watch(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

} // namespace Vantrel::Engine::WebKitGtk::Downloads
