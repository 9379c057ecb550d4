// Remakes docs/media/page.png and page-phone.png, the README's pictures of the page:
// the first routine in headless Chromium, 800×660, and on a phone held sideways
// (844×390 CSS pixels, touch, with its on-screen SPACE and ESC).
//   node tools/make-page-screenshot.mjs [build-web/page]
// Needs puppeteer-core from `npm ci` in tests/web.
import { mkdtempSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { servePage } from './serve-page.mjs';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const { server, url } = await servePage(process.argv[2] || 'build-web/page');
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--hide-scrollbars'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  browser: 'chrome', executablePath: '/usr/bin/chromium', headless: true, args,
  userDataDir: mkdtempSync(join(tmpdir(), 'littleintro-shot-')),
});
const shots = [['page.png', { width: 800, height: 660 }],
  ['page-phone.png', { width: 844, height: 390, isMobile: true, hasTouch: true }]];
for (const [name, viewport] of shots) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(url + '?clock=12:34&keys=5=39,6=B9');
  await page.waitForFunction(() => Number(document.getElementById('screen').dataset.reads) >= 70);
  const path = new URL(`../docs/media/${name}`, import.meta.url).pathname;
  await page.screenshot({ path });
  console.log(`littleintro: ${path}`);
  await page.close();
}
await browser.close();
server.close();
