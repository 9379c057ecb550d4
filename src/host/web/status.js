// The page's state: #screen's data-state for the tests, the bar's line (a live region,
// so that a screen reader hears the phases, the pause and the end), the picture's
// label, and why it failed (an alert).
import { againButton, pauseButton, pictureBox, screenCanvas } from './elements.js';
import { Module } from './intro.js';

const statusLine = document.getElementById('status');
const message = document.getElementById('message');  // why the page failed, in the middle of the picture
const screenText = document.getElementById('screen-text');  // the text of a text screen, for screen readers

// The phases by the display mode the intro sets: the bar's name, and the picture's.
const phases = {
  0x03: ['Title screen', 'the title screen'],
  0x13: ['First routine', 'the first routine, a flowing semi-fractal'],
  0x12: ['Second routine', 'the second routine, a drifting attractor of yellow points on black'],
};

export const status = {
  phase: null,   // the phase shown, while the intro runs: its two names
  paused: false,
  mode: -1,

  // At each read: a new display mode is a new phase.
  noteMode(mode) {
    if (mode === this.mode) return;
    this.mode = mode;
    this.phase = phases[mode] || null;
    screenText.textContent = mode === 0x03 ? Module.ccall('web_screen_text', 'string', [], []) : '';
    this.tell();
  },

  setPaused(paused) {
    this.paused = paused;
    pauseButton.setAttribute('aria-pressed', String(paused));
    screenCanvas.dataset.paused = paused ? 'yes' : '';
    if (screenCanvas.dataset.state === 'running') this.tell();
  },

  // The line and the label while the intro runs.
  tell() {
    if (screenCanvas.dataset.state !== 'running' || !this.phase) return;
    const [name, description] = this.phase;
    statusLine.textContent = this.paused ? `Paused (${name}). Pause goes on.` : name + '.';
    pictureBox.setAttribute('aria-label', 'The intro: ' + description + (this.paused ? ', paused' : ''));
  },
};

export function setState(state, line, failed) {
  screenCanvas.dataset.state = state;
  statusLine.textContent = line;
  statusLine.classList.toggle('failed', !!failed);
  againButton.hidden = state !== 'ended' && state !== 'stopped';
  if (state !== 'running') pictureBox.setAttribute('aria-label', 'The intro: ' + line);
  if (state === 'running') {
    status.mode = -1;
    status.phase = null;
  }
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
