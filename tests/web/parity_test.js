// The harness in WebAssembly under node, or kelvarin.exe under wine, answers
// as the native harness does: every script of parity/ runs through both,
// each in a fresh copy of the game folder, and the replies, the exit codes
// and every file the script wrote (page dumps, the character screen, the
// score file) must be the same; and again with the game recorded, the
// recordings the same too.
//
//   node parity_test.js NATIVE_GAME WASM_HARNESS_JS GAME_FOLDER
//   node parity_test.js NATIVE_GAME KELVARIN_EXE GAME_FOLDER   (wine on PATH)
'use strict';

const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const [nativeGame, otherHarness, gameFolder] = process.argv.slice(2).map((p) => path.resolve(p));
// The other harness: the Windows program under wine, or WebAssembly under node.
const other = otherHarness.endsWith('.exe')
  ? {command: 'wine', args: [otherHarness], where: 'under wine'}
  : {command: process.execPath, args: [otherHarness], where: 'in WebAssembly'};
// The game's resource files, as the build names them.
const Resources = process.env.KELVARIN_RESOURCE_FILES.split(',');
const scriptFolder = path.join(__dirname, 'parity');

// Runs one script in a new folder holding the resource files; its reply
// stream, exit code and the files it left.
function run(command, args, script, options) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-parity-'));
  for (const name of Resources) fs.copyFileSync(path.join(gameFolder, name), path.join(folder, name));
  const result = spawnSync(command, [...args, '--headless', '--script', script, ...options],
                           {cwd: folder, encoding: 'latin1', timeout: 120000});
  const files = {};
  for (const name of fs.readdirSync(folder).sort())
    if (!Resources.includes(name)) files[name] = fs.readFileSync(path.join(folder, name));
  fs.rmSync(folder, {recursive: true, force: true});
  return {replies: result.stdout || '', code: result.status, error: result.error, files};
}

const CrcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const byte of bytes) c = CrcTable[(c ^ byte) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// A PNG's header and its rows, after checking every chunk's CRC; throws
// when the file is not sound.
function pngPixels(png) {
  if (png.toString('latin1', 0, 8) !== '\x89PNG\r\n\x1a\n') throw new Error('no PNG signature');
  let header = null;
  const data = [];
  for (let i = 8; i < png.length;) {
    const length = png.readUInt32BE(i);
    const typeAndData = png.subarray(i + 4, i + 8 + length);
    if (crc32(typeAndData) !== png.readUInt32BE(i + 8 + length)) throw new Error('a chunk\'s CRC is wrong');
    const type = typeAndData.toString('latin1', 0, 4);
    if (type === 'IHDR') header = typeAndData.subarray(4);
    if (type === 'IDAT') data.push(typeAndData.subarray(4));
    i += 12 + length;
  }
  if (!header) throw new Error('no header');
  return Buffer.concat([header, zlib.inflateSync(Buffer.concat(data))]);
}

function sameFile(name, a, b) {
  if (!name.endsWith('.png')) return a.equals(b);
  try {
    return pngPixels(a).equals(pngPixels(b));
  } catch (error) {
    return false;
  }
}

// What differs between the two runs; empty when nothing does.
function differences(native, wasm) {
  const found = [];
  if (native.error || wasm.error) found.push(`did not run: ${native.error || wasm.error}`);
  if (native.code !== wasm.code) found.push(`exit code ${native.code} natively, ${wasm.code} ${other.where}`);
  const a = native.replies.split('\n'), b = wasm.replies.split('\n');
  const line = a.findIndex((reply, i) => reply !== b[i]);
  if (line >= 0 || a.length !== b.length) {
    const at = line >= 0 ? line : Math.min(a.length, b.length);
    found.push(`reply ${at + 1}: "${a[at]}" natively, "${b[at]}" ${other.where}`);
  }
  const names = [...new Set([...Object.keys(native.files), ...Object.keys(wasm.files)])];
  for (const name of names) {
    if (!native.files[name] || !wasm.files[name]) found.push(`${name} written by one only`);
    else if (!sameFile(name, native.files[name], wasm.files[name])) found.push(`${name} differs`);
  }
  if (!native.replies.includes('\nexit ')) found.push('the native run never ended');
  return found;
}

let passed = 0, failed = 0;
for (const name of fs.readdirSync(scriptFolder).filter((n) => n.endsWith('.script')).sort()) {
  const script = path.join(scriptFolder, name);
  for (const options of [[], ['--record', 'game.rec']]) {
    const found = differences(run(nativeGame, [], script, options),
                              run(other.command, other.args, script, options));
    const what = [name, ...options].join(' ');
    if (found.length === 0) {
      ++passed;
      console.log(`ok ${what}`);
    } else {
      ++failed;
      console.log(`FAILED ${what}\n  ${found.join('\n  ')}`);
    }
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
