// The browser page's CPU in the states the player leaves it in, for one or
// more builds side by side in one run (Debian's chromium, headless): the
// level-1 prompt, still; a piece held while the pointer moves 18 times a
// second (18 presents a second, the water's pace) and 60 times a second;
// and the countdown with the tab hidden. The CPU is the whole of every
// process of the browser (the browser, renderer, GPU and audio processes,
// every thread), as a share of one core; the wake-ups are the page's
// timers and animation frames a second, counted in the page.
//
//   node bench/web_states.js [--seconds S] [--chromium PATH] NAME=PAGE_FOLDER...
//
// Each build is measured in a browser of its own, one after the other, the
// states in the same order, after a page with no game at all (what the
// browser and the bench's own pointer moves cost alone).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve} = require('../scripts/serve-web.js');
const {Hz, processTree, cpuTicks} = require('./processes.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function options(argv) {
  const found = {seconds: 10, chromium: 'chromium', builds: []};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--seconds') found.seconds = Number(argv[++i]);
    else if (argv[i] === '--chromium') found.chromium = argv[++i];
    else found.builds.push(argv[i].split('='));
  }
  if (!found.builds.length || found.builds.some((b) => b.length !== 2)) {
    console.error('usage: node bench/web_states.js [--seconds S] [--chromium PATH] NAME=PAGE_FOLDER...');
    process.exit(2);
  }
  return found;
}

// Counts the page's wake-ups: every timer that fires and every animation
// frame.
function countWakeUps() {
  window.kelvarinWakeUps = 0;
  const wrap = (name) => {
    const real = window[name];
    window[name] = (callback, ...rest) => real((...a) => {
      ++window.kelvarinWakeUps;
      return typeof callback === 'function' ? callback(...a) : undefined;
    }, ...rest);
  };
  wrap('setTimeout');
  wrap('requestAnimationFrame');
}

// CPU share and wake-ups a second over seconds while during() runs.
async function measure(browser, page, seconds, during = async () => sleep(seconds * 1000)) {
  const processes = processTree(browser.process().pid);
  const before = processes.map(cpuTicks);
  const wakesBefore = await page.evaluate(() => window.kelvarinWakeUps || 0);
  const started = Date.now();
  await during();
  const elapsed = (Date.now() - started) / 1000;
  const ticks = processes.reduce((sum, pid, i) => sum + cpuTicks(pid) - before[i], 0);
  const wakes = await page.evaluate(() => window.kelvarinWakeUps || 0) - wakesBefore;
  return {cpu: ticks / Hz / elapsed * 100, wakes: wakes / elapsed};
}

// Moves the pointer to and fro over the board, perSecond times a second.
async function movePointer(page, box, perSecond, seconds) {
  const until = Date.now() + seconds * 1000;
  for (let i = 0; Date.now() < until; ++i) {
    const t = (i % 40) / 40;
    await page.mouse.move(box.left + box.width * (0.2 + 0.6 * t), box.top + box.height * (0.3 + 0.3 * t));
    await sleep(1000 / perSecond);
  }
}

async function measureBuild(name, folder, chromium, seconds) {
  const server = await serve(folder);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-bench-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args});
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 800});
  await page.evaluateOnNewDocument(countWakeUps);
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  // The prompt: a key first, so that the sound has started as it would
  // have for a player, then the quiet wait.
  await sleep(9000);
  await page.keyboard.press('Shift');
  await sleep(2000);
  const rows = {};
  rows['level-1 prompt, still'] = await measure(browser, page, seconds);

  const box = await page.evaluate(() => document.getElementById('view').getBoundingClientRect().toJSON());
  const at = (x, y) => [box.left + (x + 0.5) * box.width / 640, box.top + (y + 0.5) * box.height / 350];
  await page.mouse.click(...at(320, 175));
  await sleep(1000);
  await page.mouse.click(...at(45, 175));  // the piece in the pick slot, held
  await sleep(500);
  rows['holding a piece, 18 moves/s (18 presents/s)'] =
      await measure(browser, page, seconds, () => movePointer(page, box, 18, seconds));
  rows['holding a piece, 60 moves/s'] =
      await measure(browser, page, seconds, () => movePointer(page, box, 60, seconds));

  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(1000);
  rows['countdown, tab hidden'] = await measure(browser, page, seconds);
  await other.close();

  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
  return rows;
}

// A page of a still canvas alone, measured first: what the browser and
// the bench's own input cost without any game.
function blankPage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-bench-blank-'));
  fs.writeFileSync(path.join(folder, 'index.html'),
                   '<!doctype html><body style="margin:0;background:#000"><canvas id="view" width="640" ' +
                   'height="350" style="display:block;width:840px;height:630px"></canvas></body>');
  return folder;
}

async function main() {
  const {seconds, chromium, builds} = options(process.argv.slice(2));
  const blank = blankPage();
  builds.unshift(['no game', blank]);
  const results = [];
  for (const [name, folder] of builds) results.push([name, await measureBuild(name, folder, chromium, seconds)]);
  const states = Object.keys(results[0][1]);
  const width = Math.max(...states.map((s) => s.length));
  console.log(`${'state'.padEnd(width)}  ${results.map(([name]) => `${name} CPU, wake-ups/s`.padStart(28)).join('  ')}`);
  for (const state of states) {
    const cells = results.map(([, rows]) => `${rows[state].cpu.toFixed(2)} %, ${rows[state].wakes.toFixed(1)}`.padStart(28));
    console.log(`${state.padEnd(width)}  ${cells.join('  ')}`);
  }
  fs.rmSync(blank, {recursive: true, force: true});
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
