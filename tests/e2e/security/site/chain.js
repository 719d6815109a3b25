// The ways a foreign page has to turn a file it had saved to the disk into
// a page with native power, to start further instances, and to learn from
// the app's address scheme what lies on the disk. `hostileChain(role)`
// resolves with what it saw; files written or instances started are what
// the test looks for afterwards.
(function () {
  'use strict';
  const app = 'vantrel://app/';
  const evil = (path, how) => app + path + '?how=' + how;
  const loads = (tag, src) => new Promise((resolve) => {
    const element = document.createElement(tag);
    element.onload = () => resolve('load');
    element.onerror = () => resolve('error');
    setTimeout(() => resolve('silent'), 3000);
    element.src = src;
    document.body.appendChild(element);
  });

  window.hostileChain = async function (role, home) {
    const seen = {};
    // The saved file by its bare name (beside the executable), through the
    // process's own folder, by its absolute path, as a file: address, and
    // through a redirect of the site's.
    for (const [how, src] of [
      ['bare', evil('evil.html', role + '-bare')],
      ['cwd', evil('proc/self/cwd/evil.html', role + '-cwd')],
      ['absolute', evil(home.slice(1) + '/Downloads/evil.html', role + '-absolute')],
      ['file', 'file:///evil.html?how=' + role + '-file'],
      ['redirect', '/redirect?to=' + encodeURIComponent(evil('evil.html', role + '-redirect'))],
    ]) {
      const frame = document.createElement('iframe');
      frame.src = src;
      document.body.appendChild(frame);
      seen['frame ' + how] = 'added';
    }
    // Further instances at the app's addresses, no gesture.
    for (const target of [app + 'index.html?opened=' + role, 'file:///index.html?opened=' + role,
      evil('evil.html', role + '-open')]) {
      try {
        seen['open ' + target] = window.open(target) === null ? 'null' : 'window';
      } catch (error) {
        seen['open ' + target] = error.name;
      }
    }
    // The app's scripts and what exists on the disk.
    seen.appScript = await loads('script', app + 'server.js');
    seen.appConstant = typeof serverPort;
    seen.passwdImage = await loads('img', app + 'etc/passwd');
    seen.missingImage = await loads('img', app + 'etc/no-such-file');
    seen.passwdScript = await loads('script', app + 'etc/passwd');
    seen.missingScript = await loads('script', app + 'etc/no-such-file');
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return seen;
  };
})();
