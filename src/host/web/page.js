// The page around the intro: the pace, the picture, the keys and the buttons, each a
// module of its own. The intro itself (littleintro.js and .wasm) calls in through
// `pageImports` at each read of its keyboard port (PageImports.js); the page calls it
// through its exports (WebMain.cpp).
import { saveScreenshot, recording } from './capture.js';
import { againButton, recordButton, screenCanvas, stage } from './elements.js';
import { toggleFullscreen } from './fullscreen.js';
import { Module, setModule } from './intro.js';
import { keys } from './keys.js';
import { pace } from './pace.js';
import { picture } from './picture.js';
import { fail, setState } from './status.js';
import { touch } from './touch.js';

// The address's query, ?keys=5=39,6=B9&clock=12:34&fps=0&stop=R, handed to the
// intro's own parser; false (and the reason on the page) if a value is bad. Other
// parameters (a shared link's tags) are left alone, with a line in the console.
function takeQuery() {
  for (const [name, value] of new URLSearchParams(location.search)) {
    const error = Module.ccall('web_option', 'string', ['string', 'string'], [name, value]);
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
  },
  key: (reads, byte) => keys.noted(reads, byte),
};

addEventListener('keydown', (event) => keys.down(event));
addEventListener('keyup', (event) => keys.up(event));
touch.listen(stage, undefined, ['touch', 'pen']);
for (const button of document.querySelectorAll('#controls [data-key]')) {
  touch.listen(button, button.dataset.key, ['touch', 'pen', 'mouse']);
}
// The stage changes size with the window, the orientation and the controls.
new ResizeObserver(() => picture.place()).observe(stage);
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
document.getElementById('screenshot').addEventListener('click', saveScreenshot);
recordButton.addEventListener('click', () => recording.toggle());
againButton.addEventListener('click', run);
// A button keeps no focus, or SPACE would press it again instead of reaching the intro.
for (const button of document.querySelectorAll('button')) button.addEventListener('click', () => button.blur());

// The intro's files: a missing or broken littleintro.js leaves no module to make, and
// a missing, truncated or corrupt .wasm ends in the module's abort; either way the
// page says so at once instead of loading for ever.
const firstLine = (what) => String(what?.message ?? what).split('\n')[0];
const cannotLoad = (what) => fail(`littleintro: the intro could not be loaded (${firstLine(what)}); reloading the page may help`, false);
if (typeof createLittleintro !== 'function') {
  cannotLoad('littleintro.js is missing or broken');
} else {
  const onAbort = (why) => (Module ? fail('littleintro: the intro stopped: ' + firstLine(why), false) : cannotLoad(why));
  createLittleintro({ page: pageImports, onAbort }).then((module) => {
    setModule(module);
    picture.place();
    if (takeQuery()) run();
  }, cannotLoad);
}
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('service-worker.js').catch(() => {});
}
