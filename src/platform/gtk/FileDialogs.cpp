#include "platform/FileDialogs.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <gtk/gtk.h>

namespace Vantrel::Platform {

namespace {

using Gtk::GlibString;
using Gtk::GObjectPtr;

// The toolkit's file chooser, which is the desktop portal's where the
// desktop offers one. Each kind is created on first use and kept, so the
// folder a user went to is where the next call starts.
class GtkFileDialogs : public FileDialogs {
  public:
    DialogChoice OpenFile(NativeWindowHandle owner, const FileDialogOptions& options) override {
        GtkFileChooserNative* dialog =
            Dialog(open_, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", options.Title);
        if (dialog == nullptr) {
            return AlreadyOpen();
        }
        SetFileTypes(dialog, options.FileTypes);
        // The open chooser has no name field; a full path selects its file.
        if (g_path_is_absolute(options.FileName.c_str())) {
            gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(dialog), options.FileName.c_str());
        }
        return Run(dialog, owner);
    }

    DialogChoice SaveFile(NativeWindowHandle owner, const FileDialogOptions& options,
                          bool overwritePrompt) override {
        GtkFileChooserNative* dialog =
            Dialog(save_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", options.Title);
        if (dialog == nullptr) {
            return AlreadyOpen();
        }
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        SetFileTypes(dialog, options.FileTypes);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, overwritePrompt);
        if (g_path_is_absolute(options.FileName.c_str())) {
            const GlibString folder(g_path_get_dirname(options.FileName.c_str()));
            const GlibString name(g_path_get_basename(options.FileName.c_str()));
            gtk_file_chooser_set_current_folder(chooser, folder.get());
            gtk_file_chooser_set_current_name(chooser, name.get());
        } else {
            gtk_file_chooser_set_current_name(chooser, options.FileName.c_str());
        }
        return Run(dialog, owner);
    }

    DialogChoice SelectFolder(NativeWindowHandle owner, const std::string& title) override {
        GtkFileChooserNative* dialog =
            Dialog(folder_, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select", title);
        if (dialog == nullptr) {
            return AlreadyOpen();
        }
        return Run(dialog, owner);
    }

  private:
    // The dialog of the kind, titled; nullptr while it is still open for an
    // earlier call (one made from inside its nested loop).
    static GtkFileChooserNative* Dialog(GObjectPtr<GtkFileChooserNative>& dialog,
                                        GtkFileChooserAction action, const char* acceptLabel,
                                        const std::string& title) {
        if (dialog && gtk_native_dialog_get_visible(GTK_NATIVE_DIALOG(dialog.get()))) {
            return nullptr;
        }
        if (!dialog) {
            dialog.reset(gtk_file_chooser_native_new(title.c_str(), nullptr, action, acceptLabel,
                                                     "_Cancel"));
            GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
            // Only what the file system can open: pages get paths, not URIs.
            gtk_file_chooser_set_local_only(chooser, TRUE);
            // A folder to start in, as the system dialogs of Windows have;
            // the toolkit's list of recent files cannot select a folder.
            gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
        }
        gtk_native_dialog_set_title(GTK_NATIVE_DIALOG(dialog.get()), title.c_str());
        return dialog.get();
    }

    static DialogChoice AlreadyOpen() { return SystemError{"The dialog is already open"}; }

    static void SetFileTypes(GtkFileChooserNative* dialog, const std::vector<FileType>& types) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        GSList* old = gtk_file_chooser_list_filters(chooser);
        for (GSList* item = old; item != nullptr; item = item->next) {
            gtk_file_chooser_remove_filter(chooser, GTK_FILE_FILTER(item->data));
        }
        g_slist_free(old);
        for (const FileType& type : types) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, type.Name.c_str());
            // "*.*" is every file on Windows, where names need no dot.
            gtk_file_filter_add_pattern(filter, type.Mask == "*.*" ? "*" : type.Mask.c_str());
            gtk_file_chooser_add_filter(chooser, filter);
        }
    }

    static DialogChoice Run(GtkFileChooserNative* dialog, NativeWindowHandle owner) {
        GtkNativeDialog* native = GTK_NATIVE_DIALOG(dialog);
        gtk_native_dialog_set_transient_for(native, owner != nullptr ? GTK_WINDOW(owner) : nullptr);
        gtk_native_dialog_set_modal(native, TRUE);
        const gint response = gtk_native_dialog_run(native);
        // The owner may close while the dialog is up; the dialog must not
        // keep pointing at it.
        gtk_native_dialog_set_transient_for(native, nullptr);
        if (response != GTK_RESPONSE_ACCEPT) {
            return std::optional<std::string>();
        }
        const GlibString path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
        if (!path) {
            return std::optional<std::string>();
        }
        return std::optional<std::string>(path.get());
    }

    GObjectPtr<GtkFileChooserNative> open_;
    GObjectPtr<GtkFileChooserNative> save_;
    GObjectPtr<GtkFileChooserNative> folder_;
};

} // namespace

std::unique_ptr<FileDialogs> FileDialogs::Create() {
    return std::make_unique<GtkFileDialogs>();
}

} // namespace Vantrel::Platform
