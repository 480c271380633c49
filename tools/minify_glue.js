// minify_glue.js: the program's JavaScript glue made small for sending: names shortened, dead code dropped,
// comments gone. It stays a classic script whose one global the page shares with it is Module.
//   node minify_glue.js IN.js OUT.js        (Debian's terser: node-terser)
'use strict';

const fs = require('node:fs');
const { minify } = require('terser');

const [input, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node minify_glue.js IN.js OUT.js');
  process.exit(2);
}
minify(fs.readFileSync(input, 'utf8'), {
  ecma: 2020,
  toplevel: true,
  compress: { passes: 2 },
  mangle: { reserved: ['Module'] },
}).then((r) => fs.writeFileSync(output, r.code), (e) => {
  console.error(`minify_glue: ${input}: ${e.message || e}`);
  process.exit(1);
});
