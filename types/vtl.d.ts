// Type declarations for window.vtl, the native services a Vantrel app's pages
// can call. Each function posts one call to the runtime and returns a promise
// that the runtime's answer settles; a rejected promise carries the failure
// text as a string. The number after @functionId is the ID the call posts.
//
// Paths and folders follow the platform: on Windows "C:\dir\file" and folders
// ending in "\"; on Linux "/dir/file" and folders ending in "/". A relative
// path in the files, folders and Base64 functions is taken below the folder of
// the running executable; on Linux a "\" in such a path is read as "/", so a
// page written for Windows works there too.

declare namespace Vtl {
    /** A member of an argument object that the runtime reads as text: a number is read as its decimal text. */
    type NumericText = number | string;

    /**
     * A flag the runtime reads as a Boolean: true or false, a number (zero is
     * false) or the words "true" and "false".
     */
    type Flag = boolean | number | 'true' | 'false';

    // ----- dialogs -------------------------------------------------------

    interface OpenFileArgs {
        /** The file name the dialog starts with. */
        fileName?: string;
        /** The dialog's caption. Default "Open file" (openFile) or "Save file" (saveFile). */
        title?: string;
        /**
         * The file types offered, as "name|mask" entries separated by ";", for
         * example "Text files|*.txt;All files|*.*". One entry holds one mask; an
         * entry that is not exactly a name and a mask is skipped.
         */
        fileTypes?: string;
    }

    interface SaveFileArgs extends OpenFileArgs {
        /** Ask before replacing an existing file. Default false. */
        overwritePrompt?: Flag;
    }

    interface SelFolderArgs {
        /** The dialog's caption. Default "Save file". */
        title?: string;
    }

    interface Dialogs {
        /**
         * Shows the system's open-file dialog, modal over the window.
         * @returns the chosen file's full path, or "" when the user cancels.
         * @remarks Linux: GTK's file chooser; a mask "*.*" offers every file.
         * @functionId 20001
         */
        openFile(args: OpenFileArgs): Promise<string>;
        /**
         * Shows the system's save-file dialog, modal over the window.
         * @returns the chosen file's full path, or "" when the user cancels.
         * @remarks Linux: GTK's file chooser.
         * @functionId 20002
         */
        saveFile(args: SaveFileArgs): Promise<string>;
        /**
         * Shows a dialog that picks an existing folder.
         * @returns the chosen folder ending in the path separator, or "" when the user cancels.
         * @remarks Linux: GTK's folder chooser; the folder ends in "/".
         * @functionId 20003
         */
        selFolder(args: SelFolderArgs): Promise<string>;
    }

    // ----- files ---------------------------------------------------------

    interface FilePathArgs {
        /** Absolute, or relative to the executable's folder. Required. */
        filePath: string;
    }

    interface WriteTextFileArgs extends FilePathArgs {
        /** The text to write; it ends at its first NUL character. Default "". */
        contents?: string;
        /** Start the file with the UTF-8 byte-order mark. Default true. */
        bom?: Flag;
        /**
         * How lines end: "crlf" (the default) and "lf" end every line, the last
         * one too, with CR LF or LF, whatever ended it in `contents`; "keep"
         * writes `contents` as it is.
         */
        lineEnding?: 'crlf' | 'lf' | 'keep';
    }

    interface ExtractFileArgs {
        /**
         * The app file to copy out of the packaged archive, starting with "/"
         * (for example "/data/list.json"). Required.
         */
        sourceFile: string;
        /** Where to write it; its folder must exist. Required. */
        targetFile: string;
    }

    /** "utf-8" (a byte-order mark is dropped), "utf-16" (either byte order, by its mark; little endian without one) or "ansi" (the system's code page on Windows, UTF-8 on Linux). */
    type TextEncoding = 'utf-8' | 'utf-16' | 'ansi';

    interface ReadTextFileArgs extends FilePathArgs {
        /** How the file's bytes are read. Default "utf-8". */
        encoding?: TextEncoding;
    }

    interface FileTransferArgs {
        /** The file to copy or move: absolute, or relative to the executable's folder. Required. */
        source: string;
        /** Where it goes, the same way; its folder must exist. Required. */
        target: string;
        /** Replace a file already at `target`. Default false: the call then rejects. */
        overwrite?: Flag;
    }

    /** A file or folder; links are followed. */
    interface FileInfo {
        isFolder: boolean;
        /** In bytes; 0 for a folder. */
        size: number;
        /** When it was last written, as an ISO 8601 time in UTC ("2024-05-01T09:30:00Z"); null when the system gives none. */
        modified: string | null;
    }

    interface PathInfo extends FileInfo {
        /** False when nothing is at the path; the other members are then false, 0 and null. */
        exists: boolean;
    }

    interface FolderItem extends FileInfo {
        /** The item's name, without its folder. */
        name: string;
    }

    interface Files {
        /**
         * Tells whether a file (not a folder) exists, following a symbolic link.
         * Rejects with "Missing filePath".
         * @functionId 30001
         */
        fileExists(args: FilePathArgs): Promise<boolean>;
        /**
         * Deletes a file; false when the system refuses or the path is a folder.
         * Rejects with "Missing filePath".
         * @functionId 30002
         */
        deleteFile(args: FilePathArgs): Promise<boolean>;
        /**
         * Writes the text as UTF-8, by default with a byte-order mark and every
         * line ended by CR LF, replacing the file and creating missing folders.
         * Rejects with "Missing filePath", an unknown `lineEnding`, or the
         * system's message.
         * @functionId 30003
         */
        writeTextFile(args: WriteTextFileArgs): Promise<boolean>;
        /**
         * Copies a file of the app out of the packaged archive.
         * Rejects with "Missing sourceFile", "Missing targetFile", "File not
         * found" (no target is created then) or the system's message.
         * @functionId 30004
         */
        extractFile(args: ExtractFileArgs): Promise<boolean>;
        /**
         * The file's text. Bytes that are no character in the encoding become
         * U+FFFD; reading never fails for them. Rejects with "Missing filePath",
         * an unknown encoding, or "Cannot read file …" with the reason: the
         * system's message, a folder, or a file larger than 256 MB.
         * @functionId 30101
         */
        readTextFile(args: ReadTextFileArgs): Promise<string>;
        /**
         * The file's bytes as Base64 text, as `vtl.base64.decodeToFile` takes
         * them. Rejects as `readTextFile` does.
         * @functionId 30102
         */
        readBinaryFile(args: FilePathArgs): Promise<string>;
        /**
         * Copies a file. A file at the target is replaced whole or not at all:
         * a failure leaves it as it was. Rejects with "Missing source", "Missing
         * target", or "Cannot copy …" with the reason (the system's message, a
         * folder, or "The target exists." without `overwrite`).
         * @functionId 30103
         */
        copyFile(args: FileTransferArgs): Promise<boolean>;
        /**
         * Moves a file: a rename where the system can, else a copy as
         * `copyFile` makes it and the source deleted. Rejects as `copyFile`
         * does, with "Cannot move …".
         * @functionId 30104
         */
        moveFile(args: FileTransferArgs): Promise<boolean>;
        /**
         * What is at the path; a missing file is no error.
         * Rejects with "Missing filePath".
         * @functionId 30105
         */
        getInfo(args: FilePathArgs): Promise<PathInfo>;
    }

    // ----- folders -------------------------------------------------------

    interface DirPathArgs {
        /** Absolute, or relative to the executable's folder. Required. */
        dirPath: string;
    }

    interface Folders {
        /**
         * Tells whether a folder exists, following a symbolic link.
         * Rejects with "Missing dirPath".
         * @functionId 40001
         */
        dirExists(args: DirPathArgs): Promise<boolean>;
        /**
         * Deletes a folder with everything in it, without the recycle bin.
         * Rejects with "Missing dirPath".
         * @functionId 40002
         */
        deleteDir(args: DirPathArgs): Promise<boolean>;
        /**
         * The user's temporary-files folder, ending in the path separator.
         * @functionId 40003
         */
        getTempDir(): Promise<string>;
        /**
         * The user's documents folder, ending in the path separator.
         * @remarks Linux: the XDG documents folder, else the home folder.
         * @functionId 40004
         */
        getUserDocumentsDir(): Promise<string>;
        /**
         * The user's desktop folder, ending in the path separator.
         * @remarks Linux: the XDG desktop folder, else the home folder.
         * @functionId 40005
         */
        getUserDesktopDir(): Promise<string>;
        /**
         * The folder of the running executable, ending in the path separator.
         * @functionId 40006
         */
        getAppExecutableDir(): Promise<string>;
        /**
         * The user's roaming application-data folder, ending in the path separator.
         * @remarks Linux: the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config/).
         * @functionId 40007
         */
        getAppDataDir(): Promise<string>;
        /**
         * The items directly in the folder, sorted by name; "." and ".." are
         * left out. Rejects with "Missing dirPath" or "Cannot list folder …"
         * with the system's message.
         * @functionId 40101
         */
        list(args: DirPathArgs): Promise<FolderItem[]>;
        /**
         * Creates the folder and its missing parents; true once it is there,
         * also when it was already. Rejects with "Missing dirPath" or "Cannot
         * create folder …" with the reason.
         * @functionId 40102
         */
        create(args: DirPathArgs): Promise<boolean>;
    }

    // ----- app -----------------------------------------------------------

    interface App {
        /**
         * Closes the main window and ends the app; the promise never settles.
         * The default `vtl.events.onCloseQuery` calls it.
         * @functionId 50001
         */
        close(): Promise<never>;
        /**
         * Whether the app put its window in full screen (through the window
         * settings at start or `enterFullscreen`).
         * @functionId 50002
         */
        inFullscreen(): Promise<boolean>;
        /**
         * Removes the window's border and maximizes it; does nothing when
         * already in full screen. The promise never settles.
         * @functionId 50003
         */
        enterFullscreen(): Promise<never>;
        /**
         * Returns to the normal window state with the configured border; does
         * nothing when not in full screen. The promise never settles.
         * @functionId 50004
         */
        exitFullscreen(): Promise<never>;
        /**
         * The executable's full path, then each command-line argument.
         * @functionId 50005
         */
        getArgs(): Promise<string[]>;
        /**
         * The system the app runs on and the runtime's version (as `vtl.hello`).
         * @functionId 50101
         */
        getPlatform(): Promise<PlatformInfo>;
    }

    interface PlatformInfo {
        os: 'windows' | 'linux';
        arch: 'x64' | 'x86';
        version: string;
    }

    // ----- window --------------------------------------------------------

    /** "ontop" keeps the window above others. */
    type WindowStyle = 'normal' | 'ontop';
    type WindowState = 'normal' | 'minimized' | 'maximized';

    interface SetStyleArgs {
        /** Exactly "ontop" keeps the window on top; anything else makes it normal. Default "normal". */
        style?: WindowStyle;
    }

    interface SetStateArgs {
        /** Compared exactly; any other text changes nothing. Default "normal". */
        state?: WindowState;
    }

    interface SetTitleArgs {
        /** The new caption. Default "" (an empty caption). */
        title?: string;
    }

    interface SetZoomArgs {
        /** The zoom factor, 1 for 100 %, with "." as decimal separator. Required. */
        factor: NumericText;
    }

    /** The outer window in screen pixels. */
    interface WindowSize {
        top: number;
        left: number;
        width: number;
        height: number;
    }

    /**
     * Each member defaults to the current value; text is read up to its first
     * non-digit ("300px" is 300, "12.7" is 12, "abc" is 0, "0x10" is 16).
     */
    type SetSizeArgs = { [K in keyof WindowSize]?: NumericText };

    interface Window {
        /**
         * Whether the window stays on top of others.
         * @functionId 60001
         */
        getStyle(): Promise<WindowStyle>;
        /**
         * Keeps the window on top of others, or not.
         * @remarks Linux: the window manager's keep-above state.
         * @functionId 60002
         */
        setStyle(args: SetStyleArgs): Promise<boolean>;
        /**
         * The window's state; a window in full screen reports "maximized".
         * @functionId 60003
         */
        getState(): Promise<WindowState>;
        /**
         * Restores, minimizes or maximizes the window. While the tray icon is
         * shown, "minimized" hides the window in the tray and the other two
         * show it again.
         * @functionId 60004
         */
        setState(args: SetStateArgs): Promise<boolean>;
        /**
         * The window's caption.
         * @functionId 60005
         */
        getTitle(): Promise<string>;
        /**
         * Sets the window's caption. With DynamicAppTitle on, the page's title
         * replaces it when the page changes its title.
         * @functionId 60006
         */
        setTitle(args: SetTitleArgs): Promise<boolean>;
        /**
         * The page zoom as text in the user's locale ("1", "1.25", or "1,25"
         * under a locale with a decimal comma): a string, not a number.
         * @functionId 60007
         */
        getZoom(): Promise<string>;
        /**
         * Sets the page zoom. Resolves to false and resets the zoom to 1 when
         * `factor` is not a number.
         * @functionId 60008
         */
        setZoom(args: SetZoomArgs): Promise<boolean>;
        /**
         * The outer window's position and size in screen pixels.
         * @functionId 60009
         */
        getSize(): Promise<WindowSize>;
        /**
         * Moves and sizes the outer window in one step.
         * @functionId 60010
         */
        setSize(args: SetSizeArgs): Promise<boolean>;
    }

    // ----- shell ---------------------------------------------------------

    interface ExecuteArgs extends FilePathArgs {
        /** Parameters for the program. */
        arguments?: string;
    }

    interface CommandArgs {
        /** The command line. Required. */
        command: string;
        /** The folder it runs in. Default: the process's current folder. */
        workingDir?: string;
        /** Show the command's console window (Windows only). Default false. */
        showWindow?: boolean | 'true' | 'false';
    }

    interface Shell {
        /**
         * Opens a document, folder or URL in its default application, or runs
         * a program with `arguments`; relative paths are taken from the
         * process's current folder.
         * Rejects with "Missing filePath" or the system's message.
         * @remarks Linux: an executable file runs with `arguments` split as a
         * shell would; anything else opens through GIO.
         * @functionId 70001
         */
        execute(args: ExecuteArgs): Promise<boolean>;
        /**
         * Opens the file manager with the item selected.
         * Rejects with "Missing filePath" or the system's message.
         * @remarks Linux: the file manager's org.freedesktop.FileManager1
         * service, else the item's folder opens through GIO.
         * @functionId 70002
         */
        explore(args: FilePathArgs): Promise<boolean>;
        /**
         * Runs a command through the system's command interpreter and resolves
         * to its output and errors together ("" when it could not start). The
         * window does not respond until the command ends. Rejects with
         * "Missing command".
         * @remarks Linux: `/bin/sh -c`; `showWindow` is ignored.
         * @functionId 70003
         */
        command(args: CommandArgs): Promise<string>;
        /**
         * The captions of the desktop's top-level windows that have one.
         * @remarks Linux: the window manager's client list under X11; the
         * app's own windows under Wayland.
         * @functionId 70004
         */
        windows(): Promise<string[]>;
    }

    // ----- themes --------------------------------------------------------

    interface SetThemeArgs {
        /** A name from `getThemes()`, letter case counting; "Windows" is the system's own look. Required. */
        name: string;
    }

    interface Themes {
        /**
         * The active theme's name.
         * @functionId 80001
         */
        getTheme(): Promise<string>;
        /**
         * The names of the available themes, sorted.
         * @functionId 80002
         */
        getThemes(): Promise<string[]>;
        /**
         * Activates a theme; false when no theme of that exact name is active
         * afterwards, and the active one is kept.
         * @functionId 80003
         */
        setTheme(args: SetThemeArgs): Promise<boolean>;
    }

    // ----- base64 --------------------------------------------------------

    interface DecodeToFileArgs extends FilePathArgs {
        /**
         * Base64 text (RFC 2045). Nothing is stripped first: remove a data-URL
         * prefix yourself. Default "" (an empty file).
         */
        contents?: string;
    }

    interface Base64 {
        /**
         * Decodes Base64 text into a file, replacing it and creating missing
         * folders. Rejects with "Missing filePath" or a message saying what
         * could not be decoded or written.
         * @functionId 90001
         */
        decodeToFile(args: DecodeToFileArgs): Promise<boolean>;
    }

    // ----- system --------------------------------------------------------

    interface NotificationArgs {
        /** The name `vtl.events.onNotificationClick` receives when the user clicks it. */
        name?: string;
        title?: string;
        body?: string;
    }

    interface System {
        /**
         * Ends the user's session at once, closing other programs without
         * asking. Rejects with the system's message.
         * @remarks Linux: org.freedesktop.login1 ends the caller's session.
         * @functionId 11001
         */
        logoff(): Promise<boolean>;
        /**
         * Restarts the machine at once. Rejects with the system's message.
         * @remarks Linux: org.freedesktop.login1's Reboot.
         * @functionId 11002
         */
        reboot(): Promise<boolean>;
        /**
         * Shuts the machine down at once. Rejects with the system's message.
         * @remarks Linux: org.freedesktop.login1's PowerOff.
         * @functionId 11003
         */
        shutdown(): Promise<boolean>;
        /**
         * Shows a desktop notification; false when the system has no
         * notification service, a rejection with its message when the service
         * refuses it. A click on it calls `vtl.events.onNotificationClick`
         * with its name.
         * @remarks Windows: a balloon (a toast on Windows 10 and 11) on an
         * icon of its own; a click reports the last one shown. Linux: the
         * org.freedesktop.Notifications service.
         * @functionId 11004
         */
        notification(args: NotificationArgs): Promise<boolean>;
    }

    // ----- menus ---------------------------------------------------------

    /**
     * One entry of a menu. Pass the array of entries as text:
     * `{ items: JSON.stringify(entries) }`.
     */
    interface MenuItem {
        /** The ID a click reports; text that is not an integer gives 0. */
        id: NumericText;
        /** The caption; "-" is a separator line and "&" marks the access key. */
        caption: string;
        /** Default true. */
        enabled?: Flag;
        /** An archive entry (with the DirName folder in front), a file beside the executable, or a path; shown at 16 by 16. */
        image?: string;
        /** Sub-items; an item that has them reports no click (with none it is an inert entry). */
        items?: MenuItem[];
    }

    interface SetMenuItemsArgs {
        /** `JSON.stringify` of a `MenuItem[]`. Required. */
        items: string;
    }

    interface UpdateMenuItemArgs {
        /** The ID of the item to change (the first found, depth first). Required; -1 cannot be updated. */
        id: NumericText;
        /** A new caption; "" keeps the old one. */
        caption?: string;
        enabled?: Flag;
        /** A new image, found as for `MenuItem.image`. */
        image?: string;
    }

    interface MainMenu {
        /**
         * Replaces the window's menu bar with these items; clicks call
         * `vtl.events.onMainMenuItemClick`. Rejects with "Missing menu items",
         * "Wrong menu items JSON" or "Wrong menu item JSON" (the menu is then
         * empty).
         * @remarks Linux: a GTK menu bar above the page.
         * @functionId 12001
         */
        setItems(args: SetMenuItemsArgs): Promise<boolean>;
        /**
         * Changes one item's caption, enabled state or image; resolves to true
         * also when no item has the ID. Rejects with "Missing item ID", "Wrong
         * item ID" or "No menu items".
         * @functionId 12002
         */
        updateItem(args: UpdateMenuItemArgs): Promise<boolean>;
    }

    interface TrayMenu {
        /**
         * Shows the app's icon in the notification area. A left click calls
         * `vtl.events.onTrayIconClick`; a right click opens the tray menu.
         * @remarks Linux: a StatusNotifierItem, or an XEmbed icon in trays
         * without a StatusNotifier host.
         * @functionId 14001
         */
        showIcon(): Promise<boolean>;
        /**
         * Removes the icon from the notification area.
         * @functionId 14002
         */
        hideIcon(): Promise<boolean>;
        /**
         * Replaces the tray icon's menu; clicks call
         * `vtl.events.onTrayMenuItemClick`. Rejects as `mainMenu.setItems`.
         * @functionId 14003
         */
        setItems(args: SetMenuItemsArgs): Promise<boolean>;
        /**
         * Changes one tray-menu item. Rejects as `mainMenu.updateItem`.
         * @functionId 14004
         */
        updateItem(args: UpdateMenuItemArgs): Promise<boolean>;
    }

    // ----- registry ------------------------------------------------------

    interface RegistryKeyArgs {
        /** A key path below HKEY_CURRENT_USER with "\" between names, for example "Software\\MyApp". Required. */
        key: string;
    }

    interface RegistryValueArgs extends RegistryKeyArgs {
        /** The value's name. Required: the key's unnamed default value cannot be addressed. */
        name: string;
    }

    interface RegistryWriteArgs extends RegistryValueArgs {
        /** The text to store. Default "". */
        value?: string;
    }

    /**
     * String values in the current user's registry. Every function rejects with
     * "Missing registry key." and the value functions with "Missing value name."
     *
     * Linux: a per-user registry of the same shape in
     * $XDG_CONFIG_HOME/vantrel/, shared by all Vantrel apps of the user, with
     * key names compared regardless of the case of A to Z.
     */
    interface Registry {
        /**
         * Stores a string value, creating missing keys; false when the key
         * cannot be opened or created.
         * @functionId 13001
         */
        writeValue(args: RegistryWriteArgs): Promise<boolean>;
        /**
         * A string value as stored (unexpanded), or "" when the key or value
         * is missing. Rejects with a message for a value that is not a string.
         * @functionId 13002
         */
        readValue(args: RegistryValueArgs): Promise<string>;
        /**
         * Whether a value of any type exists.
         * @functionId 13003
         */
        valueExist(args: RegistryValueArgs): Promise<boolean>;
        /**
         * Deletes a value; false when it or its key is missing.
         * @functionId 13004
         */
        deleteValue(args: RegistryValueArgs): Promise<boolean>;
        /**
         * Whether the key exists.
         * @functionId 13005
         */
        keyExist(args: RegistryKeyArgs): Promise<boolean>;
        /**
         * Deletes a key with everything below it; false when it is missing.
         * @functionId 13006
         */
        deleteKey(args: RegistryKeyArgs): Promise<boolean>;
    }

    // ----- events --------------------------------------------------------

    /**
     * What the runtime calls in the page. Replace a handler by assigning to it;
     * the runtime looks it up each time it fires.
     */
    interface Events {
        /**
         * The user asked to close the window. The window stays open until the
         * page calls `vtl.app.close()`, which the default handler does.
         */
        onCloseQuery: () => void;
        /** A main-menu item was clicked; its ID arrives as decimal text. Default: nothing. */
        onMainMenuItemClick: (itemId: string) => void;
        /** A tray-menu item was clicked; its ID arrives as decimal text. Default: nothing. */
        onTrayMenuItemClick: (itemId: string) => void;
        /** The tray icon was clicked with the left button. Default: nothing. */
        onTrayIconClick: () => void;
        /** A notification was clicked; receives the name it was shown with. Default: nothing. */
        onNotificationClick: (notifName: string) => void;
    }

    interface Api {
        /**
         * Posts a call with a function ID and an argument object. Every other
         * function goes through it, so a page may wrap it. A call without an
         * argument object, to an unknown ID, or to a function that is not
         * answered never settles.
         */
        call(funcID: number, args?: object): Promise<unknown>;
        /**
         * The runtime's version, "2023.2".
         * @functionId 10001
         */
        hello(): Promise<string>;
        /**
         * Resolves to true inside the runtime. Test `window.vtl` first to tell
         * whether the page runs in the runtime at all.
         * @functionId 10002
         */
        isRuntime(): Promise<boolean>;
        dialogs: Dialogs;
        files: Files;
        folders: Folders;
        app: App;
        window: Window;
        shell: Shell;
        themes: Themes;
        base64: Base64;
        system: System;
        mainMenu: MainMenu;
        registry: Registry;
        trayMenu: TrayMenu;
        events: Events;
    }
}

/** The runtime's native services; present only in pages of a packaged app. */
declare var vtl: Vtl.Api;
