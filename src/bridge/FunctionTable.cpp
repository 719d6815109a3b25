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

constexpr auto None = TArgumentForm::None;
constexpr auto Object = TArgumentForm::Object;
constexpr auto Answered = TAnswerPolicy::Answered;
constexpr auto Never = TAnswerPolicy::NeverAnswered;

// The build writes the page object's functions from these rows
// (cmake/PageObject.cmake): each row begins with the ID, the script name as
// a string literal and the argument form, and window.vtl's members and each
// namespace's functions come in the order of the rows.
constexpr std::array Functions{
    TBridgeFunction{10001, "vtl.hello", None, Answered, Hello},
    TBridgeFunction{10002, "vtl.isRuntime", None, Answered, IsRuntime},
    TBridgeFunction{20001, "vtl.dialogs.openFile", Object, Answered, DialogsOpenFile},
    TBridgeFunction{20002, "vtl.dialogs.saveFile", Object, Answered, DialogsSaveFile},
    TBridgeFunction{20003, "vtl.dialogs.selFolder", Object, Answered, DialogsSelFolder},
    TBridgeFunction{30001, "vtl.files.fileExists", Object, Answered, FilesFileExists},
    TBridgeFunction{30002, "vtl.files.deleteFile", Object, Answered, FilesDeleteFile},
    TBridgeFunction{30003, "vtl.files.writeTextFile", Object, Answered, FilesWriteTextFile},
    TBridgeFunction{30004, "vtl.files.extractFile", Object, Answered, FilesExtractFile},
    TBridgeFunction{30101, "vtl.files.readTextFile", Object, Answered, FilesReadTextFile},
    TBridgeFunction{30102, "vtl.files.readBinaryFile", Object, Answered, FilesReadBinaryFile},
    TBridgeFunction{30103, "vtl.files.copyFile", Object, Answered, FilesCopyFile},
    TBridgeFunction{30104, "vtl.files.moveFile", Object, Answered, FilesMoveFile},
    TBridgeFunction{30105, "vtl.files.getInfo", Object, Answered, FilesGetInfo},
    TBridgeFunction{40001, "vtl.folders.dirExists", Object, Answered, FoldersDirExists},
    TBridgeFunction{40002, "vtl.folders.deleteDir", Object, Answered, FoldersDeleteDir},
    TBridgeFunction{40003, "vtl.folders.getTempDir", None, Answered, FoldersGetTempDir},
    TBridgeFunction{40004, "vtl.folders.getUserDocumentsDir", None, Answered,
                    FoldersGetUserDocumentsDir},
    TBridgeFunction{40005, "vtl.folders.getUserDesktopDir", None, Answered,
                    FoldersGetUserDesktopDir},
    TBridgeFunction{40006, "vtl.folders.getAppExecutableDir", None, Answered,
                    FoldersGetAppExecutableDir},
    TBridgeFunction{40007, "vtl.folders.getAppDataDir", None, Answered, FoldersGetAppDataDir},
    TBridgeFunction{40101, "vtl.folders.list", Object, Answered, FoldersList},
    TBridgeFunction{40102, "vtl.folders.create", Object, Answered, FoldersCreate},
    TBridgeFunction{50001, "vtl.app.close", None, Never, AppClose},
    TBridgeFunction{50002, "vtl.app.inFullscreen", None, Answered, AppInFullscreen},
    TBridgeFunction{50003, "vtl.app.enterFullscreen", None, Never, AppEnterFullscreen},
    TBridgeFunction{50004, "vtl.app.exitFullscreen", None, Never, AppExitFullscreen},
    TBridgeFunction{50005, "vtl.app.getArgs", None, Answered, AppGetArgs},
    TBridgeFunction{50101, "vtl.app.getPlatform", None, Answered, AppGetPlatform},
    TBridgeFunction{60001, "vtl.window.getStyle", None, Answered, WindowGetStyle},
    TBridgeFunction{60002, "vtl.window.setStyle", Object, Answered, WindowSetStyle},
    TBridgeFunction{60003, "vtl.window.getState", None, Answered, WindowGetState},
    TBridgeFunction{60004, "vtl.window.setState", Object, Answered, WindowSetState},
    TBridgeFunction{60005, "vtl.window.getTitle", None, Answered, WindowGetTitle},
    TBridgeFunction{60006, "vtl.window.setTitle", Object, Answered, WindowSetTitle},
    TBridgeFunction{60007, "vtl.window.getZoom", None, Answered, WindowGetZoom},
    TBridgeFunction{60008, "vtl.window.setZoom", Object, Answered, WindowSetZoom},
    TBridgeFunction{60009, "vtl.window.getSize", None, Answered, WindowGetSize},
    TBridgeFunction{60010, "vtl.window.setSize", Object, Answered, WindowSetSize},
    TBridgeFunction{70001, "vtl.shell.execute", Object, Answered, ShellExecute},
    TBridgeFunction{70002, "vtl.shell.explore", Object, Answered, ShellExplore},
    TBridgeFunction{70003, "vtl.shell.command", Object, Answered, ShellCommand},
    TBridgeFunction{70004, "vtl.shell.windows", None, Answered, ShellWindows},
    TBridgeFunction{80001, "vtl.themes.getTheme", None, Answered, ThemesGetTheme},
    TBridgeFunction{80002, "vtl.themes.getThemes", None, Answered, ThemesGetThemes},
    TBridgeFunction{80003, "vtl.themes.setTheme", Object, Answered, ThemesSetTheme},
    TBridgeFunction{90001, "vtl.base64.decodeToFile", Object, Answered, Base64DecodeToFile},
    TBridgeFunction{11001, "vtl.system.logoff", None, Answered, SystemLogoff},
    TBridgeFunction{11002, "vtl.system.reboot", None, Answered, SystemReboot},
    TBridgeFunction{11003, "vtl.system.shutdown", None, Answered, SystemShutdown},
    TBridgeFunction{11004, "vtl.system.notification", Object, Answered, SystemNotification},
    TBridgeFunction{12001, "vtl.mainMenu.setItems", Object, Answered, MainMenuSetItems},
    TBridgeFunction{12002, "vtl.mainMenu.updateItem", Object, Answered, MainMenuUpdateItem},
    TBridgeFunction{13001, "vtl.registry.writeValue", Object, Answered, RegistryWriteValue},
    TBridgeFunction{13002, "vtl.registry.readValue", Object, Answered, RegistryReadValue},
    TBridgeFunction{13003, "vtl.registry.valueExist", Object, Answered, RegistryValueExist},
    TBridgeFunction{13004, "vtl.registry.deleteValue", Object, Answered, RegistryDeleteValue},
    TBridgeFunction{13005, "vtl.registry.keyExist", Object, Answered, RegistryKeyExist},
    TBridgeFunction{13006, "vtl.registry.deleteKey", Object, Answered, RegistryDeleteKey},
    TBridgeFunction{14001, "vtl.trayMenu.showIcon", None, Answered, TrayMenuShowIcon},
    TBridgeFunction{14002, "vtl.trayMenu.hideIcon", None, Answered, TrayMenuHideIcon},
    TBridgeFunction{14003, "vtl.trayMenu.setItems", Object, Answered, TrayMenuSetItems},
    TBridgeFunction{14004, "vtl.trayMenu.updateItem", Object, Answered, TrayMenuUpdateItem},
};

} // namespace

std::span<const TBridgeFunction> BridgeFunctions() {
    return Functions;
}

const TBridgeFunction* FindBridgeFunction(std::span<const TBridgeFunction> functions,
                                          std::int32_t id) {
    const auto found = std::find_if(functions.begin(), functions.end(),
                                    [id](const TBridgeFunction& f) { return f.Id == id; });
    return found == functions.end() ? nullptr : &*found;
}

} // namespace Vantrel::Bridge
