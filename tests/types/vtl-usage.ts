// Compiled with the declarations under --strict and never run: every call
// below must type-check, and every line after @ts-expect-error must not
// (tsc fails on an expectation that no longer holds).

async function everyFunction(): Promise<void> {
    const version: string = await vtl.hello();
    const inRuntime: boolean = await window.vtl.isRuntime();
    const anything: unknown = await vtl.call(10001, {});

    const opened: string = await vtl.dialogs.openFile({});
    await vtl.dialogs.openFile({ fileName: 'a.txt', title: 'Pick', fileTypes: 'Text files|*.txt;All files|*.*' });
    const saved: string = await vtl.dialogs.saveFile({ title: 'Save', overwritePrompt: true });
    await vtl.dialogs.saveFile({ overwritePrompt: 'false' });
    const folder: string = await vtl.dialogs.selFolder({ title: 'Folder' });

    const exists: boolean = await vtl.files.fileExists({ filePath: 'data/a.txt' });
    await vtl.files.deleteFile({ filePath: 'data/a.txt' });
    await vtl.files.writeTextFile({ filePath: 'out/a.txt', contents: 'x\ny' });
    await vtl.files.writeTextFile({ filePath: 'out/empty.txt' });
    await vtl.files.writeTextFile({ filePath: 'out/unix.txt', contents: 'x', bom: false, lineEnding: 'lf' });
    await vtl.files.extractFile({ sourceFile: '/data/list.json', targetFile: '/tmp/list.json' });
    const note: string = await vtl.files.readTextFile({ filePath: 'out/a.txt', encoding: 'utf-16' });
    const bytes: string = await vtl.files.readBinaryFile({ filePath: 'out/a.bin' });
    await vtl.files.copyFile({ source: 'a.txt', target: 'b.txt', overwrite: true });
    await vtl.files.moveFile({ source: 'b.txt', target: 'c.txt' });
    const info: Vtl.PathInfo = await vtl.files.getInfo({ filePath: 'c.txt' });
    const modified: string | null = info.exists ? info.modified : null;

    await vtl.folders.dirExists({ dirPath: 'cache' });
    await vtl.folders.deleteDir({ dirPath: 'cache' });
    const folders: string[] = await Promise.all([
        vtl.folders.getTempDir(),
        vtl.folders.getUserDocumentsDir(),
        vtl.folders.getUserDesktopDir(),
        vtl.folders.getAppExecutableDir(),
        vtl.folders.getAppDataDir(),
    ]);
    const names: string[] = (await vtl.folders.list({ dirPath: 'notes' })).map((item) => item.name);
    await vtl.folders.create({ dirPath: 'notes/2024' });

    const fullscreen: boolean = await vtl.app.inFullscreen();
    const args: string[] = await vtl.app.getArgs();
    const neverClose: Promise<never> = vtl.app.close();
    const neverEnter: Promise<never> = vtl.app.enterFullscreen();
    const neverExit: Promise<never> = vtl.app.exitFullscreen();
    const os: 'windows' | 'linux' = (await vtl.app.getPlatform()).os;

    const style: 'normal' | 'ontop' = await vtl.window.getStyle();
    await vtl.window.setStyle({ style: 'ontop' });
    await vtl.window.setStyle({});
    const state: Vtl.WindowState = await vtl.window.getState();
    await vtl.window.setState({ state: 'minimized' });
    const title: string = await vtl.window.getTitle();
    await vtl.window.setTitle({ title: 'Hello' });
    const zoom: string = await vtl.window.getZoom();
    await vtl.window.setZoom({ factor: 1.5 });
    await vtl.window.setZoom({ factor: '1.5' });
    const size: Vtl.WindowSize = await vtl.window.getSize();
    const area: number = size.width * size.height + size.top + size.left;
    await vtl.window.setSize({ width: 1024 });
    await vtl.window.setSize({ top: '10', left: 20, width: '300px', height: 200 });

    await vtl.shell.execute({ filePath: 'readme.txt' });
    await vtl.shell.execute({ filePath: 'tool', arguments: '--help' });
    await vtl.shell.explore({ filePath: 'data' });
    const output: string = await vtl.shell.command({ command: 'echo hi', workingDir: '.', showWindow: true });
    const captions: string[] = await vtl.shell.windows();

    const theme: string = await vtl.themes.getTheme();
    const themes: string[] = await vtl.themes.getThemes();
    await vtl.themes.setTheme({ name: 'Windows' });

    await vtl.base64.decodeToFile({ filePath: 'img/dot.png', contents: 'iVBORw0KGgo=' });

    await vtl.system.logoff();
    await vtl.system.reboot();
    await vtl.system.shutdown();
    await vtl.system.notification({});
    await vtl.system.notification({ name: 'done', title: 'Export', body: 'Finished' });

    const menu: Vtl.MenuItem[] = [
        { id: 1, caption: '&File', items: [{ id: 2, caption: 'Open', image: 'img/open.png' }, { id: 0, caption: '-' }] },
        { id: '3', caption: 'Help', enabled: false, items: [] },
    ];
    await vtl.mainMenu.setItems({ items: JSON.stringify(menu) });
    await vtl.mainMenu.updateItem({ id: 2, caption: 'Open…', enabled: 'true', image: 'img/open2.png' });
    await vtl.trayMenu.showIcon();
    await vtl.trayMenu.hideIcon();
    await vtl.trayMenu.setItems({ items: '[]' });
    await vtl.trayMenu.updateItem({ id: '7', enabled: 0 });

    await vtl.registry.writeValue({ key: 'Software\\Example', name: 'size', value: 'large' });
    await vtl.registry.writeValue({ key: 'Software\\Example', name: 'empty' });
    const stored: string = await vtl.registry.readValue({ key: 'Software\\Example', name: 'size' });
    await vtl.registry.valueExist({ key: 'Software\\Example', name: 'size' });
    await vtl.registry.deleteValue({ key: 'Software\\Example', name: 'size' });
    await vtl.registry.keyExist({ key: 'Software\\Example' });
    await vtl.registry.deleteKey({ key: 'Software\\Example' });

    vtl.events.onCloseQuery = () => {
        void vtl.app.close();
    };
    vtl.events.onMainMenuItemClick = (itemId: string) => console.log(itemId);
    vtl.events.onTrayMenuItemClick = (itemId) => console.log(itemId.length);
    vtl.events.onTrayIconClick = () => {};
    vtl.events.onNotificationClick = (name) => console.log(name.toUpperCase());

    console.log(version, inRuntime, anything, opened, saved, folder, exists, folders, fullscreen, args);
    console.log(neverClose, neverEnter, neverExit, style, state, title, zoom, area, output, captions);
    console.log(theme, themes, stored);
}

async function wrongCalls(): Promise<void> {
    // Every function that takes an argument object needs one: without it the
    // call carries no data and is never answered.
    // @ts-expect-error
    await vtl.files.fileExists();
    // @ts-expect-error
    await vtl.system.notification();
    // @ts-expect-error
    await vtl.dialogs.openFile();

    // Required members.
    // @ts-expect-error
    await vtl.files.fileExists({});
    // @ts-expect-error
    await vtl.files.extractFile({ sourceFile: '/index.html' });
    // @ts-expect-error
    await vtl.folders.dirExists({ filePath: 'cache' });
    // @ts-expect-error
    await vtl.files.readTextFile({ filePath: 'a.txt', encoding: 'latin-1' });
    // @ts-expect-error
    await vtl.files.copyFile({ source: 'a.txt' });
    // @ts-expect-error
    await vtl.registry.readValue({ key: 'Software\\Example' });
    // @ts-expect-error
    await vtl.registry.deleteKey({ name: 'size' });
    // @ts-expect-error
    await vtl.shell.command({ workingDir: '.' });
    // @ts-expect-error
    await vtl.mainMenu.updateItem({ caption: 'Open' });
    // @ts-expect-error
    await vtl.window.setZoom({});

    // Functions without arguments take none.
    // @ts-expect-error
    await vtl.folders.getTempDir({});
    // @ts-expect-error
    await vtl.window.getSize({ width: 1 });

    // Wrong kinds of values: paths and names are text, a path is not a number.
    // @ts-expect-error
    await vtl.files.fileExists({ filePath: 42 });
    // @ts-expect-error
    await vtl.registry.writeValue({ key: 'Software\\Example', name: 'n', value: { nested: true } });
    // @ts-expect-error
    await vtl.window.setTitle({ title: ['a', 'b'] });
    // Menu items are passed as JSON text, not as an array.
    // @ts-expect-error
    await vtl.mainMenu.setItems({ items: [{ id: 1, caption: 'File' }] });
    // @ts-expect-error
    const item: Vtl.MenuItem = { id: 1 };
    // Only the words the runtime compares against.
    // @ts-expect-error
    await vtl.window.setState({ state: 'fullscreen' });
    // @ts-expect-error
    await vtl.window.setStyle({ style: 'OnTop' });
    // @ts-expect-error
    await vtl.mainMenu.updateItem({ id: 1, enabled: 'yes' });

    // Results have the types the runtime answers with.
    // @ts-expect-error
    const zoom: number = await vtl.window.getZoom();
    // @ts-expect-error
    const exists: string = await vtl.files.fileExists({ filePath: 'a' });
    // @ts-expect-error
    const names: string = await vtl.themes.getThemes();
    // @ts-expect-error
    const closed = await vtl.app.close().then((settled) => settled.length);

    // Handlers receive text.
    // @ts-expect-error
    vtl.events.onMainMenuItemClick = (itemId: number) => console.log(itemId);
    // @ts-expect-error
    await vtl.nothing.here();

    console.log(item, zoom, exists, names, closed);
}

void everyFunction;
void wrongCalls;
