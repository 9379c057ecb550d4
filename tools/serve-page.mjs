// Serves the built page (a folder) on 127.0.0.1, with the MIME types a browser
// needs to compile the .wasm as it streams in and to install the page.
//   node tools/serve-page.mjs [--lan] FOLDER [PORT]     (port 0: any free one)
// --lan serves it to the local network too (to try it on a phone), and prints the
// addresses to type there.
// Any request at all, however malformed, gets an answer (400 for one whose path
// cannot be read) and the server stays up: a page the user visits elsewhere can send
// this one requests too.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, posix } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

// The file a request's target names inside the folder, or null if the target is
// not a path that can be read: it must begin with one '/', decode as UTF-8 and hold
// no NUL; '..' never leaves the folder (the path is normalised from its root).
export function requestedPath(target) {
  if (typeof target !== 'string' || !target.startsWith('/') || target.startsWith('//')) return null;
  let path;
  try {
    path = decodeURIComponent(target.replace(/[?#].*$/s, ''));
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  path = posix.normalize(path);
  return path.endsWith('/') ? path + 'index.html' : path;
}

function answer(response, status, text) {
  if (response.headersSent) return response.destroy();
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8' });
  response.end(text + '\n');
}

async function serve(folder, request, response) {
  const path = requestedPath(request.url);
  if (path === null) return answer(response, 400, 'bad request');
  const file = join(folder, path);
  // A folder named without its slash (/sub/intro) is its page, at /sub/intro/: the
  // page's own files are fetched from beside it.
  if (await stat(file).then((about) => about.isDirectory(), () => false)) {
    const cut = request.url.search(/[?#]/);
    const [route, rest] = cut < 0 ? [request.url, ''] : [request.url.slice(0, cut), request.url.slice(cut)];
    response.writeHead(301, { Location: route + '/' + rest, 'Content-Type': 'text/plain; charset=utf-8' });
    return response.end('moved\n');
  }
  let body;
  try {
    body = await readFile(file);
  } catch {
    return answer(response, 404, 'not found');
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  response.end(body);
}

// Starts serving `folder` on `host` (every interface for '0.0.0.0'); resolves to the
// page's address on this machine once listening, and rejects if the port cannot be had.
export function servePage(folder, port = 0, host = '127.0.0.1') {
  // An address as long as a browser sends (Chromium's reach 2 MB: a ?keys= of many
  // events), where Node would stop at 16 KiB.
  const server = createServer({ maxHeaderSize: 4 << 20 }, (request, response) => {
    serve(folder, request, response).catch(() => answer(response, 500, 'cannot serve this'));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

// The port as typed: a whole number from 0 to 65535, or null.
export function parsePort(text) {
  return /^[0-9]{1,5}$/.test(text) && Number(text) <= 65535 ? Number(text) : null;
}

// Why the port cannot be had, in one line.
export function listenFailure(error, port) {
  if (error.code === 'EADDRINUSE') return `port ${port} is taken: give another, as ./dev web PORT`;
  if (error.code === 'EACCES') return `port ${port} is not allowed to this user: give one from 1024 up, as ./dev web PORT`;
  return `cannot serve on port ${port}: ${error.message}`;
}

// The addresses this machine has on its local networks (IPv4, not loopback).
export function lanAddresses(interfaces = networkInterfaces()) {
  return Object.values(interfaces).flat().filter((entry) => entry.family === 'IPv4' && !entry.internal)
    .map((entry) => entry.address);
}

async function main(...args) {
  const lan = args[0] === '--lan';
  const [folder, portText = '8080'] = lan ? args.slice(1) : args;
  if (!folder || folder.startsWith('-')) {
    console.error('usage: node tools/serve-page.mjs [--lan] FOLDER [PORT]');
    return 2;
  }
  const port = parsePort(portText);
  if (port === null) {
    console.error(`littleintro: bad port ${JSON.stringify(portText)}: expected a whole number from 0 to 65535, as ./dev web PORT`);
    return 2;
  }
  try {
    const { server, url } = await servePage(folder, port, lan ? '0.0.0.0' : '127.0.0.1');
    console.log(`littleintro: serving ${folder} at ${url} (Ctrl+C stops)`);
    if (lan) {
      const others = lanAddresses().map((address) => `http://${address}:${server.address().port}/`);
      console.log(others.length ? `littleintro: on the local network, type ${others.join(' or ')}` +
        ' (a page served over plain http to another machine runs, but is not kept for use offline)'
        : 'littleintro: this machine has no address on a local network');
    }
    return null;
  } catch (error) {
    console.error(`littleintro: ${listenFailure(error, port)}`);
    return 1;
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const status = await main(...process.argv.slice(2));
  if (status !== null) process.exit(status);
}
