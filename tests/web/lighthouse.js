// lighthouse.js: Lighthouse's mobile audit of a page, on the machine's chromium, as the test and the figures run it.
'use strict';

const { pathToFileURL } = require('node:url');
const { args, executablePath } = require('./browser.js');

// Both are ES modules; they are found where the test's other modules are (NODE_PATH).
const load = (name) => import(pathToFileURL(require.resolve(name)).href);

// The four category scores, 0..100, of Lighthouse's default (mobile) settings, and the report's failed audits.
async function audit(url) {
  const { default: lighthouse } = await load('lighthouse');
  const chromeLauncher = await load('chrome-launcher');
  const chrome = await chromeLauncher.launch({ chromePath: executablePath, chromeFlags: [...args, '--headless=new'] });
  try {
    const run = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' });
    const lhr = run.lhr;
    const scores = {};
    for (const [id, category] of Object.entries(lhr.categories)) scores[id] = Math.round(category.score * 100);
    const failed = {};
    for (const [id, category] of Object.entries(lhr.categories))
      failed[id] = category.auditRefs.map((r) => lhr.audits[r.id])
        .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' &&
                       a.scoreDisplayMode !== 'notApplicable' && a.scoreDisplayMode !== 'manual')
        .map((a) => `${a.id} (${a.score}): ${a.title}`);
    return { scores, failed, errors: lhr.runtimeError ? [lhr.runtimeError.message] : [], warnings: lhr.runWarnings };
  } finally {
    await chrome.kill();
  }
}

module.exports = { audit };
