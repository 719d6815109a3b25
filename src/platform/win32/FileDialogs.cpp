#include "platform/FileDialogs.hpp"

#include "platform/win32/WideText.hpp"
#include "platform/win32/Win32Handles.hpp"

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <filesystem>
#include <vector>

namespace Vantrel::Platform {

namespace {

using Win32::ComInterface;
using Win32::TaskMemoryString;

SystemError DialogError(HRESULT result) {
    SetLastError(static_cast<DWORD>(result));
    return LastSystemError();
}

// The common item dialogs. Each call takes a dialog of its own: the system
// lets a dialog's file types be set only once, and it keeps the folder last
// used per application itself.
class CommonItemDialogs : public FileDialogs {
  public:
    DialogChoice OpenFile(NativeWindowHandle owner, const FileDialogOptions& options) override {
        return Show(CLSID_FileOpenDialog, owner, options.Title, &options, 0);
    }

    DialogChoice SaveFile(NativeWindowHandle owner, const FileDialogOptions& options,
                          bool overwritePrompt) override {
        return Show(CLSID_FileSaveDialog, owner, options.Title, &options,
                    overwritePrompt ? FILEOPENDIALOGOPTIONS{FOS_OVERWRITEPROMPT} : 0);
    }

    DialogChoice SelectFolder(NativeWindowHandle owner, const std::string& title) override {
        return Show(CLSID_FileOpenDialog, owner, title, nullptr,
                    FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    }

  private:
    static DialogChoice Show(const CLSID& kind, NativeWindowHandle owner, const std::string& title,
                             const FileDialogOptions* options, FILEOPENDIALOGOPTIONS extra) {
        ComInterface<IFileDialog> dialog;
        HRESULT result = CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                          reinterpret_cast<void**>(dialog.put()));
        if (FAILED(result)) {
            return DialogError(result);
        }
        FILEOPENDIALOGOPTIONS flags = 0;
        dialog.get()->GetOptions(&flags);
        // The save dialog asks before replacing a file by default; here only
        // when the caller wants it.
        flags &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT);
        dialog.get()->SetOptions(flags | extra);
        dialog.get()->SetTitle(Win32::Widen(title).c_str());
        if (options != nullptr) {
            // A full path proposes its folder and its name, as on Linux.
            const std::filesystem::path proposed(Win32::Widen(options->FileName));
            ComInterface<IShellItem> folder;
            if (proposed.is_absolute() && proposed.has_filename() &&
                SUCCEEDED(SHCreateItemFromParsingName(proposed.parent_path().c_str(), nullptr,
                                                      IID_IShellItem,
                                                      reinterpret_cast<void**>(folder.put())))) {
                dialog.get()->SetFolder(folder.get());
                dialog.get()->SetFileName(proposed.filename().c_str());
            } else {
                dialog.get()->SetFileName(proposed.c_str());
            }
            std::vector<std::wstring> texts;
            for (const FileType& type : options->FileTypes) {
                texts.push_back(Win32::Widen(type.Name));
                texts.push_back(Win32::Widen(type.Mask));
            }
            std::vector<COMDLG_FILTERSPEC> specs;
            for (std::size_t i = 0; i < texts.size(); i += 2) {
                specs.push_back({texts[i].c_str(), texts[i + 1].c_str()});
            }
            if (!specs.empty()) {
                dialog.get()->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
            }
        }
        // Modal over the window `owner` belongs to, also when it is a part
        // of one (a browser area).
        HWND window = static_cast<HWND>(owner);
        result = dialog.get()->Show(window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr);
        if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
            return std::optional<std::string>();
        }
        if (FAILED(result)) {
            return DialogError(result);
        }
        ComInterface<IShellItem> item;
        result = dialog.get()->GetResult(item.put());
        if (FAILED(result)) {
            return DialogError(result);
        }
        TaskMemoryString path;
        result = item.get()->GetDisplayName(SIGDN_FILESYSPATH, path.put());
        if (FAILED(result)) {
            return DialogError(result);
        }
        return std::optional<std::string>(Win32::Narrow(path.get()));
    }

    // The dialogs are COM objects of the calling thread's apartment.
    Win32::ComScope com_;
};

} // namespace

std::unique_ptr<FileDialogs> FileDialogs::Create() {
    return std::make_unique<CommonItemDialogs>();
}

} // namespace Vantrel::Platform
