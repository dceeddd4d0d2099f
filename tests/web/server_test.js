// The page's server (scripts/serve-web.js) against bad requests: each is
// answered with its refusal, and the server still serves the page after
// every one. The folder holds a page, a sub-folder and links into and out of
// it; beside it lie a folder and a link whose names begin with the folder's
// own, which a climb out of the folder must not reach either.
//
//   node server_test.js
'use strict';

const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const {serve} = require('../../scripts/serve-web.js');

// One raw request; its status line's code and its headers, or 'closed'.
function ask(port, request) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(request));
    let reply = '';
    socket.on('data', (data) => reply += data.toString('latin1'));
    socket.on('error', () => {});
    socket.on('close', () => {
      const match = /^HTTP\/1\.1 (\d+)/.exec(reply);
      const head = reply.split('\r\n\r\n')[0];
      resolve({status: match ? Number(match[1]) : 'closed', head, body: reply.slice(head.length + 4)});
    });
  });
}
const get = (name, method = 'GET') => `${method} ${name} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`;

async function main() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-serve-'));
  const site = path.join(top, 'site');
  fs.mkdirSync(path.join(site, 'icons'), {recursive: true});
  fs.writeFileSync(path.join(site, 'index.html'), 'the page');
  fs.writeFileSync(path.join(site, 'icons', 'kelvarin-32.png'), 'an icon');
  fs.writeFileSync(path.join(top, 'secret'), 'not served');
  fs.symlinkSync(path.join(top, 'secret'), path.join(site, 'out'));
  fs.symlinkSync('/etc', path.join(site, 'etc'));
  fs.symlinkSync(path.join(site, 'index.html'), path.join(site, 'inside'));
  fs.mkdirSync(path.join(top, 'site-secret'));
  fs.writeFileSync(path.join(top, 'site-secret', 'file'), 'not served');
  fs.symlinkSync(path.join(top, 'site-secret'), path.join(site, 'beside'));
  fs.symlinkSync(site, path.join(top, 'site-again'));

  const server = await serve(site);
  const port = server.address().port;
  const cases = [
    ['the page', get('/'), 200],
    ['a file in a sub-folder', get('/icons/kelvarin-32.png'), 200],
    ['a link that stays in the folder', get('/inside'), 200],
    ['a NUL byte', get('/%00'), 400],
    ['a NUL byte inside a name', get('/index.html%00.png'), 400],
    ['a raw NUL byte', get('/\0'), 400],
    ['a name too long for the file system', get('/' + 'a'.repeat(5000)), 400],
    ['a path that is no URL\'s', get('/%E0%A4%A'), 400],
    ['a climb out of the folder', get('/..%2f..%2fetc%2fpasswd'), 403],
    ['a link to a file outside', get('/out'), 403],
    ['a link to a folder outside', get('/etc/passwd'), 403],
    ['a climb into the folder beside it', get('/..%2fsite-secret%2ffile'), 403],
    ['a climb into the folder beside it, its dots encoded', get('/%2e%2e%2fsite-secret%2ffile'), 403],
    ['a link to the folder beside it', get('/beside/file'), 403],
    ['a climb out of the folder that a link beside it leads back into', get('/..%2fsite-again%2findex.html'), 403],
    ['a folder', get('/icons'), 403],
    ['a missing file', get('/none'), 404],
    ['a file below a file', get('/index.html/x'), 404],
    ['no HTTP at all', 'hello\r\n\r\n', 400],
    ...['POST', 'PUT', 'DELETE', 'OPTIONS', 'TRACE', 'PATCH'].map((m) => [`${m}`, get('/', m), 405]),
  ];
  let failed = 0;
  for (const [name, request, expected] of cases) {
    const reply = await ask(port, request);
    const alive = await ask(port, get('/'));
    let problem = null;
    if (reply.status !== expected) problem = `answered ${reply.status}, not ${expected}`;
    else if (expected === 405 && !/\r\nAllow: GET, HEAD\r\n/i.test(reply.head + '\r\n')) problem = 'no Allow header';
    else if (alive.status !== 200 || alive.body !== 'the page') problem = 'the server stopped serving';
    if (problem) ++failed;
    console.log(problem ? `FAILED ${name}: ${problem}` : `ok ${name}`);
  }
  const head = await ask(port, get('/', 'HEAD'));
  const headOk = head.status === 200 && head.body === '' && /Content-Length: 8/i.test(head.head);
  if (!headOk) ++failed;
  console.log(headOk ? 'ok HEAD answers with the headers alone' : `FAILED HEAD: ${head.status} ${head.body}`);

  server.close();
  fs.rmSync(top, {recursive: true, force: true});
  console.log(`${cases.length + 1 - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`FAILED: ${error.stack || error}`);
  process.exit(1);
});
