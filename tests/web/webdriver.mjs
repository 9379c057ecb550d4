// WebKitGTK for the page's tests: WebKitWebDriver (package webkit2gtk-driver) driving
// MiniBrowser under an Xvfb of its own, through the W3C WebDriver protocol over
// node's fetch. It is shaped as the part of puppeteer's Browser and Page that
// page.test.mjs uses, so that one file of tests runs in every engine. What WebDriver
// cannot do here differs from puppeteer in these ways, and the tests know it:
// - a script runs only after a page has loaded (no BiDi: evaluateOnNewDocument's
//   scripts run at the end of each goto) and the page's console cannot be read;
// - no touch, no device scale and no offline mode: a viewport is CSS pixels at 1:1;
// - a screenshot is the whole viewport's (pixels() cuts a box out of it: WebKit's own
//   element screenshots are rows off at the top of the viewport).
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';

import { readPngBytes } from './png.mjs';

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// WebDriver's codes of the keys the tests press, by puppeteer's names (KeyA, Digit1 and
// Numpad7 by rule: a letter or digit is its own character).
const keyCodes = {
  Escape: '\uE00C', Enter: '\uE007', Control: '\uE009', Alt: '\uE00A', Shift: '\uE008', ' ': ' ', Tab: '\uE004',
  Delete: '\uE017', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  ShiftRight: '\uE050', NumpadMultiply: '\uE024', F11: '\uE03B',
};
function keyCode(name) {
  if (keyCodes[name]) return keyCodes[name];
  const match = /^(?:Key([A-Z])|Digit([0-9])|Numpad([0-9]))$/.exec(name);
  if (!match) throw new Error(`no WebDriver key for ${name}`);
  if (match[3]) return String.fromCharCode(0xE01A + Number(match[3]));
  return (match[1] || match[2]).toLowerCase();
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer().once('error', reject).listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// An X server of its own, on the display it picks itself.
function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    xvfb.once('error', reject);
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it started`)));
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({ process: xvfb, display: ':' + text.trim() });
    });
  });
}

class Session {
  constructor(base) {
    this.base = base;
    this.id = null;
  }

  async send(method, path, body) {
    const url = this.id === null ? this.base + path : `${this.base}/session/${this.id}${path}`;
    const response = await fetch(url, {
      method, headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value?.error}: ${value?.message}`);
    return value;
  }

  // A function and its arguments, run in the page; a promise it returns is awaited.
  run(body, args) {
    return this.send('POST', '/execute/sync', { script: body, args });
  }
}

class Page {
  constructor(session, handle) {
    this.session = session;
    this.handle = handle;
    this.onLoad = [];
    this.keyboard = {
      down: (key) => this.keys([{ type: 'keyDown', value: keyCode(key) }]),
      up: (key) => this.keys([{ type: 'keyUp', value: keyCode(key) }]),
      press: (key) => this.keys([{ type: 'keyDown', value: keyCode(key) }, { type: 'keyUp', value: keyCode(key) }]),
    };
    this.touchscreen = {
      tap: () => { throw new Error('WebKitGTK\'s WebDriver has no touch'); },
    };
  }

  // The session's commands go to its current window: this page's.
  async current() {
    if (this.session.window !== this.handle) {
      await this.session.send('POST', '/window', { handle: this.handle });
      this.session.window = this.handle;
    }
    return this.session;
  }

  async keys(actions) {
    await (await this.current()).send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  on() {}  // (no events: the page's errors and console are not seen)

  evaluateOnNewDocument(fn, ...args) {
    this.onLoad.push([fn, args]);
  }

  async goto(url) {
    await (await this.current()).send('POST', '/url', { url });
    for (const [fn, args] of this.onLoad) await this.evaluate(fn, ...args);
  }

  async evaluate(fn, ...args) {
    return (await this.current()).run(`return (${fn}).apply(null, arguments);`, args);
  }

  async $eval(selector, fn, ...args) {
    return (await this.current()).run(
      `const [selector, ...rest] = arguments; return (${fn})(document.querySelector(selector), ...rest);`,
      [selector, ...args]);
  }

  async $(selector) {
    const found = await this.$eval(selector, (element) => !!element);
    return found && { boundingBox: () => this.$eval(selector, (element) => element.getBoundingClientRect().toJSON()) };
  }

  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    for (const end = Date.now() + timeout; ;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > end) throw new Error(`waiting for ${fn} failed: ${timeout} ms exceeded`);
      await sleep(20);
    }
  }

  async click(selector) {
    const session = await this.current();
    const element = await session.send('POST', '/element', { using: 'css selector', value: selector });
    await session.send('POST', `/element/${Object.values(element)[0]}/click`, {});
  }

  // The window made as large as the viewport asked for (its CSS pixels; no scale).
  // MiniBrowser's toolbar keeps its window some 450 px wide at least: a viewport asked
  // narrower is as narrow as that, and says so.
  async setViewport({ width, height }) {
    const session = await this.current();
    const inner = () => this.evaluate(() => [innerWidth, innerHeight]);
    let now = await inner();
    for (let tries = 0; tries < 10 && (now[0] !== width || now[1] !== height); ++tries) {
      const rect = await session.send('GET', '/window/rect');
      await session.send('POST', '/window/rect', { width: rect.width + width - now[0], height: rect.height + height - now[1] });
      // A busy machine lays the page out again a little later: until it holds still.
      for (let last = []; String(now) !== String(last); await sleep(150)) [last, now] = [now, await inner()];
    }
    if (now[0] === width && now[1] === height) return;
    if (now[0] <= width || now[1] !== height) throw new Error(`the viewport cannot be made ${width}x${height}`);
    console.log(`webkit: a viewport of ${now.join('x')} CSS px for ${width}x${height}: the window is no narrower`);
  }

  // The box's pixels as the viewport shows them: { width, height, rgba }.
  async pixels({ x, y, width, height }) {
    const shot = readPngBytes(Buffer.from(await (await this.current()).send('GET', '/screenshot'), 'base64'));
    const [left, top, w, h] = [x, y, width, height].map(Math.round);
    const rgba = Buffer.alloc(4 * w * h);
    for (let row = 0; row < h; ++row) shot.rgba.copy(rgba, 4 * row * w, 4 * ((top + row) * shot.width + left), 4 * ((top + row) * shot.width + left + w));
    return { width: w, height: h, rgba };
  }

  // (The session's commands then go to its first window, which stays open.)
  async close() {
    await (await this.current()).send('DELETE', '/window');
    await this.session.send('POST', '/window', { handle: this.session.first });
    this.session.window = this.session.first;
  }
}

// WebKitGTK, its files in `work`: resolves to a browser with newPage() and close().
export async function launchWebKit(work) {
  const home = mkdtempSync(join(work, 'webkit-'));
  const xvfb = await startXvfb();
  const port = await freePort();
  const env = { ...process.env, DISPLAY: xvfb.display, HOME: home, XDG_CACHE_HOME: join(home, 'cache'),
    XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config') };
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const stop = () => {
    driver.kill('SIGKILL');
    xvfb.process.kill('SIGKILL');
  };
  process.once('exit', stop);  // (however the tests end)
  const session = new Session(`http://127.0.0.1:${port}`);
  try {
    for (let tries = 0; ; ++tries) {
      const ready = await session.send('GET', '/status').then((status) => status.ready, () => false);
      if (ready) break;
      if (tries === 100) throw new Error('WebKitWebDriver did not start');
      await sleep(50);
    }
    ({ sessionId: session.id } = await session.send('POST', '/session', { capabilities: { alwaysMatch: {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
    } } }));
  } catch (error) {
    stop();
    throw error;
  }
  // The session's first window stays open (closing the last one would end it).
  session.first = session.window = await session.send('GET', '/window');
  return {
    pids: { driver: driver.pid, display: xvfb.process.pid },  // (MiniBrowser runs under the driver)
    async newPage() {
      const { handle } = await session.send('POST', '/window/new', { type: 'window' });
      const page = new Page(session, handle);
      await page.setViewport({ width: 800, height: 600 });
      return page;
    },
    async close() {
      await session.send('DELETE', '').catch(() => {});
      stop();
    },
  };
}
