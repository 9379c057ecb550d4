import { screenCanvas } from './elements.js';
import { toggleFullscreen } from './fullscreen.js';
import { Module } from './intro.js';
import { togglePause } from './pause.js';

// KeyboardEvent.code → USB HID usage id (the intro's keyboard table takes usages).
// Browsers report the ISO key beside Enter (usage 32h) as Backslash, so 32h has no name.
const hidUsages = (() => {
  const usages = {};
  const run = (first, names) => names.forEach((name, i) => { if (name) usages[name] = first + i; });
  run(0x04, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'.split('').map((c) => 'Key' + c));
  run(0x1E, '1234567890'.split('').map((d) => 'Digit' + d));
  run(0x28, ['Enter', 'Escape', 'Backspace', 'Tab', 'Space', 'Minus', 'Equal', 'BracketLeft',
    'BracketRight', 'Backslash', '', 'Semicolon', 'Quote', 'Backquote', 'Comma', 'Period', 'Slash',
    'CapsLock', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
    'PrintScreen', 'ScrollLock', 'Pause', 'Insert', 'Home', 'PageUp', 'Delete', 'End', 'PageDown',
    'ArrowRight', 'ArrowLeft', 'ArrowDown', 'ArrowUp', 'NumLock', 'NumpadDivide', 'NumpadMultiply',
    'NumpadSubtract', 'NumpadAdd', 'NumpadEnter', 'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4',
    'Numpad5', 'Numpad6', 'Numpad7', 'Numpad8', 'Numpad9', 'Numpad0', 'NumpadDecimal',
    'IntlBackslash', 'ContextMenu']);
  run(0xE0, ['ControlLeft', 'ShiftLeft', 'AltLeft', 'MetaLeft', 'ControlRight', 'ShiftRight',
    'AltRight', 'MetaRight']);
  usages.OSLeft = usages.MetaLeft;  // older names of the GUI keys
  usages.OSRight = usages.MetaRight;
  return usages;
})();

// The keys: each mapped key goes to the port as the PC keyboard sends it (the
// browser's key repeat stands for the typematic), and the page's scrolling keys do
// not scroll. Keys with Ctrl or Meta held are the browser's; Alt+Enter and Pause (or
// Alt+Pause) are the page's. Tab and Shift+Tab always move the focus, and a focused
// button or link keeps Enter and SPACE, to act on them: the intro has SPACE while
// the picture or the page itself has the focus.
// The intro's module puts each key's byte in line for the port and says at which read
// it came (noted): #screen's data-keys keeps that as a --keys script, to replay the run.
const controlKeys = ['Enter', 'NumpadEnter', 'Space'];
const onControl = (target) => target instanceof Element && target.closest('button, a, input, select, textarea') !== null;

export const keys = {
  log: new Map(),   // read → the byte the port held from that read on
  hostKeys: new Set(),
  pressed: new Set(),  // the keys whose press went to the port: only they send a release
  reads: 0,

  down(event) {
    if (event.ctrlKey || event.metaKey) return;
    if (this.hostKeys.has(event.code)) {
      event.preventDefault();
      return;
    }
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      this.hostKeys.add(event.code);
      toggleFullscreen();
      return;
    }
    if (event.code === 'Pause') {
      event.preventDefault();
      this.hostKeys.add(event.code);
      togglePause();
      return;
    }
    if (event.code === 'Tab' || (onControl(event.target) && controlKeys.includes(event.code))) return;
    if (this.send(event.code, true)) event.preventDefault();
  },

  up(event) {
    if (this.hostKeys.delete(event.code)) {
      event.preventDefault();
      return;
    }
    if (this.pressed.has(event.code)) {
      event.preventDefault();
      this.send(event.code, false);
    }
  },

  // The page has lost the keyboard (another window, another tab): no release of the
  // keys held down will come, so each is released now, as the window does.
  releaseAll() {
    for (const code of Array.from(this.pressed)) this.send(code, false);
    this.hostKeys.clear();
  },

  // A press or release of the key KeyboardEvent.code names; false if it is not a PC key.
  send(code, down) {
    const usage = hidUsages[code];
    if (usage === undefined || !Module) return false;
    if (!down && !this.pressed.delete(code)) return true;
    if (Module._web_key(usage, down ? 1 : 0) >= 0 && down) this.pressed.add(code);
    return true;
  },

  // A key's byte came to the port at this read.
  noted(read, byte) {
    this.log.set(read, byte);
    screenCanvas.dataset.keys = Array.from(this.log, ([r, code]) => r + '=' + code.toString(16).toUpperCase()).join(',');
  },
};
