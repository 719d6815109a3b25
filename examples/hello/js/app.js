// @ts-check
// Asks the runtime who it is and shows the answers. The declarations of
// window.vtl come from types/vtl.d.ts through jsconfig.json.

/**
 * @param {string} id
 * @param {string} text
 */
function show(id, text) {
  const element = document.getElementById(id);
  if (element) element.textContent = text;
}

async function ask() {
  if (!window.vtl) {
    show('is-runtime', 'no runtime: open this page in the packaged application');
    show('hello', '-');
    return;
  }
  try {
    show('is-runtime', String(await vtl.isRuntime()));
    show('hello', 'version ' + (await vtl.hello()));
  } catch (error) {
    show('hello', 'failed: ' + error);
  }
}

document.getElementById('ask-again')?.addEventListener('click', ask);
ask();
