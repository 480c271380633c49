// lighthouse_test.js: Lighthouse's mobile audit of the built site, served as a real host serves it (compressed,
// cacheable): accessibility, best practices and search engines at 100. Performance is a figure (measure.js).
//   node lighthouse_test.js SITE_DIR
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { audit } = require('./lighthouse.js');
const { serve } = require('./static_server.js');

const site = path.resolve(process.argv[2]);

test('Lighthouse (mobile) scores the page 100 in accessibility, best practices and SEO', async () => {
  const server = await serve(site, { host: true });
  try {
    const { scores, failed, errors } = await audit(`http://127.0.0.1:${server.address().port}/index.html`);
    console.log(`# Lighthouse: ${Object.entries(scores).map(([k, v]) => `${k} ${v}`).join(', ')}`);
    assert.deepStrictEqual(errors, []);
    for (const category of ['accessibility', 'best-practices', 'seo'])
      assert.strictEqual(scores[category], 100, `${category}: ${failed[category].join('; ')}`);
  } finally {
    server.close();
  }
});
