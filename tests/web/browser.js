// browser.js: Debian's chromium as the web tests and figures start it, and the game's screen dumps as RGB.
'use strict';

const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

// Headless and quiet: nothing of the browser's own talks to the network or updates itself during a run.
const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run', '--disable-dev-shm-usage'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// Playwright gives each browser a fresh profile folder of its own.
const launch = () => chromium.launch({ executablePath, args });

// A 320 x 200 dump of palette indices in RGB, through the game's palette (3 bytes an index).
function indicesToRgb(indices, palette) {
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let p = 0; p < 320 * 200; ++p)
    for (let c = 0; c < 3; ++c) rgb[p * 3 + c] = palette[indices[p] * 3 + c];
  return rgb;
}

module.exports = { args, executablePath, launch, indicesToRgb };
