// static_server.js: the web site on 127.0.0.1 as any static file server would give it, for the test and the figures.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
                '.ico': 'image/x-icon', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves the files of `root` by name on a free port; resolves to the listening server. As a real host serves
// it (options.host), as the README asks of one: text compressed for a browser that takes gzip, every file
// cacheable for a day but the page and the service worker, which are asked for anew so that a new build is found.
function serve(root, options = {}) {
  const server = http.createServer((req, res) => {
    const name = path.basename(decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname)) || 'index.html';
    fs.readFile(path.join(root, name), (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      const headers = { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream' };
      if (options.host) {
        headers['Cache-Control'] = name === 'index.html' || name === 'service-worker.js' ? 'no-cache' : 'max-age=86400';
        headers.Vary = 'Accept-Encoding';
        if (/\.(html|js|css|wasm|webmanifest|ico|dat)$/.test(name) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
          headers['Content-Encoding'] = 'gzip';
          data = zlib.gzipSync(data, { level: 9 });
        }
      }
      res.writeHead(200, headers);
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };
