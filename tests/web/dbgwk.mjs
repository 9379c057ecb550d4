import { mkdtempSync } from 'node:fs';
import { launchWebKit } from './webdriver.mjs';
import { servePage } from '../../tools/serve-page.mjs';
const { server, url } = await servePage(process.argv[2]);
const browser = await launchWebKit(mkdtempSync('/tmp/wk25-'));
const page = await browser.newPage();
await page.goto(url + 'page/?clock=00:00');
await new Promise((r) => setTimeout(r, 1500));
if (await page.evaluate(() => document.getElementById('start') && !document.getElementById('start').hidden)) { await page.click('#start'); await page.goto(url + 'page/?clock=00:00'); await new Promise((r) => setTimeout(r, 1500)); }
await page.evaluate(() => { window.clicks = []; for (const t of ['mousedown','click','focus']) addEventListener(t, (e) => window.clicks.push(t + ':' + (e.target.id || e.target.tagName)), true); });
await page.click('#screenshot');
await new Promise((r) => setTimeout(r, 500));
console.log(process.argv[2], await page.evaluate(() => [window.clicks.join(','), document.hasFocus()]));
await browser.close(); server.close();
