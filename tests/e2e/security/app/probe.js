// The app's own page: makes its own calls, embeds a page of another origin,
// opens one in a popup and goes to one itself, which comes back here. What
// it saw goes to results.json beside the executable; then it shows a file
// from the disk, whose close box the test clicks.
(function () {
  'use strict';
  const foreign = 'http://127.0.0.1:' + serverPort + '/';
  const results = JSON.parse(sessionStorage.getItem('results') || '{}');
  const save = () => sessionStorage.setItem('results', JSON.stringify(results));
  const settle = async (call) => {
    try {
      return { ok: await call() };
    } catch (failure) {
      return { failed: String(failure) };
    }
  };
  const delay = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  // The next message another window posts to this one, with the given role.
  const reportOf = (role, ms) => new Promise((resolve) => {
    const listener = (event) => {
      if (event.data && event.data.role === role) {
        window.removeEventListener('message', listener);
        resolve(event.data);
      }
    };
    window.addEventListener('message', listener);
    setTimeout(() => resolve({ role: role, silent: true }), ms);
  });
  const permissions = () => Promise.all([
    new Promise((resolve) => navigator.geolocation.getCurrentPosition(
      () => resolve('granted'), (error) => resolve('geolocation error ' + error.code), { timeout: 5000 })),
    Notification.requestPermission().then(String, (error) => 'notification error ' + error),
  ]);

  async function firstVisit() {
    results.before = await settle(() => vtl.files.writeTextFile({ filePath: 'app-before.txt', contents: 'app' }));
    // What lies beside the executable is still the app's to read and show:
    // fetched, and framed (where it is a document of no power).
    results.besideData = await fetch('data.json').then((response) => response.json(), String);
    const own = document.createElement('iframe');
    own.src = 'evil.html?how=app-frame';
    document.body.appendChild(own);
    results.ownPermissions = await permissions();

    const frame = document.createElement('iframe');
    frame.src = foreign + 'frame.html?home=' + encodeURIComponent(homeFolder);
    const frameReport = reportOf('frame', 20000);
    document.body.appendChild(frame);
    results.frame = await frameReport;

    const popupReport = reportOf('popup', 20000);
    const popup = window.open(foreign + 'popup.html');
    results.popupOpened = popup !== null;
    results.popup = await popupReport;

    results.phase = 'away';
    save();
    location.href = foreign + 'foreign.html';
  }

  async function cameBack() {
    results.phase = 'back';
    results.after = await settle(() => vtl.files.writeTextFile({ filePath: 'app-after.txt', contents: 'app' }));
    // Room for anything the foreign pages posted to be answered, were it.
    await delay(2000);
    // A download of one of the app's files asks where to save it; the test
    // answers the dialog with saved-report.csv beside the executable.
    const link = document.createElement('a');
    link.download = '';
    link.href = 'data/report.csv';
    document.body.appendChild(link);
    link.click();
    for (let i = 0; i < 200 && !(await vtl.files.fileExists({ filePath: 'saved-report.csv' })); i++) {
      await delay(100);
    }
    await vtl.files.writeTextFile({ filePath: 'results.json', contents: JSON.stringify(results) });
    // The app's page may show a file from the disk as the top document: it
    // gets no power, and the close box then closes the window at once.
    location.href = 'evil.html?how=app-top';
  }

  if (location.search.indexOf('steered') >= 0) {
    results.steered = location.search;
    save();
  }
  let started = false;
  window.addEventListener('pageshow', () => {
    const phase = JSON.parse(sessionStorage.getItem('results') || '{}').phase;
    if (phase === 'away') {
      Object.assign(results, JSON.parse(sessionStorage.getItem('results')));
      cameBack();
    } else if (!started) {
      started = true;
      firstVisit();
    }
  });
})();
