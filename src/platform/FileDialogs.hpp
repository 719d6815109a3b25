#pragma once

#include "platform/NativeWindowHandle.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Platform {

// One entry of a dialog's file-type list: "Text files" and "*.txt".
struct FileType {
    std::string Name;
    std::string Mask;
};

struct FileDialogOptions {
    std::string Title;
    std::string FileName;
    std::vector<FileType> FileTypes;
};

// The system's open, save and folder dialogs. Each is created once and kept,
// so what a call does not set (the folder last shown, for one) carries over
// to the next. Every dialog is modal over `owner`: it runs a nested loop on
// the UI thread until the user closes it.
class FileDialogs {
  public:
    static std::unique_ptr<FileDialogs> Create();
    virtual ~FileDialogs() = default;

    // The chosen file's full path; nullopt when cancelled.
    virtual std::optional<std::string> OpenFile(NativeWindowHandle owner,
                                                const FileDialogOptions& options) = 0;
    virtual std::optional<std::string>
    SaveFile(NativeWindowHandle owner, const FileDialogOptions& options, bool overwritePrompt) = 0;
    // An existing folder of the file system; nullopt when cancelled.
    virtual std::optional<std::string> SelectFolder(NativeWindowHandle owner,
                                                    const std::string& title) = 0;
};

} // namespace Vantrel::Platform
