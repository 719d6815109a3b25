// @ts-check
// What every page of the example shares: typed access to its elements and
// buttons that show what their call resolves to, or why it failed.

/**
 * @param {string} id
 * @returns {HTMLElement}
 */
export function byId(id) {
  const element = document.getElementById(id);
  if (!element) throw new Error(`the page has no #${id}`);
  return element;
}

/**
 * The text of an input or a select.
 * @param {string} id
 */
export function valueOf(id) {
  return /** @type {HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement} */ (byId(id)).value;
}

/**
 * @param {string} id
 * @param {string} text
 */
export function show(id, text) {
  byId(id).textContent = text;
}

/**
 * Runs the action when the button is clicked and shows the text it resolves
 * to in the output, or the text the runtime rejected the call with.
 * @param {string} buttonId
 * @param {string} outputId
 * @param {() => Promise<string>} action
 */
export function onClick(buttonId, outputId, action) {
  byId(buttonId).addEventListener('click', async () => {
    show(outputId, '…');
    try {
      show(outputId, await action());
    } catch (reason) {
      show(outputId, `failed: ${reason}`);
    }
  });
}

/** Whether the page runs inside the packaged app; says so on the page if not. */
export function inRuntime() {
  if (window.vtl) return true;
  const note = document.createElement('p');
  note.className = 'note';
  note.textContent = 'No runtime: open this page in the packaged application.';
  document.querySelector('main')?.prepend(note);
  return false;
}
