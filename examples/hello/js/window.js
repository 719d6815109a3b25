// @ts-check
// The app's window: state, stay-on-top, size, caption, zoom, full screen,
// the theme of its native parts, and the command line it was started with.
import { byId, inRuntime, onClick, valueOf } from './ui.js';

async function describeWindow() {
  const [style, state, size] = await Promise.all([
    vtl.window.getStyle(),
    vtl.window.getState(),
    vtl.window.getSize(),
  ]);
  return `${state}, ${style}, ${size.width} × ${size.height} at ${size.left}, ${size.top}`;
}

/** @param {Vtl.WindowState} state */
async function changeState(state) {
  await vtl.window.setState({ state });
  return describeWindow();
}

if (inRuntime()) {
  onClick('read-window', 'window-result', describeWindow);
  onClick('toggle-on-top', 'window-result', async () => {
    const style = (await vtl.window.getStyle()) === 'ontop' ? 'normal' : 'ontop';
    await vtl.window.setStyle({ style });
    return describeWindow();
  });
  onClick('maximize', 'window-result', () => changeState('maximized'));
  onClick('restore', 'window-result', () => changeState('normal'));
  onClick('minimize', 'window-result', () => changeState('minimized'));
  onClick('resize', 'window-result', async () => {
    await vtl.window.setSize({ width: 900, height: 640 });
    return describeWindow();
  });

  onClick('set-caption', 'view-result', async () => {
    await vtl.window.setTitle({ title: valueOf('caption') });
    return `Caption: ${await vtl.window.getTitle()}`;
  });
  onClick('zoom-in', 'view-result', async () => {
    await vtl.window.setZoom({ factor: 1.25 });
    return `Zoom ${await vtl.window.getZoom()}`;
  });
  onClick('zoom-reset', 'view-result', async () => {
    await vtl.window.setZoom({ factor: 1 });
    return `Zoom ${await vtl.window.getZoom()}`;
  });
  onClick('full-screen', 'view-result', async () => {
    // Neither call is answered: the window changes, and the page goes on.
    void vtl.app.enterFullscreen();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const wasFullScreen = await vtl.app.inFullscreen();
    void vtl.app.exitFullscreen();
    return wasFullScreen ? 'Back from full screen' : 'Full screen did not start';
  });

  onClick('apply-theme', 'theme-result', async () => {
    const name = valueOf('themes');
    return (await vtl.themes.setTheme({ name })) ? `Theme ${name}` : `${name} is not available`;
  });
  onClick('read-args', 'args-result', async () => (await vtl.app.getArgs()).join('\n'));

  const [themes, active] = await Promise.all([vtl.themes.getThemes(), vtl.themes.getTheme()]);
  const select = /** @type {HTMLSelectElement} */ (byId('themes'));
  for (const name of themes) select.add(new Option(name, name, false, name === active));
}
