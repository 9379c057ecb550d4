// The share of a core that a paced run of the page takes in headless Chromium: the
// CPU time of the whole browser (every process) over ten seconds of each phase, next
// to a blank page that only runs an animation-frame loop and to the floor of the
// phase's picture: a page that only puts a changing picture of the phase's size into
// a canvas of that size at each animation frame, which CSS scales (pixelated) to the
// place the page's picture takes; in the same browser and the same run. Give more than one build of the page to compare them side by side
// (each phase is measured for each build in turn).
//   node bench/page-cpu.mjs build-web/page [OTHER/page ...]
//   (VIEW_WIDTH, VIEW_HEIGHT: the page's size; SECONDS_EACH: how long each phase)
// Needs puppeteer-core from `npm ci` in tests/web.
import { mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { servePage } from '../tools/serve-page.mjs';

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
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true, args,
  userDataDir: mkdtempSync(join(tmpdir(), 'littleintro-cpu-')),
});
const [viewWidth, viewHeight] = [Number(process.env.VIEW_WIDTH || 1280), Number(process.env.VIEW_HEIGHT || 1024)];
const seconds = Number(process.env.SECONDS_EACH || 10);

// The share of a core while `page` stands as it is, after a second to settle.
async function measure(page) {
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const [cpu, start] = [treeTimes(browser.process().pid), performance.now()];
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  return secondsBetween(cpu, treeTimes(browser.process().pid)) / ((performance.now() - start) / 1000);
}

async function blankPage() {
  const page = await browser.newPage();
  await page.setViewport({ width: viewWidth, height: viewHeight });
  await page.setContent('<body style="background:#000"><script>' +
    'const frame = () => requestAnimationFrame(frame); frame();</script></body>');
  const share = await measure(page);
  await page.close();
  return share;
}

// The floor: a `width`×`height` picture, changed and put at every animation frame,
// scaled by the compositor to `place` (CSS pixels).
async function floorPage(width, height, place) {
  const page = await browser.newPage();
  await page.setViewport({ width: viewWidth, height: viewHeight });
  await page.setContent(`<body style="margin:0;background:#000"><canvas width="${width}" height="${height}" ` +
    `style="position:absolute;left:${place.x}px;top:${place.y}px;width:${place.width}px;height:${place.height}px;` +
    'image-rendering:pixelated"></canvas><script>' +
    'const canvas = document.querySelector("canvas"), context = canvas.getContext("2d", { alpha: false });' +
    'const image = context.createImageData(canvas.width, canvas.height), words = new Uint32Array(image.data.buffer);' +
    'let t = 0; const frame = () => { ++t; for (let i = 0; i < words.length; ++i) words[i] = 0xFF000000 | (i * 2654435761 + t * 40503);' +
    'context.putImageData(image, 0, 0); requestAnimationFrame(frame); }; frame();</script></body>');
  const share = await measure(page);
  await page.close();
  return share;
}

// A phase of the page, and the place its picture takes.
async function phase(url, query, width) {
  const page = await browser.newPage();
  await page.setViewport({ width: viewWidth, height: viewHeight });
  await page.goto(url + query);
  await page.waitForFunction((w) => document.getElementById('screen').width === w, {}, width);
  const share = await measure(page);
  const place = await page.$eval('#view', (view) => view.getBoundingClientRect().toJSON());
  const height = await page.$eval('#screen', (screen) => screen.height);
  await page.close();
  return { share, place, height };
}

const percent = (share) => `${(100 * share).toFixed(1)}%`;
console.log(`the whole browser's share of a core, a ${viewWidth}x${viewHeight} page, ${seconds} s each`);
const phases = [['the title', '?clock=00:00', 720], ['the first routine', '?keys=5=39,6=B9', 320],
  ['the second routine', '?keys=5=39,6=B9,20=01,25=81', 640]];
for (const [what, query, width] of phases) {
  const blank = await blankPage();
  const runs = [];
  for (const { url } of servers) runs.push(await phase(url, query, width));
  const floor = await floorPage(width, runs[0].height, runs[0].place);
  const builds = runs.map(({ share }, i) =>
    `${folders[i]} ${percent(share)} (${(share / blank).toFixed(2)}x blank, ${(share / floor).toFixed(2)}x floor)`);
  console.log(`${what}: blank page ${percent(blank)}, floor page ${percent(floor)}; ${builds.join('; ')}`);
}
await browser.close();
for (const { server } of servers) server.close();
