// The page around the intro: the pace, the picture, the keys and the buttons, each a
// module of its own. The intro itself (littleintro.js and .wasm) calls in through
// `pageImports` at each read of its keyboard port (PageImports.js); the page calls it
// through its exports (WebMain.cpp).
import { saveScreenshot, recording } from './capture.js';
import { againButton, pauseButton, pictureBox, recordButton, screenCanvas, stage } from './elements.js';
import { toggleFullscreen } from './fullscreen.js';
import { Module, setModule } from './intro.js';
import { keys } from './keys.js';
import { pace } from './pace.js';
import { setPaused, togglePause } from './pause.js';
import { picture } from './picture.js';
import { fail, setState, status } from './status.js';
import { touch } from './touch.js';
import { mustWarn, showWarning, waitToStart } from './warning.js';
import { introWasm } from './wasm.js';

// A text of the query into the intro's memory, as its UTF-8 bytes with their length:
// through the heap, whatever its length, with any NUL in it kept.
function queryText(which, text) {
  const bytes = new TextEncoder().encode(text);
  const at = Module.ccall('web_query_text', 'number', ['number', 'number'], [which, bytes.length]);
  Module.HEAPU8.set(bytes, at);
}

// Where the browser asks for less motion, the intro's pace is held down as
// --reduced-motion holds it, and each run starts paused on the title.
const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)').matches;

// The address's query, ?keys=5=39,6=B9&clock=12:34&fps=0&stop=R&loop, handed to the
// intro's own parser; false (and the reason on the page) if a value is bad. Other
// parameters (a shared link's tags) are left alone, with a line in the console.
function takeQuery() {
  for (const [name, value] of new URLSearchParams(location.search)) {
    queryText(0, name);
    queryText(1, value);
    const error = Module.ccall('web_option', 'string', [], []);
    if (error) {
      fail('littleintro: ' + error, true);
      return false;
    }
    const note = Module.ccall('web_option_note', 'string', [], []);
    if (note) console.info('littleintro: ' + note);
  }
  return true;
}

async function run() {
  keys.log.clear();
  keys.pressed.clear();
  screenCanvas.dataset.keys = '';
  pace.rate = -1;
  setState('running', 'Running.');
  setPaused(reducedMotion);
  try {
    const status = await Module.ccall('web_run', 'number', [], [], { async: true });
    if (status === 0) setState('ended', 'The intro has ended.');
    else setState('stopped', 'Stopped at read ' + screenCanvas.dataset.reads + ', as the address asks.');
  } catch (error) {
    fail('littleintro: ' + error, false);
  }
}

const pageImports = {
  tickDue: (rate) => pace.tickDue(rate),
  sleep(wakeUp) {
    const frame = () => {
      if (pace.frame(performance.now())) wakeUp();
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  },
  // The picture, and the boxes of it that changed (left, top, right, bottom, four
  // words a box), or none for all of it.
  show(rgba, width, height, words) {
    const boxes = [];
    for (let i = 0; i < words.length; i += 4) {
      boxes.push({ left: words[i], top: words[i + 1], right: words[i + 2], bottom: words[i + 3] });
    }
    picture.show(rgba, width, height, boxes.length ? boxes : null);
  },
  showReads(reads) {
    keys.reads = reads;
    screenCanvas.dataset.reads = reads;
    status.noteMode(Module._web_mode());
  },
  key: (reads, byte) => keys.noted(reads, byte),
};

addEventListener('keydown', (event) => keys.down(event));
addEventListener('keyup', (event) => keys.up(event));
addEventListener('blur', () => keys.releaseAll());
touch.listen(stage, undefined, ['touch', 'pen', 'mouse']);
for (const button of document.querySelectorAll('#controls [data-key]')) {
  touch.listen(button, button.dataset.key, ['touch', 'pen', 'mouse']);
  // By the keyboard (Enter or SPACE on the focused button): a press and a release.
  button.addEventListener('click', (event) => {
    if (event.detail !== 0) return;  // a pointer's, already held and let go
    keys.send(button.dataset.key, true);
    keys.send(button.dataset.key, false);
  });
}
pauseButton.addEventListener('click', togglePause);
// A click on the picture gives it the focus, so that the keys go to the intro.
stage.addEventListener('pointerdown', (event) => {
  if (!event.target.closest('button, a')) pictureBox.focus({ preventScroll: true });
});
// The stage changes size with the window, the orientation and the controls.
new ResizeObserver(() => picture.place()).observe(stage);
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
document.getElementById('screenshot').addEventListener('click', saveScreenshot);
recording.offer();
recordButton.addEventListener('click', () => recording.toggle());
againButton.addEventListener('click', run);

// The intro's files: a missing or broken littleintro.js leaves no module to make, and
// a missing, truncated or corrupt .wasm ends in the module's abort; either way the
// page says so at once instead of loading for ever. A browser with no WebAssembly is
// told that it is too old, which reloading does not mend.
const firstLine = (what) => String(what?.message ?? what).split('\n')[0];
const cannotLoad = (what) => fail(`littleintro: the intro could not be loaded (${firstLine(what)}); reloading the page may help`, false);
const wasm = introWasm();
if (!wasm) {
  fail('littleintro: this browser is too old for the intro: it has no WebAssembly', false);
} else if (typeof createLittleintro !== 'function') {
  cannotLoad('littleintro.js is missing or broken');
} else {
  const onAbort = (why) => (Module ? fail('littleintro: the intro stopped: ' + firstLine(why), false) : cannotLoad(why));
  const locateFile = (path, folder) => folder + (path.endsWith('.wasm') ? wasm : path);
  createLittleintro({ page: pageImports, onAbort, locateFile }).then((module) => {
    setModule(module);
    picture.place();
    module._web_reduced_motion(reducedMotion ? 1 : 0);
    if (!takeQuery()) return;
    showWarning(module._web_flashes_more() === 1, reducedMotion);
    // The first visit, and a link that presses the keys itself (which would take the
    // viewer into the second routine unasked), wait for a click or a key under the warning.
    const scripted = new URLSearchParams(location.search).has('keys');
    if (mustWarn(scripted)) waitToStart(scripted).then(run);
    else run();
  }, cannotLoad);
}
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  // (It keeps the one .wasm this browser runs.)
  navigator.serviceWorker.register('service-worker.js?wasm=' + (wasm || 'littleintro.wasm')).catch(() => {});
}
