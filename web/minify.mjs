// Writes the JavaScript file IN to OUT minified (comments and spaces
// dropped, local names shortened) by Debian's terser (node-terser), as the
// build puts it into the site: node minify.mjs IN OUT module|script. OUT
// is replaced only once it is whole.
import fs from 'node:fs';
import { createRequire } from 'node:module';

const [input, output, kind] = process.argv.slice(2);
if (!input || !output || !['module', 'script'].includes(kind)) {
  console.error('usage: node minify.mjs IN OUT module|script');
  process.exit(2);
}
let terser;
try {
  terser = createRequire(import.meta.url)('terser');
} catch {
  console.error('minify.mjs: no terser: apt-get install node-terser (its path, /usr/share/nodejs, in NODE_PATH)');
  process.exit(1);
}
const result = await terser.minify(fs.readFileSync(input, 'utf8'), { module: kind === 'module', compress: true, mangle: true });
fs.writeFileSync(`${output}.part`, result.code);
fs.renameSync(`${output}.part`, output);
