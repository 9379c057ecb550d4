// Where flashing can start, the page says so in its own words, never on the intro's
// screens: before the first run in this browser (remembered), and before every link
// that runs the intro by itself (keys=), in the middle of the picture, until a click
// or a key; and in the bar, when the speed asked for flashes more, or reduced motion
// holds it down.
const warning = document.getElementById('warning');
const message = document.getElementById('message');
const messageText = document.getElementById('message-text');
const startButton = document.getElementById('start');
const warnedKey = 'littleintro-warned';

export function showWarning(flashesMore, reducedMotion) {
  warning.hidden = !flashesMore && !reducedMotion;
  warning.textContent = flashesMore ? 'Faster than the VGA: faster speeds flash more' : 'Slowed for reduced motion';
}

function warnedBefore() {
  try {
    return localStorage.getItem(warnedKey) === 'yes';
  } catch {
    return false;  // no storage here (a private window, a file): each visit is a first one
  }
}

function rememberWarned() {
  try {
    localStorage.setItem(warnedKey, 'yes');
  } catch { /* as above */ }
}

// True if this run must wait under the warning first.
export function mustWarn(scripted) {
  return scripted || !warnedBefore();
}

// Resolves at the first click, or key other than Tab and the modifiers, once the
// warning is up; the key or click goes no further than that (not to the intro).
export function waitToStart(scripted) {
  messageText.textContent = (scripted ? 'This link runs the intro by itself, into its second routine. ' : '') +
    'The intro contains rapidly changing images that flicker and flash, more so at faster speeds. ' +
    'Pause holds it at any time. Press a key or Start to ' + (scripted ? 'run it.' : 'begin.');
  startButton.hidden = false;
  message.hidden = false;
  startButton.focus();
  return new Promise((resolve) => {
    const go = (event) => {
      if (event.type === 'keydown' && (event.code === 'Tab' || ['Shift', 'Control', 'Alt', 'Meta'].includes(event.key))) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      removeEventListener('keydown', go, true);
      removeEventListener('click', go, true);
      message.hidden = true;
      startButton.hidden = true;
      rememberWarned();
      resolve();
    };
    addEventListener('keydown', go, true);
    addEventListener('click', go, true);
  });
}
