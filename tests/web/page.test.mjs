// The page in a real browser (Debian's chromium or firefox-esr, offline), against the
// native headless runner: the canvas's pixels equal `littleintro --snapshot` of the
// same keys and clock, byte for byte, with real key events and with a scripted query.
//
//   LITTLEINTRO_BROWSER=chromium|firefox|webkit PAGE_DIR=build-web/page \
//   LITTLEINTRO=build/src/host/littleintro node --test tests/web/page.test.mjs
//
// Chromium and Firefox are driven by puppeteer, WebKit (WebKitGTK's MiniBrowser) by
// WebDriver (webdriver.mjs). What an engine's driver cannot do is named in `cannot`,
// and those tests are skipped, with the reason, in that engine alone.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';

import { servePage } from '../../tools/serve-page.mjs';
import { readPng, readPngBytes } from './png.mjs';
import { launchWebKit } from './webdriver.mjs';

const browserName = process.env.LITTLEINTRO_BROWSER || 'chromium';
const pageDir = process.env.PAGE_DIR;
const native = process.env.LITTLEINTRO;
const work = mkdtempSync(join(tmpdir(), 'littleintro-page-'));

// test name → why this engine's driver cannot run it.
const noTouch = 'WebKitGTK\'s WebDriver has no touch: touch actions arrive as mouse events';
const cannot = {
  webkit: {
    'parameters of a shared link that the page does not know are left alone, with one line each':
      'WebKitGTK\'s WebDriver has no BiDi: the page\'s console cannot be read',
    'taps alone go through the title, the freeze and both routines to the end, and replay headless': noTouch,
    'a quick tap at ?fps=2 is seen': noTouch,
    'the record button records the picture to a video that decodes':
      'WebKitGTK\'s recorder makes empty MP4 files, and has taken its page down on a busy machine',
    'at 320 CSS pixels and at 200% and 400% zoom every control stays in reach':
      'MiniBrowser\'s window is no narrower than about 450 CSS px',
    'reduced motion starts paused on the title and holds the pace down': 'WebKitGTK\'s WebDriver emulates no media feature',
  },
  firefox: {
    'reduced motion starts paused on the title and holds the pace down':
      'Firefox takes prefers-reduced-motion from its preferences at launch alone',
  },
};
const check = (name, fn) => test(name, { skip: cannot[browserName]?.[name] ?? false }, fn);

function launch() {
  if (browserName === 'webkit') return launchWebKit(work);
  if (browserName === 'firefox') {
    return puppeteer.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true });
  }
  // The network is closed: nothing may reach out, and a fresh profile asks nothing.
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true, args,
    userDataDir: mkdtempSync(join(work, 'chromium-')),
  });
}

// The page is served from a sub-folder of the server, as on most sites.
let browser, server, address;
before(async () => {
  let root;
  ({ server, url: root } = await servePage(dirname(pageDir)));
  address = `${root}${basename(pageDir)}/`;
  browser = await launch();
});
// The tests' other servers: each closes at the end, also after a failure (an open
// server would keep the test running).
const servers = [];
async function serveFolder(dir) {
  const served = await servePage(dir);
  servers.push(served.server);
  return served;
}

after(async () => {
  await browser?.close();
  server?.close();
  for (const other of servers) {
    if (other.listening) other.close();
    other.closeAllConnections();
  }
  rmSync(work, { recursive: true, force: true });
});

async function open(query) {
  const page = await browser.newPage();
  // Downloads stay in the page, for the test to read: a link's click is noted, not followed.
  await page.evaluateOnNewDocument(() => {
    window.downloads = [];
    HTMLAnchorElement.prototype.click = function () { window.downloads.push({ name: this.download, href: this.href }); };
    URL.revokeObjectURL = () => {};
  });
  await page.setViewport({ width: 800, height: 640 });
  page.on('pageerror', (error) => console.error(`${browserName}: ${error.message}`));
  await page.goto(address + query);
  await startPastWarning(page);
  return page;
}

// The first visit and a link with keys= wait under the flashing warning for a click
// or a key: Start is clicked.
async function startPastWarning(page) {
  await waitFor(page, () => !document.getElementById('start').hidden || document.getElementById('screen').dataset.state !== 'loading');
  if (await page.$eval('#start', (start) => !start.hidden)) await page.click('#start');
}

const readsOf = (page) => page.$eval('#screen', (screen) => Number(screen.dataset.reads));

async function waitFor(page, condition, ...args) {
  await page.waitForFunction(condition, { timeout: 20000, polling: 'raf' }, ...args);
}

// Waits until the page has made `count` more reads than now, or the run is over.
async function waitForReads(page, count) {
  const target = (await readsOf(page)) + count;
  await waitFor(page, (n) => {
    const screen = document.getElementById('screen');
    return Number(screen.dataset.reads) >= n || screen.dataset.state !== 'running';
  }, target);
}

// The source canvas as it stands, with the read it shows and the keys so far, taken
// in one go so that they belong together.
async function capture(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const pixels = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return {
      reads: Number(screen.dataset.reads), state: screen.dataset.state, keys: screen.dataset.keys,
      width: screen.width, height: screen.height, rgba: btoa(text),
    };
  });
}

// The native runner's picture at the same read, for the same clock and keys.
function nativeSnapshot(clock, keys, read) {
  const file = join(work, `native-${read}.png`);
  const args = ['--headless', '--clock', clock, '--snapshot', `${read}:${file}`, '--max-reads', String(read)];
  if (keys) args.push('--keys', keys);
  try {
    execFileSync(native, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (error) {
    if (error.status !== 3) throw error;  // stopped after the read, as asked
  }
  return readPng(file);
}

function assertSamePicture(shot, clock, what) {
  const expected = nativeSnapshot(clock, shot.keys, shot.reads);
  const actual = Buffer.from(shot.rgba, 'base64');
  assert.deepEqual([shot.width, shot.height], [expected.width, expected.height], what);
  const differ = actual.findIndex((byte, i) => byte !== expected.rgba[i]);
  assert.equal(differ, -1, `${what} at read ${shot.reads} (keys ${shot.keys || 'none'}): ` +
    `first difference at pixel ${differ >> 2}`);
}

// The files the page has offered for download so far: names and bytes.
async function downloads(page) {
  const files = await page.evaluate(() => Promise.all(window.downloads.map(async ({ name, href }) => {
    const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { name, data: btoa(text) };
  })));
  return files.map(({ name, data }) => ({ name, bytes: Buffer.from(data, 'base64') }));
}

// A picture repeated to a size by nearest neighbours, as the window's screenshots are.
function resample({ width, height, rgba }, toWidth, toHeight) {
  const out = Buffer.alloc(4 * toWidth * toHeight);
  for (let y = 0; y < toHeight; ++y) {
    for (let x = 0; x < toWidth; ++x) {
      const from = 4 * (Math.floor(y * height / toHeight) * width + Math.floor(x * width / toWidth));
      rgba.copy(out, 4 * (y * toWidth + x), from, from + 4);
    }
  }
  return out;
}

// A key held for several ticks (a puppeteer key name; ' ' is SPACE): the intro polls
// the port, so a shorter press could fall between two reads.
async function hold(page, key) {
  await page.keyboard.down(key);
  await waitForReads(page, 12);
  await page.keyboard.up(key);
}

describe(`the page in ${browserName}`, () => {
  check('real keys through the title and both routines equal the native snapshots', async () => {
    const clock = '00:00';
    const page = await open(`?clock=${clock}`);
    await waitFor(page, () => Number(document.getElementById('screen').dataset.reads) >= 30);
    assertSamePicture(await capture(page), clock, 'the title');

    await hold(page, ' ');
    await waitFor(page, () => document.getElementById('screen').width === 320);
    await waitForReads(page, 40);
    assertSamePicture(await capture(page), clock, 'the first routine');

    await hold(page, ' ');
    await waitForReads(page, 20);
    const frozen = await capture(page);
    await waitForReads(page, 20);
    const later = await capture(page);
    assert.ok(later.reads > frozen.reads);
    assert.equal(later.rgba, frozen.rgba, 'the first routine frozen stays as it is');
    assertSamePicture(later, clock, 'the first routine frozen');

    await hold(page, ' ');
    await waitForReads(page, 20);
    await hold(page, 'Escape');
    await waitFor(page, () => document.getElementById('screen').width === 640);
    await waitForReads(page, 40);
    assertSamePicture(await capture(page), clock, 'the second routine');

    await hold(page, 'Escape');
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'ended');
    assert.equal(await page.$eval('#again', (button) => button.hidden), false, 'the page offers to run it again');

    await page.click('#again');
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'running');
    await waitFor(page, () => Number(document.getElementById('screen').dataset.reads) >= 30);
    const again = await capture(page);
    assert.equal(again.keys, '', 'a new run starts with no keys');
    assertSamePicture(again, clock, 'the title, run again');
    await page.close();
  });

  check('keys reach the port as a PC keyboard sends them, and the browser keeps its own', async () => {
    // The port keeps the last byte of each key event (E0h prefixes come before it).
    // Print Screen and Pause, which puppeteer cannot press in Firefox, are left to
    // the keyboard table's own tests.
    const cases = [
      ['KeyA', 0x1E, 0x9E], ['Digit1', 0x02, 0x82], ['ShiftRight', 0x36, 0xB6], ['ArrowUp', 0x48, 0xC8],
      ['Delete', 0x53, 0xD3], ['NumpadMultiply', 0x37, 0xB7], ['Numpad7', 0x47, 0xC7], ['F11', 0x57, 0xD7],
    ];
    const page = await open('?clock=00:00');
    await waitForReads(page, 5);
    await page.evaluate(() => addEventListener('keydown', (event) => { window.lastPrevented = event.defaultPrevented; }));
    const bytesSoFar = async () => (await capture(page)).keys.split(',').filter(Boolean).map((e) => parseInt(e.split('=')[1], 16));
    const expected = [];
    for (const [key, press, release] of cases) {
      await page.keyboard.down(key);
      await waitForReads(page, 3);
      await page.keyboard.up(key);
      await waitForReads(page, 3);
      expected.push(press, release);
      assert.deepEqual(await bytesSoFar(), expected, key);
    }
    assert.equal(await page.evaluate(() => window.lastPrevented), true, 'a mapped key does not scroll the page');

    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await waitForReads(page, 3);
    assert.deepEqual(await bytesSoFar(), expected, 'keys with Ctrl held are the browser\'s');
    assert.equal(await page.evaluate(() => window.lastPrevented), false);
    await page.close();
  });

  check('the fullscreen button and Alt+Enter show the picture fullscreen and back', async () => {
    const page = await open('?clock=00:00');
    await waitForReads(page, 5);
    await page.click('#fullscreen');
    await waitFor(page, () => document.fullscreenElement?.id === 'frame');
    await page.keyboard.down('Alt');
    await waitForReads(page, 3);
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await waitFor(page, () => document.fullscreenElement === null);
    // Alt's release comes to the port at a read after it: a slow browser may need a few.
    await waitFor(page, () => /=B8(,|$)/.test(document.getElementById('screen').dataset.keys));
    const keys = (await capture(page)).keys;
    assert.equal(keys.split(',').filter(Boolean).map((e) => e.split('=')[1]).join(' '), '38 B8', 'only Alt reaches the port');
    await page.close();
  });

  check('a long ?keys= (80,000 events) runs, through the heap; one over the bound says so', async () => {
    const events = Array.from({ length: 80000 }, (_, i) => `${i + 5}=${i % 2 ? 'B9' : '39'}`).join(',');
    const page = await open(`?keys=${events}&clock=00:00&fps=0&stop=40`);
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
    assert.equal(await readsOf(page), 40);
    await page.close();
    if (browserName !== 'chromium') return;  // Firefox takes addresses of up to 1 MB
    const over = await open(`?keys=${'5=39,'.repeat(270000)}`);
    await waitFor(over, () => document.getElementById('screen').dataset.state === 'failed');
    assert.equal(await over.$eval('#status', (status) => status.textContent),
      'littleintro: keys: a value of at most 1048576 bytes, got 1350000');
    await over.close();
  });

  check('a key held when the page loses the keyboard is released', async () => {
    const page = await open('?clock=00:00');
    await waitForReads(page, 5);
    await page.keyboard.down('KeyA');
    await waitFor(page, () => /=1E(,|$)/.test(document.getElementById('screen').dataset.keys));
    await page.evaluate(() => dispatchEvent(new Event('blur')));
    await waitFor(page, () => /=9E(,|$)/.test(document.getElementById('screen').dataset.keys));
    await page.keyboard.up('KeyA');
    await waitForReads(page, 3);
    const keys = (await capture(page)).keys;
    assert.equal(keys.split(',').map((e) => e.split('=')[1]).join(' '), '1E 9E', 'one release, at the blur');
    await page.close();
  });

  check('a scripted query runs as the command line does and stops at its read', async () => {
    const clock = '12:34';
    const keys = '5=39,6=B9,20=01,25=81';
    const page = await open(`?keys=${keys}&clock=${clock}&fps=0&stop=124`);
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
    const shot = await capture(page);
    assert.equal(shot.reads, 124);
    assertSamePicture({ ...shot, keys }, clock, 'the second routine, scripted');
    await page.close();
  });

  check('?loop starts the intro again when it ends, its keys counted again from there', async () => {
    const clock = '12:34';
    const keys = '5=39,6=B9,20=01,25=81,125=01';  // the intro ends at read 125
    const page = await open(`?keys=${keys}&clock=${clock}&fps=0&loop&stop=249`);
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
    const shot = await capture(page);
    const expected = nativeSnapshot(clock, keys, 124);
    assert.deepEqual([shot.width, shot.height], [expected.width, expected.height]);
    assert.ok(Buffer.from(shot.rgba, 'base64').equals(expected.rgba), 'read 249 is read 124 of the first round');
    await page.close();
  });

  check('the screenshot button saves the picture as the window does, at the same sizes', async () => {
    const clock = '00:00';
    const cases = [
      ['the title', '', 20, 1440, 1080],
      ['the first routine', '5=39,6=B9', 30, 1600, 1200],
      ['the second routine', '5=39,6=B9,20=01,25=81', 60, 640, 480],
    ];
    for (const [what, keys, stop, width, height] of cases) {
      const page = await open(`?clock=${clock}&fps=0&stop=${stop}` + (keys && `&keys=${keys}`));
      await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
      await page.click('#screenshot');
      await waitFor(page, () => window.downloads.length === 1);
      const [file] = await downloads(page);
      assert.equal(file.name, 'littleintro-0001.png', what);
      const saved = readPngBytes(file.bytes);
      assert.deepEqual([saved.width, saved.height], [width, height], what);
      const expected = resample(nativeSnapshot(clock, keys, stop), width, height);
      assert.ok(saved.rgba.equals(expected), `${what}: the screenshot's pixels`);
      await page.close();
    }
  });

  // (WebKitGTK offers MP4 and makes an empty file, which the page must say rather than
  // save: the next test has such a recorder, in every engine.)
  check('the record button records the picture to a video that decodes', async () => {
    const page = await open('?keys=5=39,6=B9');
    await waitFor(page, () => document.getElementById('screen').width === 320);
    await page.click('#record');
    await waitForReads(page, 70);
    await page.click('#record');
    await waitFor(page, () => window.downloads.length === 1);
    const [file] = await downloads(page);
    assert.match(file.name, /^littleintro\.(webm|mp4)$/);
    const video = join(work, file.name);
    writeFileSync(video, file.bytes);
    const frames = execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-select_streams', 'v:0',
      '-show_entries', 'stream=width,height,nb_read_frames', '-of', 'csv=p=0', video], { encoding: 'utf8' });
    const [width, height, count] = frames.trim().split(',').map(Number);
    assert.deepEqual([width, height], [640, 480]);
    console.log(`${browserName}: ${file.name}: ${count} frames decoded`);
    assert.ok(count >= 1, `${count} frames decoded`);
    assert.equal(await page.$eval('#record', (record) => record.classList.contains('on')), false);
    await page.close();
  });

  check('where the browser cannot record, the record button says so and is off', async () => {
    const cases = [
      ['no kind of video', 'MediaRecorder.isTypeSupported = () => false;', /neither WebM nor MP4/],
      ['no MediaRecorder', 'window.MediaRecorder = undefined;', /neither WebM nor MP4/],
      ['a recorder that throws', 'window.MediaRecorder = class { static isTypeSupported() { return true; } ' +
        'constructor() { throw new DOMException("refused", "NotSupportedError"); } };', /recorder failed: refused$/],
      ['a recorder that records nothing', 'window.MediaRecorder = class { static isTypeSupported(type) { return type === "video/mp4"; } ' +
        'start() {} stop() { this.onstop(); } };', /made an empty MP4 file$/],
    ];
    for (const [what, script, why] of cases) {
      const served = await serveFolder(pageWith(`<script>${script}</script>`));
      const page = await open('');
      await page.goto(served.url + '?keys=5=39,6=B9');
      await startPastWarning(page);
      await waitForReads(page, 5);
      await page.click('#record');
      await waitForReads(page, 5);
      if (await page.$eval('#record', (record) => record.textContent === 'Stop recording')) {
        await page.click('#record');
        await waitForReads(page, 5);
      }
      const [text, title, disabled, downloaded] = await page.$eval('#record', (record) =>
        [record.textContent, record.title, record.disabled, window.downloads.length]);
      assert.deepEqual([text, disabled, downloaded], ['Cannot record', true, 0], what);
      assert.match(title, why, what);
      assert.equal(await page.$eval('#screen', (screen) => screen.dataset.state), 'running', what);
      await page.close();
      served.server.close();
    }
  });

  check('a browser without WebAssembly SIMD runs the scalar build, and keeps only it for offline use', async () => {
    const served = await serveFolder(pageWith('<script>WebAssembly.validate = () => false;</script>'));
    const page = await open('');
    await page.goto(served.url + '?keys=5=39,6=B9&clock=00:00&fps=0&stop=100');
    await startPastWarning(page);
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
    assertSamePicture({ ...(await capture(page)), keys: '5=39,6=B9' }, '00:00', 'the first routine, scalar');
    const loaded = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const cache = await caches.open((await caches.keys())[0]);
      const wasm = (urls) => [...new Set(urls.map((url) => new URL(url).pathname.split('/').pop()))].filter((name) => name.endsWith('.wasm'));
      return {
        kept: wasm((await cache.keys()).map((request) => request.url)),
        fetched: wasm(performance.getEntriesByType('resource').map((entry) => entry.name)),
      };
    });
    assert.deepEqual(loaded, { kept: ['littleintro-scalar.wasm'], fetched: ['littleintro-scalar.wasm'] });
    await page.close();
    served.server.close();
  });

  check('a bad value gets one line that names it, in the middle of the picture, and the intro does not start', async () => {
    const cases = [
      ['?keys=5=zz', /^littleintro: keys: expected a scan code .*got zz$/],
      ['?keys=', /^littleintro: keys: .*got nothing$/],
      ['?clock=99:99', /^littleintro: clock: expected MM:SS .*got 99:99$/],
      ['?stop=0', /^littleintro: stop: expected a whole number from 1 .*got 0$/],
      ['?fps=fast', /^littleintro: fps: expected .*got fast$/],
      ['?loop=yes', /^littleintro: loop: expected nothing or 1, got yes$/],
      ['?clock=00:00&clock=00:01', /^littleintro: clock: given twice$/],
      ['?keys=<b>5=zz</b>', /^littleintro: keys: .*got <b>5$/],  // as text, never as markup
      // Control characters and turns of direction shown as escapes; a NUL ends nothing.
      ['?keys=%00%1B[2J', /^littleintro: keys: .*got \\x00\\x1B\[2J$/],
      ['?stop=20%0099', /^littleintro: stop: expected a whole number from 1 up, got 20\\x0099$/],
      ['?clock=%E2%80%AE00:00', /^littleintro: clock: expected MM:SS, got \\u202E00:00$/],
    ];
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 640 });
    for (const [query, line] of cases) {
      await page.goto(address + query);
      await waitFor(page, () => document.getElementById('screen').dataset.state === 'failed');
      const shown = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        const text = document.getElementById('message-text');
        const link = document.getElementById('plain-start');
        return {
          status: document.getElementById('status').textContent, text: text.textContent, markup: text.children.length,
          link: link.hidden ? null : link.href, stage: box('stage').toJSON(), message: box('message-text').toJSON(),
        };
      });
      assert.match(shown.status, line, query);
      assert.equal(shown.text, shown.status, query);
      assert.equal(shown.markup, 0, `${query}: shown as text`);
      const middle = shown.message.top + shown.message.height / 2;
      assert.ok(Math.abs(middle - (shown.stage.top + shown.stage.height / 2)) < shown.stage.height / 4, `${query}: in the middle`);
      assert.equal(shown.link, address, `${query}: a link to the intro without the query`);
      assert.equal(await readsOf(page), 0, query);
    }
    await page.click('#plain-start');
    await waitFor(page, () => location.search === '');
    await startPastWarning(page);
    await waitForReads(page, 5);
    assert.equal(await page.$eval('#screen', (screen) => screen.dataset.state), 'running', 'the link starts the intro');
    await page.close();
  });

  check('parameters of a shared link that the page does not know are left alone, with one line each', async () => {
    const page = await browser.newPage();
    const lines = [];
    page.on('console', (message) => lines.push(message.text()));
    await page.goto(address + '?utm_source=share&keys=5=39,6=B9&fbclid=Ab%0A1&clock=00:00&fps=0&stop=30');
    await startPastWarning(page);
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
    assertSamePicture({ ...(await capture(page)), keys: '5=39,6=B9' }, '00:00', 'the first routine');
    const ignored = lines.filter((line) => line.startsWith('littleintro: ignoring'));
    assert.deepEqual(ignored, [
      "littleintro: ignoring the address's parameter utm_source: the page takes keys, clock, fps, stop, loop",
      "littleintro: ignoring the address's parameter fbclid: the page takes keys, clock, fps, stop, loop",
    ]);
    await page.close();
  });

  check('a page whose intro cannot be loaded says so within seconds', async () => {
    const cases = [
      ['the .wasm missing', (dir) => rmSync(join(dir, 'littleintro.wasm'))],
      ['the .wasm corrupt', (dir) => writeFileSync(join(dir, 'littleintro.wasm'), 'not a WebAssembly module')],
      ['the .wasm truncated', (dir) => truncateSync(join(dir, 'littleintro.wasm'), 4000)],
      ['littleintro.js missing', (dir) => rmSync(join(dir, 'littleintro.js'))],
      ['littleintro.js truncated', (dir) => writeFileSync(join(dir, 'littleintro.js'), readFileSync(join(dir, 'littleintro.js')).subarray(0, 3000))],
    ];
    for (const [what, breakIt] of cases) {
      const dir = mkdtempSync(join(work, 'broken-'));
      cpSync(pageDir, dir, { recursive: true });
      breakIt(dir);
      const broken = await serveFolder(dir);
      const page = await browser.newPage();
      try {
        const start = Date.now();
        await page.goto(broken.url);
        await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'failed', { timeout: 5000 });
        const line = await page.$eval('#message-text', (text) => text.textContent);
        assert.match(line, /^littleintro: the intro could not be loaded \(.+\); reloading the page may help$/, what);
        assert.ok(Date.now() - start < 5000, what);
      } finally {
        await page.close();
        broken.server.close();
      }
    }
  });

  check('after a stall (a busy or hidden page) the pace starts afresh, with no burst', async () => {
    const page = await open('?clock=00:00');
    await waitForReads(page, 10);
    const gained = await page.evaluate(async () => {
      const screen = document.getElementById('screen');
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      await frame();
      const before = Number(screen.dataset.reads);
      for (const start = performance.now(); performance.now() - start < 1000;) { /* a second without frames */ }
      await frame();
      await frame();
      return Number(screen.dataset.reads) - before;
    });
    assert.ok(gained <= 5, `${gained} reads just after a stall of a second`);
    await page.close();
  });

  check('the pace is the refresh of each mode', async () => {
    const modes = [
      ['the title (03h)', '', 720, 70.086],
      ['the first routine (13h)', '?keys=5=39,6=B9', 320, 70.086],
      ['the second routine (12h)', '?keys=5=39,6=B9,20=01,25=81', 640, 59.94],
    ];
    for (const [what, query, width, refresh] of modes) {
      const page = await open(query);
      await waitFor(page, (w) => document.getElementById('screen').width === w, width);
      await waitForReads(page, 30);
      const rate = await page.evaluate(async () => {
        const screen = document.getElementById('screen');
        const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        await frame();
        const [reads, start] = [Number(screen.dataset.reads), performance.now()];
        await new Promise((resolve) => setTimeout(resolve, 5000));
        await frame();
        return (Number(screen.dataset.reads) - reads) * 1000 / (performance.now() - start);
      });
      console.log(`${browserName}: ${what}: ${rate.toFixed(3)} ticks a second`);
      assert.ok(Math.abs(rate / refresh - 1) < 0.01, `${what}: ${rate} ticks a second, not ${refresh}`);
      await page.close();
    }
  });
});

// A phone: touch only, a small screen at three device pixels to a CSS pixel, both ways
// up. Puppeteer emulates a phone's touch screen in Chromium alone; in Firefox the
// screen is a desktop's of that size, and its taps are touches all the same.
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function openPhone(query, viewport = phone) {
  const page = await browser.newPage();
  const { isMobile, hasTouch, ...screen } = viewport;
  await page.setViewport(browserName === 'chromium' ? viewport : screen);
  page.on('pageerror', (error) => console.error(`${browserName} (phone): ${error.message}`));
  await page.goto(address + query);
  await startPastWarning(page);
  return page;
}

// A tap on the middle of an element: a touch that starts and ends at once.
async function tap(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A copy of the page, with `head` added to its <head> before its own scripts.
function pageWith(head) {
  const dir = mkdtempSync(join(work, 'page-'));
  cpSync(pageDir, dir, { recursive: true });
  const index = join(dir, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('</head>', `${head}\n</head>`));
  return dir;
}

// WebDriver's screens are CSS pixels at 1:1, where a phone's screen is smaller than the
// second routine's picture: such an engine takes a desktop's screen for the sharp test.
const scaledScreens = browserName !== 'webkit';
const unscaledScreen = { width: 1450, height: 1000 };  // (SPACE, ESC and Pause take a column beside the picture)

// The box's pixels as the screen shows them.
async function shownPixels(page, box) {
  if (page.pixels) return page.pixels(box);
  return readPngBytes(Buffer.from(await page.screenshot({ clip: box, encoding: 'binary' })));
}

const screenWidth = (page) => page.$eval('#screen', (screen) => screen.width);

describe(`the page on a phone in ${browserName}`, () => {
  check('taps alone go through the title, the freeze and both routines to the end, and replay headless', async () => {
    const clock = '00:00';
    const page = await openPhone(`?clock=${clock}`);
    await waitForReads(page, 10);
    const controlsShown = async (what) => {
      for (const key of ['Space', 'Escape']) {
        const box = await (await page.$(`#controls [data-key="${key}"]`)).boundingBox();
        assert.ok(box && box.width >= 44 && box.height >= 44, `${what}, the ${key} control is shown, big enough for a thumb: ${JSON.stringify(box)}`);
      }
    };
    if (browserName === 'chromium') await controlsShown('on a touch screen');
    await tap(page, '#stage');
    await controlsShown('after a touch');
    await waitFor(page, () => document.getElementById('screen').width === 320);
    await waitForReads(page, 30);
    await tap(page, '#stage');  // freeze, once the frame being drawn is whole
    await waitForReads(page, 30);
    const frozen = await capture(page);
    await waitForReads(page, 20);
    const later = await capture(page);
    assert.ok(later.reads > frozen.reads && later.rgba === frozen.rgba, 'the first routine frozen by a tap');
    await tap(page, '#stage');  // and on again
    await waitForReads(page, 10);
    await tap(page, '#controls [data-key="Escape"]');
    await waitFor(page, () => document.getElementById('screen').width === 640);
    await waitForReads(page, 40);
    const second = await capture(page);
    assert.match(second.keys, /^\d+=39,\d+=B9,\d+=39,\d+=B9,\d+=39,\d+=B9,\d+=1,\d+=81$/, 'each tap a press and a release');
    assertSamePicture(second, clock, 'the second routine, from the taps replayed headless');
    await tap(page, '#controls [data-key="Escape"]');
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'ended');
    await page.close();
  });

  check('the on-screen controls press their keys for a mouse too', async () => {
    const page = await openPhone('?clock=00:00');
    await waitForReads(page, 5);
    // (As after a first touch, which not every driver can make.)
    await page.evaluate(() => document.body.classList.add('touched'));
    await page.click('#controls [data-key="Space"]');
    await waitFor(page, () => document.getElementById('screen').width === 320);
    await page.click('#controls [data-key="Escape"]');
    await waitFor(page, () => document.getElementById('screen').width === 640);
    assert.match((await capture(page)).keys, /^\d+=39,\d+=B9,\d+=1,\d+=81$/, 'each click a press and a release');
    await page.close();
  });

  check('a quick tap at ?fps=2 is seen', async () => {
    const page = await openPhone('?fps=2');
    await waitForReads(page, 2);
    await tap(page, '#stage');
    await waitForReads(page, 4);
    assert.equal(await screenWidth(page), 320, 'the tap went on from the title');
    await page.close();
  });

  check('the picture takes the largest 4:3 area, both ways up, keeps it as the state changes, and is sharp at device pixels', async () => {
    const viewports = [['portrait', phone], ['landscape', { ...phone, width: 844, height: 390 }]];
    for (const [what, viewport] of viewports) {
      const page = await openPhone('?keys=5=39,6=B9,20=01,25=81', viewport);
      await waitFor(page, () => document.getElementById('screen').width === 640);
      const placed = () => page.$eval('#view', (view) => view.getBoundingClientRect().toJSON());
      const running = await placed();
      await page.keyboard.press('Escape');  // (a quick press: it is seen all the same)
      await waitFor(page, () => document.getElementById('screen').dataset.state === 'ended');
      assert.deepEqual(await placed(), running, `${what}: the picture keeps its area when the intro ends and "Run it again" shows`);
      const stage = await page.$eval('#stage', (element) => element.getBoundingClientRect().toJSON());
      const fits = Math.min(stage.width, stage.height * 4 / 3);
      assert.ok(running.width > fits - 1, `${what}: ${running.width} CSS px of ${fits} across`);
      assert.ok(Math.abs(running.width / running.height - 4 / 3) < 0.01, `${what}: 4:3`);
      const share = (running.width * running.height) / (viewport.width * viewport.height);
      console.log(`${what}: the picture is ${running.width.toFixed(0)}x${running.height.toFixed(0)} CSS px, ${(100 * share).toFixed(0)}% of the screen`);
      await page.close();
    }

    // Each source pixel is a block of whole device pixels (here 2 or 3 across and down),
    // its colour solid at its centre: the screen's pixels there equal #screen's. Both
    // painters: WebGL (forced, as this browser's is drawn by the CPU) and the 2D canvas.
    for (const painter of ['webgl', 'canvas']) {
      const page = await browser.newPage();
      if (painter === 'webgl' && !(await page.evaluate(() => !!document.createElement('canvas').getContext('webgl')))) {
        console.log(`${browserName}: no WebGL here, the 2D painter alone`);
        await page.close();
        continue;
      }
      // (The painter is named before the page's script runs, which WebDriver cannot do.)
      const served = await serveFolder(pageWith(`<script>window.littleintroPainter = '${painter}';</script>`));
      await page.setViewport(scaledScreens ? { ...phone, width: 844, height: 390 } : unscaledScreen);
      await page.goto(served.url + '?keys=5=39,6=B9,20=01,25=81&clock=00:00&fps=0&stop=124');
      await startPastWarning(page);
      await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
      assert.equal(await page.$eval('#view', (view) => (view.getContext('2d') ? 'canvas' : 'webgl')), painter);
      const shot = await capture(page);
      const box = await page.$eval('#view', (view) => view.getBoundingClientRect().toJSON());
      const shown = await shownPixels(page, box);
      served.server.close();
      const source = Buffer.from(shot.rgba, 'base64');
      let differ = 0;
      for (let y = 0; y < shot.height; ++y) {
        for (let x = 0; x < shot.width; ++x) {
          const [sx, sy] = [Math.floor((x + 0.5) * shown.width / shot.width), Math.floor((y + 0.5) * shown.height / shot.height)];
          const [at, from] = [4 * (sy * shown.width + sx), 4 * (y * shot.width + x)];
          if (shown.rgba.compare(source, from, from + 3, at, at + 3) !== 0) ++differ;
        }
      }
      assert.equal(differ, 0, `${painter}: ${differ} of the ${shot.width}x${shot.height} block centres in ${shown.width}x${shown.height} device pixels`);
      await page.close();
    }
  });

  check('the page paints with WebGL only where the browser names a GPU that is not the CPU', async () => {
    // The renderer's name as the browser gives it (null: it gives none), and whether
    // the page may take WebGL then; it does only if this browser grants such a context.
    const cases = [
      ['llvmpipe (LLVM 15.0.7, 256 bits)', false],
      ['ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)', false],
      ['Apple GPU', false],
      ['WebKit WebGL', false],
      [null, false],
      ['Mesa Intel(R) UHD Graphics 620 (KBL GT2)', true],
    ];
    for (const [name, named] of cases) {
      const served = await serveFolder(pageWith(`<script>(() => {
        const name = ${JSON.stringify(name)}, gl = WebGLRenderingContext.prototype;
        const [getExtension, getParameter] = [gl.getExtension, gl.getParameter];
        gl.getExtension = function (extension) {
          if (extension !== 'WEBGL_debug_renderer_info') return getExtension.call(this, extension);
          return name === null ? null : { UNMASKED_VENDOR_WEBGL: 0x9245, UNMASKED_RENDERER_WEBGL: 0x9246 };
        };
        gl.getParameter = function (parameter) { return parameter === 0x9246 ? name : getParameter.call(this, parameter); };
      })();</script>`));
      const page = await browser.newPage();
      await page.goto(served.url + '?fps=0&stop=5');
      await startPastWarning(page);
      await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
      const [painter, grants] = await page.evaluate(() => [document.getElementById('view').getContext('2d') ? 'canvas' : 'webgl',
        !!document.createElement('canvas').getContext('webgl', { failIfMajorPerformanceCaveat: true })]);
      assert.equal(painter, named && grants ? 'webgl' : 'canvas', `${name}`);
      await page.close();
      served.server.close();
    }
  });

  check('on an upright phone 320 CSS px wide, every button of the bar is in reach', async () => {
    // The page in a frame of that width, so that every engine can (a window may be no
    // narrower: MiniBrowser's), and stopped, so that "Run it again" shows too.
    const dir = pageWith('');
    writeFileSync(join(dir, 'narrow.html'), '<!doctype html><body style="margin:0">' +
      '<iframe src="./?fps=0&stop=5" style="width:320px;height:568px;border:0"></iframe>');
    const served = await serveFolder(dir);
    const page = await browser.newPage();
    await page.goto(served.url + 'narrow.html');
    const inFrame = (condition) => page.waitForFunction(condition, { timeout: 20000, polling: 'raf' });
    await inFrame(() => frames[0]?.document.getElementById('screen')?.dataset.state === 'stopped' ||
      frames[0]?.document.getElementById('start')?.hidden === false);
    await page.evaluate(() => frames[0].document.getElementById('start')?.hidden === false && frames[0].document.getElementById('start').click());
    await inFrame(() => frames[0].document.getElementById('screen').dataset.state === 'stopped');
    const unreachable = await page.evaluate(() => {
      const inner = frames[0];
      return Array.from(inner.document.querySelectorAll('#bar button'), (button) => {
        const box = button.getBoundingClientRect();
        const middle = inner.document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        const shown = box.left >= 0 && box.right <= inner.innerWidth && box.bottom <= inner.innerHeight && middle === button;
        return shown ? null : `${button.textContent} at ${box.left.toFixed(0)}..${box.right.toFixed(0)} x ${box.top.toFixed(0)}..${box.bottom.toFixed(0)}`;
      }).filter(Boolean);
    });
    assert.deepEqual(unreachable, [], 'buttons out of reach');
    await page.close();
    served.server.close();
  });

  check('after one visit the page runs with no network', async () => {
    // The network gone: the page's server stops, and the browser is offline where its driver can say so.
    const served = await serveFolder(pageWith(''));
    const page = await openPhone('');
    await page.goto(served.url + '?clock=00:00');
    await startPastWarning(page);
    await waitForReads(page, 5);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      }
    });
    served.server.close();
    served.server.closeAllConnections();
    await page.setOfflineMode?.(true);
    await page.goto(served.url + '?keys=5=39,6=B9&clock=00:00&fps=0&stop=30&utm_source=offline');
    await startPastWarning(page);
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
    assertSamePicture({ ...(await capture(page)), keys: '5=39,6=B9' }, '00:00', 'the first routine, offline');
    const cache = await page.evaluate(async () => (await caches.keys()).join());
    // The version: the last release, and in a git checkout the commits since it.
    assert.match(cache, /^littleintro-\d+\.\d+\.\d+(\+\d+\.g[0-9a-f]+)?-[0-9a-f]{16} /,
      'the cache is named by the version and the files');
    await page.setOfflineMode?.(false);
    await page.close();
  });

  check('a new build of the page replaces the one kept offline', async () => {
    const dir = mkdtempSync(join(work, 'rebuilt-'));
    cpSync(pageDir, dir, { recursive: true });
    const served = await serveFolder(dir);
    const page = await openPhone('', phone);
    const controlled = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
      }
    });
    try {
      await page.goto(served.url + '?clock=00:00');
      await controlled();
      const [first] = await page.evaluate(() => caches.keys());
      // The next build: another page.js, so another hash in the worker's cache name.
      writeFileSync(join(dir, 'page.js'), readFileSync(join(dir, 'page.js'), 'utf8') + '\n// the next build\n');
      const worker = join(dir, 'service-worker.js');
      writeFileSync(worker, readFileSync(worker, 'utf8').replace(/littleintro-[^ ']+/, 'littleintro-9.9.9-0123456789abcdef'));
      await page.goto(served.url + '?clock=00:00');
      await page.waitForFunction(async (old) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] !== old;
      }, { timeout: 20000, polling: 200 }, first);
      const [second] = await page.evaluate(() => caches.keys());
      assert.match(second, /^littleintro-9\.9\.9-0123456789abcdef /, 'the new build\'s cache, and the old one gone');
      await page.goto(served.url + '?clock=00:00');
      const kept = await page.evaluate(async () => (await fetch('page.js')).text());
      assert.ok(kept.endsWith('// the next build\n'), 'the new build\'s files are the ones kept');
    } finally {
      await page.close();
      served.server.close();
    }
  });

  check('the manifest makes it installable, with its icons', async () => {
    const page = await openPhone('?clock=00:00');
    await waitForReads(page, 2);
    const found = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const manifest = await (await fetch(link.href)).json();
      const icons = await Promise.all(manifest.icons.map(async (icon) => {
        const bytes = new Uint8Array(await (await fetch(new URL(icon.src, link.href))).arrayBuffer());
        return { sizes: icon.sizes, data: btoa(String.fromCharCode(...bytes)) };
      }));
      return { manifest, icons, theme: document.querySelector('meta[name=theme-color]')?.content,
        favicon: document.querySelector('link[rel=icon]')?.href };
    });
    const { manifest } = found;
    assert.equal(manifest.name, 'littleintro');
    assert.ok(manifest.short_name);
    assert.equal(manifest.start_url, './', 'relative to the page\'s folder');
    assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
    assert.match(manifest.orientation, /^landscape/);
    assert.equal(manifest.background_color, '#000000');
    assert.ok(found.theme && found.favicon);
    assert.deepEqual(found.icons.map(({ sizes, data }) => {
      const png = readPngBytes(Buffer.from(data, 'base64'));
      return [sizes, `${png.width}x${png.height}`];
    }), [['192x192', '192x192'], ['512x512', '512x512']]);
    await page.close();
  });
});

// The page for every hand and eye: axe-core finds nothing in any state, Tab alone
// reaches and works every control, the pause holds the picture between two reads,
// and where flashing can start the page says so first.
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

async function violations(page) {
  // eslint-disable-next-line no-eval
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate((source) => (0, eval)(source), axeSource);
  const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] })).violations
    .map((v) => `${v.id}: ${v.nodes.map((node) => node.target.join(' ')).join(', ')}`));
  return found;
}

const stateOf = (page) => page.$eval('#screen', (screen) => screen.dataset.state);
const focused = (page) => page.evaluate(() => {
  const element = document.activeElement;
  return element === document.body ? 'body' : element.id || element.dataset.key || element.textContent.trim();
});
// The Pause key: puppeteer cannot press it in Firefox, so the page gets its events.
const pressPause = (page) => page.evaluate(() => {
  for (const type of ['keydown', 'keyup']) document.activeElement.dispatchEvent(new KeyboardEvent(type, { code: 'Pause', key: 'Pause', bubbles: true }));
});

describe(`the page for every hand and eye in ${browserName}`, () => {
  check('axe-core finds no violation in any state', async () => {
    const states = [];
    const audit = async (page, what) => states.push([what, await violations(page)]);

    // An intro that never finishes loading.
    const stuck = await serveFolder(pageWith(
      "<script>Object.defineProperty(window, 'createLittleintro', { value: () => new Promise(() => {}) });</script>"));
    const loading = await browser.newPage();
    await loading.goto(stuck.url);
    await audit(loading, 'loading');
    await loading.close();

    const warned = await browser.newPage();
    await warned.goto(address + '?keys=5=39,6=B9');
    await waitFor(warned, () => !document.getElementById('start').hidden);
    await audit(warned, 'a keys= link under its warning');
    await warned.close();

    const page = await open('?clock=00:00&keys=5=39,6=B9,200=01,201=81');
    await waitFor(page, () => document.getElementById('screen').dataset.reads >= 2);
    await audit(page, 'the title');
    await waitFor(page, () => document.getElementById('screen').width === 320);
    await audit(page, 'the first routine');
    await pressPause(page);
    await waitFor(page, () => document.getElementById('screen').dataset.paused === 'yes');
    await audit(page, 'paused');
    await pressPause(page);
    await waitFor(page, () => document.getElementById('screen').width === 640);
    await audit(page, 'the second routine');
    await page.keyboard.press('Escape');
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'ended');
    await audit(page, 'ended');
    await page.close();

    const failed = await open('?clock=99:99');
    await audit(failed, 'failed');
    await failed.close();
    for (const [what, found] of states) assert.deepEqual(found, [], what);
  });

  check('Tab alone walks every control, and Enter and SPACE work them', async () => {
    const page = await open('?clock=00:00');
    await waitForReads(page, 3);
    const order = [];
    for (let i = 0; i < 8; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused(page));
    }
    assert.deepEqual(order, ['picture', 'Space', 'Escape', 'pause', 'fullscreen', 'screenshot', 'record', 'MIT licence'],
      'the picture, its controls, then the bar');
    for (let i = 0; i < 7; ++i) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
    }
    assert.equal(await focused(page), 'picture', 'and back by Shift+Tab');
    // The picture has the focus: SPACE is the intro's.
    await hold(page, ' ');
    await waitFor(page, () => document.getElementById('screen').width === 320);
    // The Pause button by Enter holds the intro; SPACE on it goes on.
    for (let i = 0; i < 3; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'pause');
    await page.keyboard.press('Enter');
    await waitFor(page, () => document.getElementById('screen').dataset.paused === 'yes');
    assert.match(await page.$eval('#status', (line) => line.textContent), /^Paused \(First routine\)/);
    await page.keyboard.press(' ');
    await waitFor(page, () => document.getElementById('screen').dataset.paused === '');
    // The ESC button by Enter: on to the second routine, and again to the end.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.equal(await focused(page), 'Escape');
    await page.keyboard.press('Enter');
    await waitFor(page, () => document.getElementById('screen').width === 640);
    await waitForReads(page, 5);
    await page.keyboard.press('Enter');
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'ended');
    // Run it again, reached by Tab.
    for (let i = 0; i < 3 && (await focused(page)) !== 'again'; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'again');
    await page.keyboard.press('Enter');
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'running');
    // A clicked button keeps the focus.
    await page.click('#screenshot');
    assert.equal(await focused(page), 'screenshot');
    await page.close();
  });

  check('the pause holds the intro between two reads, and the picture stays the native one', async () => {
    const clock = '00:00';
    const page = await open(`?clock=${clock}&keys=5=39,6=B9`);
    await waitFor(page, () => document.getElementById('screen').width === 320);
    await waitForReads(page, 20);
    await pressPause(page);
    await waitFor(page, () => document.getElementById('screen').dataset.paused === 'yes');
    const held = await capture(page);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const later = await capture(page);
    assert.equal(later.reads, held.reads, 'no read while paused');
    assert.equal(later.rgba, held.rgba, 'the picture held');
    assertSamePicture({ ...held, keys: '5=39,6=B9' }, clock, 'the first routine, paused');
    await page.click('#pause');
    await waitForReads(page, 10);
    assert.equal(await page.$eval('#screen', (screen) => screen.dataset.paused), '');
    await page.close();
  });

  check('where flashing can start the page says so first, and a keys= link waits for a key', async () => {
    const warningOf = (page) => page.$eval('#warning', (warning) => warning.textContent);
    const page = await browser.newPage();
    await page.goto(address + '?keys=5=39,6=B9&clock=00:00');
    await waitFor(page, () => !document.getElementById('start').hidden);
    assert.match(await page.$eval('#message-text', (text) => text.textContent), /runs the intro by itself.*rapidly changing images/);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await readsOf(page), 0, 'nothing runs under the warning');
    await page.keyboard.press('KeyA');
    await waitFor(page, () => document.getElementById('screen').width === 320);
    assert.equal((await capture(page)).keys, '', 'the key that started it did not reach the intro');
    assert.equal(await page.$eval('#warning', (warning) => warning.hidden), true, 'at the pace, the bar has no warning');
    await page.close();

    // The first visit to a site waits too, once (another server: another origin, its storage empty).
    const site = await serveFolder(pageDir);
    for (const visit of ['first', 'second']) {
      const fresh = await browser.newPage();
      await fresh.goto(site.url + '?clock=00:00');
      await waitFor(fresh, () => !document.getElementById('start').hidden || document.getElementById('screen').dataset.state !== 'loading');
      const warned = await fresh.$eval('#start', (start) => !start.hidden);
      assert.equal(warned, visit === 'first', `the ${visit} visit`);
      if (warned) await fresh.click('#start');
      await waitForReads(fresh, 3);
      await fresh.close();
    }

    const fast = await open('?fps=200');
    assert.match(await warningOf(fast), /faster speeds flash more/);
    await fast.close();
  });

  check('at 320 CSS pixels and at 200% and 400% zoom every control stays in reach', async () => {
    // 400% of a 1280×1024 window is 320×256 CSS pixels, 200% is 640×512; 200% of a
    // 1520×1216 window is 760×608, where the bar's one line would squeeze the key hint away.
    for (const [width, height] of [[320, 256], [640, 512], [320, 568], [760, 608]]) {
      const page = await browser.newPage();
      await page.setViewport({ width, height });
      await page.goto(address + '?clock=00:00');
      await startPastWarning(page);
      await waitForReads(page, 3);
      const out = await page.evaluate(() => {
        const missing = [];
        for (const element of document.querySelectorAll('button:not([hidden]), a:not([hidden]), #keys, #status, #warning:not([hidden])')) {
          element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
          const box = element.getBoundingClientRect();
          if (box.width < 1 || box.height < 1 || box.left < 0 || box.right > innerWidth + 0.5 || box.top < 0 || box.bottom > innerHeight + 0.5) {
            missing.push(`${element.id || element.textContent.trim()} at ${Math.round(box.left)},${Math.round(box.top)} ${Math.round(box.width)}x${Math.round(box.height)}`);
          }
        }
        if (document.documentElement.scrollWidth > innerWidth) missing.push(`the page is ${document.documentElement.scrollWidth} wide`);
        const bar = document.getElementById('bar');
        if (bar.scrollWidth > bar.clientWidth + 0.5) missing.push(`the bar holds ${bar.scrollWidth} of its ${bar.clientWidth} px`);
        return missing;
      });
      assert.deepEqual(out, [], `${width}x${height}`);
      await page.close();
    }
  });

  check('reduced motion starts paused on the title and holds the pace down', async () => {
    const page = await browser.newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.goto(address + '?fps=840');
    await startPastWarning(page);
    await waitFor(page, () => document.getElementById('screen').dataset.paused === 'yes');
    const reads = await readsOf(page);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(await readsOf(page), reads, 'paused on the title');
    assert.match(await page.$eval('#screen-text', (text) => text.textContent), /Press SPACE to continue!/, 'the title as text');
    assert.match(await page.$eval('#warning', (warning) => warning.textContent), /^Slowed for reduced motion$/);
    await pressPause(page);
    const rate = await page.evaluate(async () => {
      const screen = document.getElementById('screen');
      const [first, start] = [Number(screen.dataset.reads), performance.now()];
      await new Promise((resolve) => setTimeout(resolve, 2000));
      return (Number(screen.dataset.reads) - first) * 1000 / (performance.now() - start);
    });
    assert.ok(rate > 70 && rate < 2 * 70.086 * 1.05, `${rate} reads a second at ?fps=840, held to twice the refresh`);
    await page.close();
  });
});
