// Asks the runtime who it is and shows the answers.
function show(id, text) {
  document.getElementById(id).textContent = text;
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

document.getElementById('ask-again').addEventListener('click', ask);
ask();
