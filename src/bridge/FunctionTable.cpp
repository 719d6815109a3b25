/*
 * Holds the table that ties each numeric ID and script name to its handler, and looks rows up by
 * ID. The table is constant and built at compile time, so it needs no registration or start-up
 * order, and views of it stay valid for the whole run. A row also says whether the page sends
 * arguments, whether it is answered and when the handler runs; the lookup returns the whole row,
 * so the caller has these facts together with the handler. Adding a function means adding a row
 * here and including the header that declares its handler.
 */
#include "bridge/FunctionTable.hpp"

#include "bridge/App.hpp"
#include "bridge/Base64.hpp"
#include "bridge/Dialogs.hpp"
#include "bridge/Files.hpp"
#include "bridge/Folders.hpp"
#include "bridge/MainMenu.hpp"
#include "bridge/Registry.hpp"
#include "bridge/Runtime.hpp"
#include "bridge/Shell.hpp"
#include "bridge/System.hpp"
#include "bridge/Themes.hpp"
#include "bridge/TrayMenu.hpp"
#include "bridge/Window.hpp"

#include <algorithm>
#include <array>

namespace Vantrel::Bridge {

namespace {

// Short names for the table's columns. Rows are filled by position in the order of
// TBridgeFunction's members: ID, script name, argument form, answer policy, handler, dispatch.
// None belongs to functions that take nothing from the page, such as vtl.folders.getTempDir.
constexpr auto None = TArgumentForm::None;
// For handlers that read named values from the call, such as `filePath`. A row marked None instead
// would send them an empty object, and their required arguments would be missing.
constexpr auto Object = TArgumentForm::Object;
constexpr auto Answered = TAnswerPolicy::Answered;
// Used by vtl.app.close and by entering and leaving fullscreen. Their handlers still return a
// TCallAnswer, because every handler has the same signature, but the page gets none of it.
constexpr auto Never = TAnswerPolicy::NeverAnswered;
// Right only for a handler that can never run a nested loop, such as the file, folder and registry
// ones. Before a handler gains a dialog or a wait, its row must change to Posted, or that loop
// would run inside the browser's event.
constexpr auto InEvent = TDispatch::InEvent;
// The choice for dialogs, menus, the shell and whatever else may show UI or wait. It is also the
// first enumerator, so a row that left out its last value would get Posted, the more careful of
// the two.
constexpr auto Posted = TDispatch::Posted;

// The build writes the page object's functions from these rows
// (cmake/PageObject.cmake): each row begins with the ID, the script name as
// a string literal and the argument form, and window.vtl's members and each
// namespace's functions come in the order of the rows.
constexpr std::array Functions{
    TBridgeFunction{10001, "vtl.hello", None, Answered, Hello, InEvent},
    TBridgeFunction{10002, "vtl.isRuntime", None, Answered, IsRuntime, InEvent},
    TBridgeFunction{20001, "vtl.dialogs.openFile", Object, Answered, DialogsOpenFile, Posted},
    TBridgeFunction{20002, "vtl.dialogs.saveFile", Object, Answered, DialogsSaveFile, Posted},
    TBridgeFunction{20003, "vtl.dialogs.selFolder", Object, Answered, DialogsSelFolder, Posted},
    TBridgeFunction{30001, "vtl.files.fileExists", Object, Answered, FilesFileExists, InEvent},
    TBridgeFunction{30002, "vtl.files.deleteFile", Object, Answered, FilesDeleteFile, InEvent},
    TBridgeFunction{30003, "vtl.files.writeTextFile", Object, Answered, FilesWriteTextFile,
                    InEvent},
    TBridgeFunction{30004, "vtl.files.extractFile", Object, Answered, FilesExtractFile, InEvent},
    TBridgeFunction{30101, "vtl.files.readTextFile", Object, Answered, FilesReadTextFile, InEvent},
    TBridgeFunction{30102, "vtl.files.readBinaryFile", Object, Answered, FilesReadBinaryFile,
                    InEvent},
    TBridgeFunction{30103, "vtl.files.copyFile", Object, Answered, FilesCopyFile, InEvent},
    TBridgeFunction{30104, "vtl.files.moveFile", Object, Answered, FilesMoveFile, InEvent},
    TBridgeFunction{30105, "vtl.files.getInfo", Object, Answered, FilesGetInfo, InEvent},
    TBridgeFunction{40001, "vtl.folders.dirExists", Object, Answered, FoldersDirExists, InEvent},
    TBridgeFunction{40002, "vtl.folders.deleteDir", Object, Answered, FoldersDeleteDir, InEvent},
    TBridgeFunction{40003, "vtl.folders.getTempDir", None, Answered, FoldersGetTempDir, InEvent},
    TBridgeFunction{40004, "vtl.folders.getUserDocumentsDir", None, Answered,
                    FoldersGetUserDocumentsDir, InEvent},
    TBridgeFunction{40005, "vtl.folders.getUserDesktopDir", None, Answered,
                    FoldersGetUserDesktopDir, InEvent},
    TBridgeFunction{40006, "vtl.folders.getAppExecutableDir", None, Answered,
                    FoldersGetAppExecutableDir, InEvent},
    TBridgeFunction{40007, "vtl.folders.getAppDataDir", None, Answered, FoldersGetAppDataDir,
                    InEvent},
    TBridgeFunction{40101, "vtl.folders.list", Object, Answered, FoldersList, InEvent},
    TBridgeFunction{40102, "vtl.folders.create", Object, Answered, FoldersCreate, InEvent},
    TBridgeFunction{50001, "vtl.app.close", None, Never, AppClose, Posted},
    TBridgeFunction{50002, "vtl.app.inFullscreen", None, Answered, AppInFullscreen, InEvent},
    TBridgeFunction{50003, "vtl.app.enterFullscreen", None, Never, AppEnterFullscreen, Posted},
    TBridgeFunction{50004, "vtl.app.exitFullscreen", None, Never, AppExitFullscreen, Posted},
    TBridgeFunction{50005, "vtl.app.getArgs", None, Answered, AppGetArgs, InEvent},
    TBridgeFunction{50101, "vtl.app.getPlatform", None, Answered, AppGetPlatform, InEvent},
    TBridgeFunction{60001, "vtl.window.getStyle", None, Answered, WindowGetStyle, InEvent},
    TBridgeFunction{60002, "vtl.window.setStyle", Object, Answered, WindowSetStyle, Posted},
    TBridgeFunction{60003, "vtl.window.getState", None, Answered, WindowGetState, InEvent},
    TBridgeFunction{60004, "vtl.window.setState", Object, Answered, WindowSetState, Posted},
    TBridgeFunction{60005, "vtl.window.getTitle", None, Answered, WindowGetTitle, InEvent},
    TBridgeFunction{60006, "vtl.window.setTitle", Object, Answered, WindowSetTitle, Posted},
    TBridgeFunction{60007, "vtl.window.getZoom", None, Answered, WindowGetZoom, InEvent},
    TBridgeFunction{60008, "vtl.window.setZoom", Object, Answered, WindowSetZoom, Posted},
    TBridgeFunction{60009, "vtl.window.getSize", None, Answered, WindowGetSize, InEvent},
    TBridgeFunction{60010, "vtl.window.setSize", Object, Answered, WindowSetSize, Posted},
    TBridgeFunction{70001, "vtl.shell.execute", Object, Answered, ShellExecute, Posted},
    TBridgeFunction{70002, "vtl.shell.explore", Object, Answered, ShellExplore, Posted},
    TBridgeFunction{70003, "vtl.shell.command", Object, Answered, ShellCommand, Posted},
    TBridgeFunction{70004, "vtl.shell.windows", None, Answered, ShellWindows, Posted},
    TBridgeFunction{80001, "vtl.themes.getTheme", None, Answered, ThemesGetTheme, InEvent},
    TBridgeFunction{80002, "vtl.themes.getThemes", None, Answered, ThemesGetThemes, InEvent},
    TBridgeFunction{80003, "vtl.themes.setTheme", Object, Answered, ThemesSetTheme, Posted},
    TBridgeFunction{90001, "vtl.base64.decodeToFile", Object, Answered, Base64DecodeToFile,
                    InEvent},
    TBridgeFunction{11001, "vtl.system.logoff", None, Answered, SystemLogoff, Posted},
    TBridgeFunction{11002, "vtl.system.reboot", None, Answered, SystemReboot, Posted},
    TBridgeFunction{11003, "vtl.system.shutdown", None, Answered, SystemShutdown, Posted},
    TBridgeFunction{11004, "vtl.system.notification", Object, Answered, SystemNotification, Posted},
    TBridgeFunction{12001, "vtl.mainMenu.setItems", Object, Answered, MainMenuSetItems, Posted},
    TBridgeFunction{12002, "vtl.mainMenu.updateItem", Object, Answered, MainMenuUpdateItem, Posted},
    TBridgeFunction{13001, "vtl.registry.writeValue", Object, Answered, RegistryWriteValue,
                    InEvent},
    TBridgeFunction{13002, "vtl.registry.readValue", Object, Answered, RegistryReadValue, InEvent},
    TBridgeFunction{13003, "vtl.registry.valueExist", Object, Answered, RegistryValueExist,
                    InEvent},
    TBridgeFunction{13004, "vtl.registry.deleteValue", Object, Answered, RegistryDeleteValue,
                    InEvent},
    TBridgeFunction{13005, "vtl.registry.keyExist", Object, Answered, RegistryKeyExist, InEvent},
    TBridgeFunction{13006, "vtl.registry.deleteKey", Object, Answered, RegistryDeleteKey, InEvent},
    TBridgeFunction{14001, "vtl.trayMenu.showIcon", None, Answered, TrayMenuShowIcon, Posted},
    TBridgeFunction{14002, "vtl.trayMenu.hideIcon", None, Answered, TrayMenuHideIcon, Posted},
    TBridgeFunction{14003, "vtl.trayMenu.setItems", Object, Answered, TrayMenuSetItems, Posted},
    TBridgeFunction{14004, "vtl.trayMenu.updateItem", Object, Answered, TrayMenuUpdateItem, Posted},
};

} // namespace

// The span refers to the constant table and copies nothing. Its length follows the number of rows,
// which std::array deduces, so a new row needs no count changed.
std::span<const TBridgeFunction> BridgeFunctions() {
    return Functions;
}

// Takes the rows as a parameter, so it works on any table, not just the one above. The pointer it
// returns leads into the caller's rows: it is not owned and is valid as long as they are.
const TBridgeFunction* FindBridgeFunction(std::span<const TBridgeFunction> functions,
                                          std::int32_t id) {
    // Searches from front to back because the rows are not sorted by ID: 90001 is followed by
    // 11001, so a binary search would miss rows. For 30001 it passes the five rows before it and
    // stops at the sixth. If two rows had the same ID, the first would win and the second could
    // not be reached, so a new ID must be unused.
    const auto found = std::find_if(functions.begin(), functions.end(),
                                    [id](const TBridgeFunction& f) { return f.Id == id; });
    // An unknown ID, or an empty span, leaves `found` at the end, which must not be dereferenced.
    // Callers get nullptr and have to test for it before they use the handler.
    return found == functions.end() ? nullptr : &*found;
}

} // namespace Vantrel::Bridge
