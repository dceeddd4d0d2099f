// Serves a built page folder over HTTP on 127.0.0.1 (WebAssembly pages need
// http, not file:). As a program: node scripts/serve-web.js FOLDER [PORT], 8000 by default.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
};

// Starts the server; resolves to it once it listens (port 0: any free port).
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();  // a path that is no URL's
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    // Nothing outside the folder is served, whatever the request names.
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
                               'Cache-Control': 'no-cache'});
      response.end(bytes);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const [folder = '.', port = '8000'] = process.argv.slice(2);
  serve(folder, Number(port)).then((server) => {
    console.log(`Kelvarin: open http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`kelvarin: cannot serve ${folder}: ${error.message}`);
    process.exit(1);
  });
}
