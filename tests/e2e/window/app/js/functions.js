// Runs the application, window and theme functions as a table of calls in
// one start. Where the window manager's view of the window must be checked,
// the page names the step in its caption ("STEP:name") and waits until the
// test writes data/ack-name beside the executable. At the end the caption
// is "DONE:" followed by the names of the checks that failed ("DONE:" alone
// when none did); the details go to the caption "DETAILS:..." before that.
(async function () {
  'use strict';
  const failed = [];
  const details = {};
  const expect = (name, actual, expected) => {
    if (JSON.stringify(actual) !== JSON.stringify(expected)) {
      failed.push(name);
      details[name] = { actual: actual, expected: expected };
    }
  };
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const step = async (name) => {
    document.title = 'STEP:' + name;
    for (;;) {
      const response = await fetch('data/ack-' + name).catch(() => null);
      if (response && response.ok) {
        return;
      }
      await sleep(100);
    }
  };
  // The window manager carries a change of state out a moment later; the
  // runtime reports the state asked for at once.
  const settle = async (state) => {
    const full = (size) => size.width === screen.width && size.height === screen.height;
    for (let i = 0; i < 30; i++) {
      const size = await vtl.window.getSize();
      if (state === 'maximized' ? full(size) : state !== 'normal' || !full(size)) {
        break;
      }
      await sleep(100);
    }
    await sleep(200);
  };

  if (location.search.indexOf('args') >= 0) {
    document.title = 'ARGS:' + JSON.stringify(await vtl.app.getArgs());
    return;
  }
  try {
    const args = await vtl.app.getArgs();
    expect('getArgs', args.length === 1 && args[0].startsWith('/') && args[0].endsWith('/packaged'), true);
    expect('inFullscreenAtStart', await vtl.app.inFullscreen(), false);

    expect('setStyleOntop', await vtl.window.setStyle({ style: 'ontop' }), true);
    expect('getStyleOntop', await vtl.window.getStyle(), 'ontop');
    await step('ontop');
    expect('setStyleCapitals', await vtl.window.setStyle({ style: 'OnTop' }), true);
    expect('getStyleNormal', await vtl.window.getStyle(), 'normal');
    await step('not-ontop');

    expect('setStateMaximized', await vtl.window.setState({ state: 'maximized' }), true);
    await settle('maximized');
    expect('getStateMaximized', await vtl.window.getState(), 'maximized');
    await step('maximized');
    expect('setStateMinimized', await vtl.window.setState({ state: 'minimized' }), true);
    await settle('minimized');
    expect('getStateMinimized', await vtl.window.getState(), 'minimized');
    await step('minimized');
    expect('setStateNormal', await vtl.window.setState({ state: 'normal' }), true);
    await settle('normal');
    expect('getStateNormal', await vtl.window.getState(), 'normal');
    expect('setStateUnknown', await vtl.window.setState({ state: 'fullscreen' }), true);
    expect('getStateStillNormal', await vtl.window.getState(), 'normal');
    await step('normal');

    // Full screen from a maximized window, entered twice, then left.
    await vtl.window.setState({ state: 'maximized' });
    await settle('maximized');
    vtl.app.enterFullscreen();
    vtl.app.enterFullscreen();
    expect('inFullscreen', await vtl.app.inFullscreen(), true);
    expect('getStateFullScreen', await vtl.window.getState(), 'maximized');
    await step('full-screen');
    vtl.app.exitFullscreen();
    expect('inFullscreenAfterExit', await vtl.app.inFullscreen(), false);
    await settle('normal');
    expect('getStateAfterExit', await vtl.window.getState(), 'normal');
    await step('exited');

    const before = await vtl.window.getSize();
    expect('getSizeNumeric', ['top', 'left', 'width', 'height'].map((m) => typeof before[m]),
      ['number', 'number', 'number', 'number']);
    expect('setSizeWidth', await vtl.window.setSize({ width: 1024.9 }), true);
    const after = await vtl.window.getSize();
    expect('sizeAfter', after, { top: before.top, left: before.left, width: 1024, height: before.height });
    await step('size-' + [after.left, after.top, after.width, after.height].join('-'));

    const caption = 'STEP:caption say "hi" \\o/';
    expect('setTitle', await vtl.window.setTitle({ title: caption }), true);
    expect('getTitle', await vtl.window.getTitle(), caption);
    for (;;) {
      const response = await fetch('data/ack-caption').catch(() => null);
      if (response && response.ok) break;
      await sleep(100);
    }

    expect('getZoomAtStart', await vtl.window.getZoom(), '1');
    const unzoomedWidth = document.documentElement.clientWidth;
    expect('setZoomNumber', await vtl.window.setZoom({ factor: 1.5 }), true);
    expect('getZoom150', await vtl.window.getZoom(), '1.5');
    await sleep(300);
    // The page's own pixels grow: fewer of them fit across the window.
    expect('zoomSeenByPage', Math.round((unzoomedWidth / document.documentElement.clientWidth) * 10) / 10, 1.5);
    expect('setZoomComma', await vtl.window.setZoom({ factor: '1,5' }), false);
    expect('getZoomReset', await vtl.window.getZoom(), '1');
    expect('setZoomText', await vtl.window.setZoom({ factor: '2' }), true);
    expect('setZoomMissing', await vtl.window.setZoom({}), false);
    expect('getZoomResetAgain', await vtl.window.getZoom(), '1');

    const themes = await vtl.themes.getThemes();
    const sorted = themes.slice().sort((a, b) => (a.toLowerCase() < b.toLowerCase() ? -1 : 1));
    expect('getThemesSorted', themes, sorted);
    expect('getThemesCount', themes.length, 40);
    expect('getThemeAtStart', await vtl.themes.getTheme(), 'Windows');
    expect('setThemeLuna', await vtl.themes.setTheme({ name: 'Luna' }), true);
    expect('getThemeLuna', await vtl.themes.getTheme(), 'Luna');
    expect('setThemeUnknown', await vtl.themes.setTheme({ name: 'No Such Theme' }), false);
    expect('getThemeKept', await vtl.themes.getTheme(), 'Luna');
    expect('setThemeWindows', await vtl.themes.setTheme({ name: 'Windows' }), true);

    // Once the page has loaded the busy bar is gone and the page has the
    // whole client area.
    await step('viewport-' + window.innerWidth + '-' + window.innerHeight);

    // An argument of the wrong type is answered as a failure.
    expect('wrongType', await vtl.window.setTitle({ title: {} }).then(() => 'resolved', () => 'rejected'),
      'rejected');
  } catch (error) {
    failed.push('threw');
    details.threw = String(error);
  }
  document.title = 'DETAILS:' + JSON.stringify(details);
  await sleep(300);
  document.title = 'DONE:' + failed.join(',');
})();
