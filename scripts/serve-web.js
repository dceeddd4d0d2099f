// Serves a built page folder over HTTP on 127.0.0.1 (WebAssembly pages need
// http, not file:). As a program: node scripts/serve-web.js FOLDER [PORT], 8000 by default.
//
// Only GET and HEAD, only files inside the folder (a link that leads out of
// it is refused), and no request can end the server: a path the file system
// cannot take is a bad request, and every failure an answer.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const Methods = ['GET', 'HEAD'];

// The file a request names inside root, or the status that refuses it.
function fileFor(root, realRoot, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return {status: 400};  // a path that is no URL's
  }
  if (name.includes('\0')) return {status: 400};
  const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
  // Nothing outside the folder is served, whatever the request names or
  // wherever a link inside it leads.
  if (file !== root && !file.startsWith(root + path.sep)) return {status: 403};
  let real;
  try {
    real = fs.realpathSync(file);
  } catch (error) {
    return {status: error.code === 'ENOENT' || error.code === 'ENOTDIR' ? 404 : 400};
  }
  if (real !== realRoot && !real.startsWith(realRoot + path.sep)) return {status: 403};
  return {file: real, type: Types[path.extname(file)] || 'application/octet-stream'};
}

// Starts the server; resolves to it once it listens (port 0: any free port).
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const realRoot = fs.realpathSync(root);
  const server = http.createServer((request, response) => {
    const fail = (status, headers = {}) => {
      if (!response.headersSent) response.writeHead(status, headers);
      response.end();
    };
    if (!Methods.includes(request.method)) {
      fail(405, {Allow: Methods.join(', ')});
      return;
    }
    const found = fileFor(root, realRoot, request.url);
    if (!found.file) {
      fail(found.status);
      return;
    }
    fs.readFile(found.file, (error, bytes) => {
      if (error) {
        fail(error.code === 'ENOENT' ? 404 : error.code === 'EISDIR' ? 403 : 500);
        return;
      }
      response.writeHead(200, {'Content-Type': found.type, 'Content-Length': bytes.length,
                               'Cache-Control': 'no-cache'});
      response.end(request.method === 'HEAD' ? undefined : bytes);
    });
  });
  // A request that breaks off or is no HTTP never ends the server.
  server.on('clientError', (error, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const [folder = '.', port = '8000'] = process.argv.slice(2);
  let started;
  try {
    started = serve(folder, Number(port));
  } catch (error) {
    started = Promise.reject(error);
  }
  started.then((server) => {
    console.log(`Kelvarin: open http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`kelvarin: cannot serve ${folder}: ${error.message}`);
    process.exit(1);
  });
}
