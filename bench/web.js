// Figures of the browser page, in Debian's chromium (headless):
// the sizes of what the page loads, raw and gzipped; the time from the
// navigation to the first title picture on 127.0.0.1; the CPU share of the
// page's processes (renderer, GPU and audio) while the game waits at the
// level-1 prompt; and one whole first level at real pace, from the click to
// the score board. Given a native build, the window's CPU share at the same
// prompt over the same time follows, for comparison (bench/idle_cpu.sh, the
// window on its own Xvfb).
//
//   node bench/web.js PAGE_FOLDER [CHROMIUM] [PROMPT_SECONDS] [NATIVE_BUILD]
'use strict';

const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve} = require('../scripts/serve-web.js');
const {Hz, processTree, cpuTicks} = require('./processes.js');

const [folder, chromium = 'chromium', promptSeconds = '20', nativeBuild] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function sizes() {
  for (const name of ['kelvarin.wasm', 'kelvarin.js', 'kelvarin.data', 'index.html', 'page.js']) {
    const bytes = fs.readFileSync(path.join(folder, name));
    console.log(`${name}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, {level: 9}).length} gzipped`);
  }
}

// The processes under pid whose command line says one of the page's kinds,
// each with its kind.
const Kinds = {renderer: /--type=renderer/, GPU: /--type=gpu-process/, audio: /utility-sub-type=audio/};
function pageProcesses(pid) {
  const found = [];
  for (const p of processTree(pid).slice(1)) {
    try {
      const command = fs.readFileSync(`/proc/${p}/cmdline`, 'latin1');
      const kind = Object.keys(Kinds).find((k) => Kinds[k].test(command));
      if (kind) found.push({pid: p, kind});
    } catch { /* the process ended meanwhile */ }
  }
  return found;
}

async function main() {
  sizes();
  const server = await serve(folder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-bench-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args});
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 1024});
  // The first picture with the title's brick wall at its right.
  await page.evaluateOnNewDocument(() => {
    let host;
    Object.defineProperty(window, 'KelvarinPage', {configurable: true, get: () => host, set: (value) => {
      host = value;
      const present = value.present;
      value.present = (...a) => {
        present(...a);
        const d = document.getElementById('view').getContext('2d').getImageData(560, 60, 1, 1).data;
        if (!window.kelvarinTitleAt && d[0] === 0xAA && d[1] === 0 && d[2] === 0) window.kelvarinTitleAt = performance.now();
      };
    }});
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.kelvarinTitleAt, {timeout: 10000});
  console.log(`navigation to the first title picture: ${(await page.evaluate(() => window.kelvarinTitleAt)).toFixed(0)} ms`);

  // The prompt: a key first, so that the sound has started as it would
  // have for a player, then the quiet wait.
  await sleep(6000);
  await page.keyboard.press('Shift');
  await sleep(3000);
  const processes = pageProcesses(browser.process().pid);
  const before = processes.map(({pid}) => cpuTicks(pid));
  await sleep(Number(promptSeconds) * 1000);
  const shares = {};
  processes.forEach(({pid, kind}, i) => {
    shares[kind] = (shares[kind] || 0) + (cpuTicks(pid) - before[i]) / Hz / Number(promptSeconds) * 100;
  });
  const share = Object.values(shares).reduce((a, b) => a + b, 0);
  const parts = Object.entries(shares).map(([kind, part]) => `${kind} ${part.toFixed(1)}%`).join(', ');
  console.log(`the page at the level-1 prompt: ${share.toFixed(1)}% of one core over ${promptSeconds} s (${parts})`);

  const box = await page.evaluate(() => {
    const r = document.getElementById('view').getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  await page.mouse.click(box[0], box[1]);
  const clicked = Date.now();
  await page.waitForFunction(() => {
    const d = document.getElementById('view').getContext('2d').getImageData(66, 25, 546, 286).data;
    let blue = 0;
    for (let i = 0; i < d.length; i += 4) blue += d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 0xAA ? 1 : 0;
    return blue > 100000;
  }, {timeout: 120000, polling: 100});
  console.log(`a whole first level (no pipe laid), the click to the score board: ${((Date.now() - clicked) / 1000).toFixed(1)} s`);
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});

  if (nativeBuild) {
    const run = spawnSync(path.join(__dirname, 'idle_cpu.sh'), [nativeBuild, 'prompt', promptSeconds],
                          {encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit']});
    if (run.status !== 0) throw new Error(`bench/idle_cpu.sh ended with ${run.status}`);
    console.log(`the window ${run.stdout.trim()}`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
