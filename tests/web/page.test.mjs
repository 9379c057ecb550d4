// The page in a real browser (Debian's chromium or firefox-esr, offline), against the
// native headless runner: the canvas's pixels equal `littleintro --snapshot` of the
// same keys and clock, byte for byte, with real key events and with a scripted query.
//
//   LITTLEINTRO_BROWSER=chromium|firefox PAGE_DIR=build-web/page \
//   LITTLEINTRO=build/src/host/littleintro node --test tests/web/page.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';

import { servePage } from '../../tools/serve-page.mjs';
import { readPng, readPngBytes } from './png.mjs';

const browserName = process.env.LITTLEINTRO_BROWSER || 'chromium';
const pageDir = process.env.PAGE_DIR;
const native = process.env.LITTLEINTRO;
const work = mkdtempSync(join(tmpdir(), 'littleintro-page-'));

function launch() {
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

let browser, server, address;
before(async () => {
  ({ server, url: address } = await servePage(pageDir));
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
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
  return page;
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
  test('real keys through the title and both routines equal the native snapshots', async () => {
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

  test('keys reach the port as a PC keyboard sends them, and the browser keeps its own', async () => {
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

  test('the fullscreen button and Alt+Enter show the picture fullscreen and back', async () => {
    const page = await open('?clock=00:00');
    await waitForReads(page, 5);
    await page.click('#fullscreen');
    await waitFor(page, () => document.fullscreenElement?.id === 'stage');
    await page.keyboard.down('Alt');
    await waitForReads(page, 3);  // (a press and a release within one read show only as the release)
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await waitFor(page, () => document.fullscreenElement === null);
    const keys = (await capture(page)).keys;
    assert.equal(keys.split(',').filter(Boolean).map((e) => e.split('=')[1]).join(' '), '38 B8', 'only Alt reaches the port');
    await page.close();
  });

  test('a scripted query runs as the command line does and stops at its read', async () => {
    const clock = '12:34';
    const keys = '5=39,6=B9,20=01,25=81';
    const page = await open(`?keys=${keys}&clock=${clock}&fps=0&stop=124`);
    await waitFor(page, () => document.getElementById('screen').dataset.state === 'stopped');
    const shot = await capture(page);
    assert.equal(shot.reads, 124);
    assertSamePicture({ ...shot, keys }, clock, 'the second routine, scripted');
    await page.close();
  });

  test('the screenshot button saves the picture as the window does, at the same sizes', async () => {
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

  test('the record button records the picture to a WebM file', async () => {
    const page = await open('?keys=5=39,6=B9');
    await waitFor(page, () => document.getElementById('screen').width === 320);
    await page.click('#record');
    await waitForReads(page, 70);
    await page.click('#record');
    await waitFor(page, () => window.downloads.length === 1);
    const [file] = await downloads(page);
    assert.equal(file.name, 'littleintro.webm');
    assert.ok(file.bytes.length > 1000, `${file.bytes.length} bytes`);
    assert.equal(file.bytes.readUInt32BE(0), 0x1A45DFA3, 'a Matroska/WebM header');
    await page.close();
  });

  test('a bad query gets one line and the intro does not start', async () => {
    const cases = [
      ['?keys=5=zz', /scan code .*got zz/],
      ['?clock=12:60', /MM:SS .*got 12:60/],
      ['?stop=0', /read number: .*got 0/],
      ['?fps=fast', /fps: expected .*got fast/],
      ['?colour=red', /'colour' is not an option/],
    ];
    const page = await browser.newPage();
    for (const [query, message] of cases) {
      await page.goto(address + query);
      await waitFor(page, () => document.getElementById('screen').dataset.state === 'failed');
      assert.match(await page.$eval('#status', (line) => line.textContent), message, query);
      assert.equal(await readsOf(page), 0, query);
    }
    await page.close();
  });

  test('after a stall (a busy or hidden page) the pace starts afresh, with no burst', async () => {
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

  test('the pace is the refresh of each mode', async () => {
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
