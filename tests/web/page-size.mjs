// The page's files, gzipped as a web server would send them: what a visit loads to
// run the intro stays within 100 KB. The install icons (icon-*.png), which a browser
// fetches only to install the page, are listed but not counted; of the intro's two
// builds a browser loads one (littleintro.wasm, or littleintro-scalar.wasm where it
// has no WebAssembly SIMD), so the larger is counted.
//   node tests/web/page-size.mjs build-web/page
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const limit = 100 * 1024;
const folder = process.argv[2];
let total = 0;
let icons = 0;
let wasm = 0;
for (const name of readdirSync(folder).sort()) {
  const size = gzipSync(readFileSync(join(folder, name)), { level: 9 }).length;
  const icon = /^icon-\d+\.png$/.test(name);
  const build = /^littleintro(-scalar)?\.wasm$/.test(name);
  console.log(`${name}: ${size} bytes gzipped${icon ? ' (an install icon, not counted)' : build ? ' (one build of the intro)' : ''}`);
  if (icon) icons += size;
  else if (build) wasm = Math.max(wasm, size);
  else total += size;
}
total += wasm;
console.log(`the page: ${total} bytes gzipped, of at most ${limit} (the larger .wasm counted); its install icons ${icons} more`);
process.exit(total <= limit ? 0 : 1);
