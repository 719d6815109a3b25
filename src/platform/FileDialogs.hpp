#pragma once

#include "platform/NativeWindowHandle.hpp"
#include "platform/SystemResult.hpp"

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
    // A name, or a full path, whose folder the dialog then opens in.
    std::string FileName;
    std::vector<FileType> FileTypes;
};

// The chosen path, nullopt when the user cancelled; the system's message
// when the dialog could not be shown.
using DialogChoice = Result<std::optional<std::string>>;

// The system's open, save and folder dialogs. What a call does not set (the
// folder last shown, for one) carries over to the next, as the system keeps
// it. Every dialog is modal over `owner`: it runs a nested loop on the UI
// thread until the user closes it.
class FileDialogs {
  public:
    static std::unique_ptr<FileDialogs> Create();
    virtual ~FileDialogs() = default;

    // The chosen file's full path.
    virtual DialogChoice OpenFile(NativeWindowHandle owner, const FileDialogOptions& options) = 0;
    virtual DialogChoice SaveFile(NativeWindowHandle owner, const FileDialogOptions& options,
                                  bool overwritePrompt) = 0;
    // An existing folder of the file system.
    virtual DialogChoice SelectFolder(NativeWindowHandle owner, const std::string& title) = 0;
};

} // namespace Vantrel::Platform
