// The page's state: #screen's data-state for the tests, the bar's line, and why it failed.
import { againButton, screenCanvas } from './elements.js';

const statusLine = document.getElementById('status');
const message = document.getElementById('message');  // why the page failed, in the middle of the picture

export function setState(state, line, failed) {
  screenCanvas.dataset.state = state;
  statusLine.textContent = line;
  statusLine.classList.toggle('failed', !!failed);
  againButton.hidden = state !== 'ended' && state !== 'stopped';
}

// A page that cannot go on: one line in the bar and, as text, in the middle of the
// picture, with a way to start the intro without the address's options.
export function fail(line, offerPlainStart) {
  setState('failed', line, true);
  document.getElementById('message-text').textContent = line;
  const plainStart = document.getElementById('plain-start');
  plainStart.href = location.pathname;
  plainStart.hidden = !offerPlainStart;
  message.hidden = false;
}
