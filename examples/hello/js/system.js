// @ts-check
// A setting kept in the user's registry, and a notification whose click the
// page hears. (The log-off, restart and shut-down functions are left out of
// an example on purpose.)
import { inRuntime, onClick, show, valueOf } from './ui.js';

const key = 'Software\\Vantrel Examples\\Hello';
show('settings-key', `HKEY_CURRENT_USER\\${key}`);

if (inRuntime()) {
  onClick('save-setting', 'setting-result', async () => {
    if (!(await vtl.registry.writeValue({ key, name: 'colour', value: valueOf('colour') }))) {
      return 'The key could not be created';
    }
    return `Stored: ${await vtl.registry.readValue({ key, name: 'colour' })}`;
  });
  onClick('read-setting', 'setting-result', async () =>
    (await vtl.registry.valueExist({ key, name: 'colour' }))
      ? `Stored: ${await vtl.registry.readValue({ key, name: 'colour' })}`
      : 'Nothing stored');
  onClick('forget-settings', 'setting-result', async () =>
    (await vtl.registry.deleteKey({ key })) ? 'Key deleted' : 'No key to delete');

  let shown = 0;
  onClick('notify', 'notify-result', async () => {
    shown += 1;
    const name = `hello-${shown}`;
    const done = await vtl.system.notification({ name, title: 'Hello Vantrel', body: `Notification ${shown}` });
    return done ? `Showed ${name}` : 'This desktop has no notification service';
  });
  vtl.events.onNotificationClick = (name) => show('notification-clicks', name);
}
