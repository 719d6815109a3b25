// @ts-check
// Files and folders beside the app, the system's file dialogs, and the
// desktop shell. Relative paths are taken from the executable's folder.
import { byId, inRuntime, onClick, show, valueOf } from './ui.js';

const note = 'notes/hello.txt';

if (inRuntime()) {
  onClick('write-note', 'note-result', async () =>
    (await vtl.files.writeTextFile({ filePath: note, contents: valueOf('note') }))
      ? `Saved ${note}`
      : 'The note could not be saved');
  // The note comes back as it was saved, its lines ended by CR LF.
  onClick('open-note', 'note-result', async () => {
    if (!(await vtl.files.fileExists({ filePath: note }))) return 'No note yet';
    const text = (await vtl.files.readTextFile({ filePath: note })).replace(/\r\n$/, '');
    /** @type {HTMLTextAreaElement} */ (byId('note')).value = text;
    return `Opened: ${text}`;
  });
  onClick('check-note', 'note-result', async () =>
    (await vtl.files.fileExists({ filePath: note })) ? `${note} is there` : 'No note yet');
  onClick('delete-notes', 'note-result', async () =>
    (await vtl.folders.deleteDir({ dirPath: 'notes' })) ? 'Folder deleted' : 'No folder to delete');

  onClick('open-file', 'dialog-result', async () => {
    const path = await vtl.dialogs.openFile({ title: 'Pick any file', fileTypes: 'All files|*.*' });
    return path === '' ? 'Cancelled' : `Picked ${path}`;
  });
  onClick('pick-folder', 'dialog-result', async () => {
    const path = await vtl.dialogs.selFolder({ title: 'Pick a folder' });
    return path === '' ? 'Cancelled' : `Picked ${path}`;
  });

  vtl.folders.getAppExecutableDir().then((dir) => show('app-dir', dir));
  vtl.folders.getUserDocumentsDir().then((dir) => show('documents-dir', dir));
  vtl.folders.getTempDir().then((dir) => show('temp-dir', dir));

  onClick('copy-logo', 'shell-result', async () => {
    const target = `${await vtl.folders.getTempDir()}hello-logo.svg`;
    return (await vtl.files.extractFile({ sourceFile: '/img/logo.svg', targetFile: target }))
      ? `Copied to ${target}`
      : 'The logo could not be copied';
  });
  onClick('show-folder', 'shell-result', async () =>
    (await vtl.shell.explore({ filePath: await vtl.folders.getAppExecutableDir() }))
      ? 'The file manager shows the folder'
      : 'There is no file manager to show it');
}
