// The share of a core that a paced run of the page takes in headless Chromium: the
// CPU time of the whole browser (every process) over ten seconds of each phase.
//   node bench/page-cpu.mjs build-web/page        (VIEW_WIDTH, VIEW_HEIGHT: the page's size)
// Needs puppeteer-core from `npm ci` in tests/web.
import { mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { servePage } from '../tools/serve-page.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const ticksPerSecond = 100;  // USER_HZ, the unit of /proc/PID/stat's times

// CPU seconds used so far by `root` and every process below it.
function treeSeconds(root) {
  const parents = new Map();
  const times = new Map();
  for (const name of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const fields = readFileSync(`/proc/${name}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
      parents.set(Number(name), Number(fields[1]));
      times.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  for (const [pid, time] of times) {
    for (let p = pid; p; p = parents.get(p)) {
      if (p === root) {
        total += time;
        break;
      }
    }
  }
  return total / ticksPerSecond;
}

const { server, url } = await servePage(process.argv[2] || 'build-web/page');
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true, args,
  userDataDir: mkdtempSync(join(tmpdir(), 'littleintro-cpu-')),
});
const [viewWidth, viewHeight] = [Number(process.env.VIEW_WIDTH || 1280), Number(process.env.VIEW_HEIGHT || 1024)];
const phases = [['the title', '?clock=00:00', 720], ['the first routine', '?keys=5=39,6=B9', 320],
  ['the second routine', '?keys=5=39,6=B9,20=01,25=81', 640]];
for (const [what, query, width] of phases) {
  const page = await browser.newPage();
  await page.setViewport({ width: viewWidth, height: viewHeight });
  await page.goto(url + query);
  await page.waitForFunction((w) => document.getElementById('screen').width === w, {}, width);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const [cpu, start] = [treeSeconds(browser.process().pid), performance.now()];
  await new Promise((resolve) => setTimeout(resolve, 10000));
  const share = (treeSeconds(browser.process().pid) - cpu) / ((performance.now() - start) / 1000);
  console.log(`${what}: ${(100 * share).toFixed(1)}% of a core (the whole browser, a ${viewWidth}x${viewHeight} page)`);
  await page.close();
}
await browser.close();
server.close();
