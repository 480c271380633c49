// minify_js.js: a script of the web site made small for sending: names shortened, dead code dropped, comments gone.
//   node minify_js.js script|module IN.js OUT.js
// A classic script (the program's glue) keeps its global names, which the page and the program share through
// Module; a module keeps its imports and exports. Uses Debian's terser (node-terser).
'use strict';

const fs = require('node:fs');
const { minify } = require('terser');

const [kind, input, output] = process.argv.slice(2);
if (!['script', 'module'].includes(kind) || !output) {
  console.error('usage: node minify_js.js script|module IN.js OUT.js');
  process.exit(2);
}
const isModule = kind === 'module';
minify(fs.readFileSync(input, 'utf8'), {
  ecma: 2020,
  module: isModule,
  toplevel: true,
  compress: { passes: 2 },
  mangle: { reserved: ['Module'] },   // the glue's one name the page gives it
}).then((r) => fs.writeFileSync(output, r.code), (e) => {
  console.error(`minify_js: ${input}: ${e.message || e}`);
  process.exit(1);
});
