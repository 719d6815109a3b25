// @ts-check
// A menu bar and a tray icon with its menu, built from JSON; every click
// comes back to the page as an event.
import { byId, inRuntime, onClick } from './ui.js';

const Greet = 11;
const Quit = 12;
const About = 21;

/** @type {Vtl.MenuItem[]} */
const menuBar = [
  {
    id: 1,
    caption: '&Hello',
    items: [
      { id: Greet, caption: '&Greet', image: 'img/badge.png' },
      { id: 0, caption: '-' },
      { id: Quit, caption: '&Quit' },
    ],
  },
  { id: 2, caption: 'H&elp', items: [{ id: About, caption: '&About this example' }] },
];

/** @type {Vtl.MenuItem[]} */
const trayMenu = [
  { id: Greet, caption: 'Greet' },
  { id: 0, caption: '-' },
  { id: Quit, caption: 'Quit' },
];

/** @param {string} text */
function heard(text) {
  const log = byId('clicks');
  log.textContent = `${text}\n${log.textContent}`.split('\n').slice(0, 8).join('\n');
}

/** @param {string} itemId */
function menuCommand(itemId) {
  const id = Number(itemId);
  if (id === Quit) void vtl.app.close();
  else if (id === About) location.href = 'about.html';
  else heard(id === Greet ? 'Hello!' : `item ${itemId}`);
}

if (inRuntime()) {
  let greetEnabled = true;
  onClick('set-menu', 'menu-result', async () => {
    await vtl.mainMenu.setItems({ items: JSON.stringify(menuBar) });
    greetEnabled = true;
    return 'The window has a menu bar';
  });
  onClick('toggle-item', 'menu-result', async () => {
    greetEnabled = !greetEnabled;
    await vtl.mainMenu.updateItem({ id: Greet, enabled: greetEnabled });
    return greetEnabled ? 'Greet is enabled' : 'Greet is disabled';
  });
  onClick('show-tray', 'tray-result', async () => {
    await vtl.trayMenu.setItems({ items: JSON.stringify(trayMenu) });
    await vtl.trayMenu.showIcon();
    return 'The tray icon is shown: click it, or open its menu';
  });
  onClick('hide-tray', 'tray-result', async () => {
    await vtl.trayMenu.hideIcon();
    return 'The tray icon is hidden';
  });

  vtl.events.onMainMenuItemClick = (itemId) => {
    heard(`menu bar: ${itemId}`);
    menuCommand(itemId);
  };
  vtl.events.onTrayMenuItemClick = (itemId) => {
    heard(`tray menu: ${itemId}`);
    menuCommand(itemId);
  };
  vtl.events.onTrayIconClick = () => heard('tray icon');
}
