// The page's files, gzipped as a web server would send them, stay within 100 KB.
//   node tests/web/page-size.mjs build-web/page
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const limit = 100 * 1024;
const folder = process.argv[2];
let total = 0;
for (const name of readdirSync(folder).sort()) {
  const size = gzipSync(readFileSync(join(folder, name)), { level: 9 }).length;
  console.log(`${name}: ${size} bytes gzipped`);
  total += size;
}
console.log(`the page: ${total} bytes gzipped, of at most ${limit}`);
process.exit(total <= limit ? 0 : 1);
