// The share of a core that a paced run of the page takes: the CPU time of the whole
// browser (every process; for WebKitGTK, its X server beside it) over ten seconds of
// each phase, next to a blank page that only runs an animation-frame loop and to the
// phase's floor (a page that only puts a changing picture of the phase's size into a
// canvas of that size at each animation frame, which CSS scales, pixelated, to the
// place the page's picture takes), in the same browser and the same run; and the time
// from a load to the intro's first frame. Give more than one build of the page to
// compare them side by side (each phase is measured for each build in turn), and
// ENGINES to measure more than headless Chromium (chromium, webkit: WebKitGTK's
// MiniBrowser under Xvfb, by WebDriver).
//   node bench/page-cpu.mjs build-web/page [OTHER/page ...]
//   (VIEW_WIDTH, VIEW_HEIGHT: the page's size; SECONDS_EACH: how long each phase;
//    ENGINES=chromium,webkit; LOADS: how many loads are timed)
// Needs puppeteer-core from `npm ci` in tests/web.
import { mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { servePage } from '../tools/serve-page.mjs';
import { launchWebKit } from '../tests/web/webdriver.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const ticksPerSecond = 100;  // USER_HZ, the unit of /proc/PID/stat's times

// The CPU seconds used so far by `root` and each process below it, by process id.
function treeTimes(root) {
  const parents = new Map();
  const times = new Map();
  for (const name of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const fields = readFileSync(`/proc/${name}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      parents.set(Number(name), Number(fields[1]));
      times.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    } catch { /* gone meanwhile */ }
  }
  const tree = new Map();
  for (const [pid, time] of times) {
    for (let p = pid; p; p = parents.get(p)) {
      if (p === root) {
        tree.set(pid, time);
        break;
      }
    }
  }
  return tree;
}

// The CPU seconds the tree used between two looks: a process that ended meanwhile
// (the renderer of a page just closed) takes its time with it, so only the processes
// still there count, each from where it stood (or from 0 if it is new).
function secondsBetween(before, after) {
  let total = 0;
  for (const [pid, time] of after) total += time - (before.get(pid) ?? 0);
  return total;
}

const folders = process.argv.length > 2 ? process.argv.slice(2) : ['build-web/page'];
const servers = await Promise.all(folders.map((folder) => servePage(folder)));
const [viewWidth, viewHeight] = [Number(process.env.VIEW_WIDTH || 1280), Number(process.env.VIEW_HEIGHT || 1024)];
const seconds = Number(process.env.SECONDS_EACH || 10);
const loads = Number(process.env.LOADS || 5);
const engines = (process.env.ENGINES || 'chromium').split(',');

// The engine, with the processes whose CPU time counts: { browser, roots: [[name, pid]] }.
async function launch(engine) {
  if (engine === 'webkit') {
    const browser = await launchWebKit(mkdtempSync(join(tmpdir(), 'littleintro-cpu-')));
    return { browser, roots: [['browser', browser.pids.driver], ['X server', browser.pids.display]] };
  }
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true, args,
    userDataDir: mkdtempSync(join(tmpdir(), 'littleintro-cpu-')),
  });
  return { browser, roots: [['browser', browser.process().pid]] };
}

// The share of a core of each root's tree while `page` stands as it is, after a second to settle.
async function measure(roots) {
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const [cpu, start] = [roots.map(([, pid]) => treeTimes(pid)), performance.now()];
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const elapsed = (performance.now() - start) / 1000;
  return roots.map(([, pid], i) => secondsBetween(cpu[i], treeTimes(pid)) / elapsed);
}

async function open({ browser }, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: viewWidth, height: viewHeight });
  await page.goto(url);
  return page;
}

async function blankPage(engine) {
  const page = await open(engine, 'data:text/html,' + encodeURIComponent('<body style="background:#000"><script>' +
    'const frame = () => requestAnimationFrame(frame); frame();</script></body>'));
  const shares = await measure(engine.roots);
  await page.close();
  return shares;
}

// A phase of the page, and the place (CSS pixels) and height of its picture. A link
// with keys= waits under the flashing warning: its Start is clicked.
async function phase(engine, url, query, width) {
  const page = await open(engine, url + query);
  await page.waitForFunction(() => !document.getElementById('start').hidden || document.getElementById('screen').dataset.state !== 'loading');
  if (await page.$eval('#start', (start) => !start.hidden)) await page.click('#start');
  await page.waitForFunction((w) => document.getElementById('screen').width === w, {}, width);
  const shares = await measure(engine.roots);
  const place = await page.$eval('#view', (view) => view.getBoundingClientRect().toJSON());
  const height = await page.$eval('#screen', (screen) => screen.height);
  await page.close();
  return { shares, place, height };
}

// The floor: a `width`×`height` picture, changed and put at every animation frame,
// scaled by the browser to `place`.
async function floorPage(engine, width, height, place) {
  const page = await open(engine, 'data:text/html,' + encodeURIComponent(
    `<body style="margin:0;background:#000"><canvas width="${width}" height="${height}" style="position:absolute;` +
    `left:${place.x}px;top:${place.y}px;width:${place.width}px;height:${place.height}px;image-rendering:pixelated">` +
    '</canvas><script>const context = document.querySelector("canvas").getContext("2d", { alpha: false });' +
    `const image = context.createImageData(${width}, ${height}), words = new Uint32Array(image.data.buffer);` +
    'let t = 0; const frame = () => { ++t; for (let i = 0; i < words.length; ++i) words[i] = 0xFF000000 | ' +
    '(i * 2654435761 + t * 40503); context.putImageData(image, 0, 0); requestAnimationFrame(frame); }; frame();' +
    '</script></body>'));
  const shares = await measure(engine.roots);
  await page.close();
  return shares;
}

// Milliseconds from the start of a load to the intro's first picture (to within a
// frame: it is looked for at each animation frame).
async function firstFrame(engine, url) {
  const page = await open(engine, url + '?clock=00:00');
  const at = await page.evaluate(() => new Promise((resolve) => {
    const look = () => (Number(document.getElementById('screen').dataset.reads) >= 1 ? resolve(performance.now()) : requestAnimationFrame(look));
    look();
  }));
  await page.close();
  return at;
}

const percent = (share) => `${(100 * share).toFixed(1)}%`;
const shareText = (engine, shares) => shares.map((share, i) => `${engine.roots[i][0]} ${percent(share)}`).join(' + ');
console.log(`the whole browser's share of a core, a ${viewWidth}x${viewHeight} page, ${seconds} s each`);
const phases = [['the title', '?clock=00:00', 720], ['the first routine', '?keys=5=39,6=B9', 320],
  ['the second routine', '?keys=5=39,6=B9,20=01,25=81', 640]];
for (const name of engines) {
  const engine = await launch(name);
  for (const [i, { url }] of servers.entries()) {
    // (The flashing warning waits for a click at the first visit alone: one visit first, as if seen.)
    const visit = await open(engine, url + '?stop=1');
    await visit.evaluate(() => localStorage.setItem('littleintro-warned', 'yes'));
    await visit.close();
    const times = [];
    for (let n = 0; n < loads; ++n) times.push(await firstFrame(engine, url));
    const sorted = [...times].sort((a, b) => a - b);
    console.log(`${name}: ${folders[i]}: load to first frame ${times[0].toFixed(0)} ms the first time, ` +
      `median ${sorted[sorted.length >> 1].toFixed(0)} ms of ${loads} (${times.map((t) => t.toFixed(0)).join(', ')})`);
  }
  for (const [what, query, width] of phases) {
    const sum = (shares) => shares.reduce((a, b) => a + b);
    const blank = await blankPage(engine);
    const runs = [];
    for (const { url } of servers) runs.push(await phase(engine, url, query, width));
    const floor = await floorPage(engine, width, runs[0].height, runs[0].place);
    const builds = runs.map(({ shares }, i) => `${folders[i]} ${shareText(engine, shares)} ` +
      `(${(sum(shares) / sum(blank)).toFixed(2)}x blank, ${(sum(shares) / sum(floor)).toFixed(2)}x floor)`);
    console.log(`${name}: ${what}: blank page ${shareText(engine, blank)}, floor page ${shareText(engine, floor)}; ` +
      builds.join('; '));
  }
  await engine.browser.close();
}
for (const { server } of servers) server.close();
