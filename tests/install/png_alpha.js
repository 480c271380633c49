// png_alpha.js: the opacity (0..255) of points of an 8-bit palette PNG, read byte by byte.
//   node png_alpha.js FILE X Y [X Y ...]   prints "W H", then one alpha per point
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const [file, ...coords] = process.argv.slice(2);
const png = fs.readFileSync(file);
let width = 0, height = 0, alpha = null;
const idat = [];
for (let at = 8; at < png.length;) {
  const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
  const data = png.subarray(at + 8, at + 8 + length);
  if (type === 'IHDR') {
    width = data.readUInt32BE(0), height = data.readUInt32BE(4);
    if (data[8] !== 8 || data[9] !== 3 || data[12] !== 0) throw new Error(`${file}: not an 8-bit palette PNG`);
  } else if (type === 'tRNS') alpha = data;
  else if (type === 'IDAT') idat.push(data);
  at += 12 + length;
}

// Each row is a filter byte and WIDTH indices; one byte a pixel, so "left" is the byte before.
const raw = zlib.inflateSync(Buffer.concat(idat));
const rows = [];
for (let y = 0; y < height; ++y) {
  const filter = raw[y * (width + 1)], row = Buffer.from(raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1)));
  const up = y > 0 ? rows[y - 1] : Buffer.alloc(width);
  for (let x = 0; x < width; ++x) {
    const a = x > 0 ? row[x - 1] : 0, b = up[x], c = x > 0 ? up[x - 1] : 0;
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
    row[x] = (row[x] + predictor) & 0xFF;
  }
  rows.push(row);
}

console.log(`${width} ${height}`);
for (let i = 0; i + 1 < coords.length; i += 2) {
  const index = rows[Number(coords[i + 1])][Number(coords[i])];
  console.log(alpha && index < alpha.length ? alpha[index] : 255);
}
