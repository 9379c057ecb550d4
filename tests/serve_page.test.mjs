// The page's server: every malformed request gets an answer, none ends the server,
// and nothing outside the folder is served.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { lanAddresses, servePage } from '../tools/serve-page.mjs';

const serveScript = fileURLToPath(new URL('../tools/serve-page.mjs', import.meta.url));

let folder, server, port;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'serve-page-'));
  writeFileSync(join(folder, 'index.html'), 'the page\n');
  mkdirSync(join(folder, 'sub'));
  writeFileSync(join(folder, 'sub', 'index.html'), 'the page in a folder\n');
  writeFileSync(join(tmpdir(), 'serve-page-outside.txt'), 'outside\n');
  ({ server } = await servePage(folder));
  port = server.address().port;
});

after(() => {
  server.close();
  rmSync(folder, { recursive: true, force: true });
});

// Sends the bytes as they stand (no client tidies them) and returns the status line
// (with `whole`, the whole head).
function rawRequest(requestLine, whole = false) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    let reply = '';
    socket.setTimeout(5000, () => socket.destroy(new Error('no answer')));
    socket.on('data', (chunk) => (reply += chunk));
    socket.on('end', () => resolve(whole ? reply.split('\r\n\r\n')[0] : reply.split('\r\n')[0]));
    socket.on('error', reject);
    socket.write(`${requestLine}\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`);
  });
}

// request line | the status it must get
const cases = [
  ['GET /% HTTP/1.1', 400],
  ['GET /%E0%A4%A HTTP/1.1', 400],
  ['GET /%c0%ae%c0%ae/ HTTP/1.1', 400],
  ['GET // HTTP/1.1', 400],
  ['GET //:: HTTP/1.1', 400],
  ['GET //example.org/x HTTP/1.1', 400],
  ['GET /a%00b HTTP/1.1', 400],
  ['GET * HTTP/1.1', 400],
  ['GET http://127.0.0.1/ HTTP/1.1', 400],
  ['GET /../serve-page-outside.txt HTTP/1.1', 404],
  ['GET /%2e%2e/serve-page-outside.txt HTTP/1.1', 404],
  ['GET /%2e%2e%2fserve-page-outside.txt HTTP/1.1', 404],
  ['GET /no-such-file HTTP/1.1', 404],
  ['GET /?%%% HTTP/1.1', 200],
  ['GET /index.html HTTP/1.1', 200],
  ['GET /sub HTTP/1.1', 301],
  ['GET /sub/ HTTP/1.1', 200],
];

test('malformed requests get an answer and leave the server up', async () => {
  for (const [line, status] of cases) {
    const reply = await rawRequest(line);
    assert.match(reply, new RegExp(`^HTTP/1\\.1 ${status} `), `${line}: ${reply}`);
    assert.match(await rawRequest('GET / HTTP/1.1'), /^HTTP\/1\.1 200 /, `the server is down after ${line}`);
  }
});

test('a folder named without its slash is sent to its page, with the query', async () => {
  for (const [target, location] of [['/sub', '/sub/'], ['/sub?keys=5=39#x', '/sub/?keys=5=39#x']]) {
    const head = await rawRequest(`GET ${target} HTTP/1.1`, true);
    assert.match(head, /^HTTP\/1\.1 301 /, target);
    assert.ok(head.split('\r\n').includes(`Location: ${location}`), `${target}: ${head}`);
  }
});

test('a port that is taken is a one-line refusal, not a crash', async () => {
  await assert.rejects(servePage(folder, port), { code: 'EADDRINUSE' });
});

test('each file of the page goes with the type a browser needs', async () => {
  const cases = [
    ['index.html', 'text/html; charset=utf-8'],
    ['littleintro.wasm', 'application/wasm'],
    ['manifest.webmanifest', 'application/manifest+json'],
    ['other.bin', 'application/octet-stream'],
  ];
  for (const [name, type] of cases) {
    writeFileSync(join(folder, name), 'x');
    const response = await fetch(`http://127.0.0.1:${port}/${name}`);
    assert.equal(response.headers.get('content-type'), type, name);
  }
});

test('--lan serves to the local network and prints the addresses to type there', async () => {
  const server = spawn(process.execPath, [serveScript, '--lan', folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    let out = '';
    for await (const chunk of server.stdout) {
      out += chunk;
      if (out.split('\n').length > 2) break;
    }
    const [, portText] = /at http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
    const addresses = lanAddresses().map((address) => `http://${address}:${portText}/`);
    if (addresses.length) assert.ok(addresses.every((address) => out.includes(address)), out);
    else assert.match(out, /no address on a local network/);
    // Listening on every interface: here too, at each address it printed.
    for (const address of [`http://127.0.0.1:${portText}/`, ...addresses]) assert.equal((await fetch(address)).status, 200, address);
  } finally {
    server.kill();
  }
});
