// Runs the table of file, folder, dialog, shell and Base64 calls in one
// start and writes what each answered to results.json beside the
// executable; the test script operates the dialogs as they open.
(async function () {
  'use strict';
  const results = {};
  const note = async (name, call) => {
    try {
      results[name] = { ok: await call() };
    } catch (failure) {
      results[name] = { failed: failure };
    }
  };
  const dir = await vtl.folders.getAppExecutableDir();
  results.appDir = { ok: dir };

  await note('tempDir', () => vtl.folders.getTempDir());
  await note('documentsDir', () => vtl.folders.getUserDocumentsDir());
  await note('desktopDir', () => vtl.folders.getUserDesktopDir());
  await note('appDataDir', () => vtl.folders.getAppDataDir());

  await note('write', () => vtl.files.writeTextFile({ filePath: 'out/a.txt', contents: 'x\ny' }));
  await note('writeWindowsPath', () => vtl.files.writeTextFile({ filePath: 'out\\w.txt', contents: 'w' }));
  await note('writeMissing', () => vtl.files.writeTextFile({ contents: 'x' }));
  await note('writeOntoFolder', () => vtl.files.writeTextFile({ filePath: 'out', contents: 'x' }));
  await note('fileExists', () => vtl.files.fileExists({ filePath: 'out/a.txt' }));
  await note('fileExistsFolder', () => vtl.files.fileExists({ filePath: 'out' }));
  await note('fileExistsAbsolute', () => vtl.files.fileExists({ filePath: dir + 'out/a.txt' }));
  await note('fileExistsMissing', () => vtl.files.fileExists({}));
  await note('dirExists', () => vtl.folders.dirExists({ dirPath: 'out' }));
  await note('dirExistsMissing', () => vtl.folders.dirExists({}));

  await note('extract', () => vtl.files.extractFile({ sourceFile: '/data/list.json', targetFile: dir + 'out/list.json' }));
  await note('extractNoSlash', () => vtl.files.extractFile({ sourceFile: 'data/list.json', targetFile: dir + 'out/none.json' }));
  await note('extractNoSource', () => vtl.files.extractFile({ targetFile: dir + 'out/none.json' }));
  await note('extractNoTarget', () => vtl.files.extractFile({ sourceFile: '/data/list.json' }));
  await note('extractIntoMissingFolder', () => vtl.files.extractFile({ sourceFile: '/data/list.json', targetFile: dir + 'no/such/list.json' }));

  await note('decode', () => vtl.base64.decodeToFile({ filePath: 'out/b.bin', contents: 'AP8K' }));
  await note('decodeDataUrl', () => vtl.base64.decodeToFile({ filePath: 'out/c.bin', contents: 'data:text/plain;base64,aGk=' }));
  await note('decodeMissing', () => vtl.base64.decodeToFile({ contents: 'aGk=' }));
  await note('writeLf', () => vtl.files.writeTextFile({ filePath: 'out/lf.txt', contents: 'x\r\ny', bom: false, lineEnding: 'lf' }));
  await note('readText', () => vtl.files.readTextFile({ filePath: 'out/a.txt' }));
  await note('readBinary', () => vtl.files.readBinaryFile({ filePath: 'out/b.bin' }));
  await note('readMissing', () => vtl.files.readTextFile({ filePath: 'out/none.txt' }));
  await note('copy', () => vtl.files.copyFile({ source: 'out/a.txt', target: 'out/copy.txt' }));
  await note('copyOntoExisting', () => vtl.files.copyFile({ source: 'out/b.bin', target: 'out/copy.txt' }));
  await note('move', () => vtl.files.moveFile({ source: 'out/copy.txt', target: 'out/moved.txt', overwrite: true }));
  await note('info', () => vtl.files.getInfo({ filePath: 'out/moved.txt' }));
  await note('createFolder', () => vtl.folders.create({ dirPath: 'made/deep' }));
  await note('list', () => vtl.folders.list({ dirPath: 'made' }));
  await note('platform', () => vtl.app.getPlatform());
  await note('deleteFile', () => vtl.files.deleteFile({ filePath: 'out/w.txt' }));
  await note('deleteFileAgain', () => vtl.files.deleteFile({ filePath: 'out/w.txt' }));
  await note('deleteFileMissing', () => vtl.files.deleteFile({}));
  await note('deleteDir', () => vtl.folders.deleteDir({ dirPath: 'cache' }));
  await note('cacheGone', () => vtl.folders.dirExists({ dirPath: 'cache' }));
  await note('deleteDirMissing', () => vtl.folders.deleteDir({ dirPath: '' }));

  await note('echo', () => vtl.shell.command({ command: 'echo hi' }));
  await note('bothStreams', () => vtl.shell.command({ command: 'echo "say \\"1\\"" >&2; echo two' }));
  await note('workingDir', () => vtl.shell.command({ command: 'pwd', workingDir: dir + 'out' }));
  await note('commandMissing', () => vtl.shell.command({ workingDir: dir }));
  await note('execute', () => vtl.shell.execute({ filePath: dir + 'marker.sh', arguments: '"' + dir + 'marker ran"' }));
  await note('executeMissingFile', () => vtl.shell.execute({ filePath: dir + 'no-such-document.xyz' }));
  await note('executeMissing', () => vtl.shell.execute({ arguments: 'x' }));
  await note('explore', () => vtl.shell.explore({ filePath: dir + 'out/a.txt' }));
  await note('exploreMissing', () => vtl.shell.explore({}));
  await note('windows', () => vtl.shell.windows());

  // The dialogs, each operated by the test script as it appears.
  await note('openChosen', () => vtl.dialogs.openFile({ title: 'Pick a file', fileTypes: 'Text files|*.txt;Odd|a|b;All files|*.*' }));
  await note('openCancelled', () => vtl.dialogs.openFile({}));
  await note('saveReplaced', () => vtl.dialogs.saveFile({ title: 'Save it', fileName: dir + 'existing.txt', overwritePrompt: true }));
  await note('folderChosen', () => vtl.dialogs.selFolder({}));

  await vtl.files.writeTextFile({ filePath: 'results.json', contents: JSON.stringify(results) });
  vtl.app.close();
})();
