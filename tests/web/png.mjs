// Reads PNG files as littleintro and browsers write them (8-bit RGB or RGBA, not
// interlaced) into RGBA bytes, so that a test can compare them with a canvas's
// getImageData. Alpha is taken as opaque.
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

export function readPng(path) {
  return readPngBytes(readFileSync(path));
}

export function readPngBytes(file) {
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || (colour !== 2 && colour !== 6) || interlace !== 0) throw new Error('not an 8-bit RGB(A) PNG');
      channels = colour === 2 ? 3 : 4;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) unfilter(raw, rows, y, stride, channels);
  const rgba = Buffer.alloc(4 * width * height, 0xFF);
  for (let i = 0; i < width * height; ++i) rows.copy(rgba, 4 * i, channels * i, channels * i + 3);
  return { width, height, rgba };
}

// Undoes the filter of row y (the byte before it names it), into `rows`.
function unfilter(raw, rows, y, stride, bpp) {
  const filter = raw[y * (stride + 1)];
  const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
  const out = y * stride;
  for (let x = 0; x < stride; ++x) {
    const a = x >= bpp ? rows[out + x - bpp] : 0;
    const b = y > 0 ? rows[out - stride + x] : 0;
    const c = x >= bpp && y > 0 ? rows[out - stride + x - bpp] : 0;
    let predictor = 0;
    if (filter === 1) predictor = a;
    else if (filter === 2) predictor = b;
    else if (filter === 3) predictor = (a + b) >> 1;
    else if (filter === 4) {
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
    rows[out + x] = (line[x] + predictor) & 0xFF;
  }
}
