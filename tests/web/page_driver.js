// What the page's browser tests share: the page's server and Debian's
// chromium (puppeteer-core) with a fresh profile, the frame the page shows
// read back as pixels, the pointer placed on the picture's pixels, the
// pictures and tones the page is given recorded as they come, waits for what
// the page shows or does (never for a stretch of real time: the machine may
// be loaded), and checks that run in order and stop at the first failure.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {serve} = require('../../scripts/serve-web.js');

const Width = 640, Height = 350;
const Red = 0xAA0000, Yellow = 0xFFFF55, Black = 0x000000, Water = 0x5555FF, ScoreBoardBlue = 0x0000AA;
const Board = {x1: 66, y1: 25, x2: 611, y2: 310};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// How long a wait for the page lasts before the check fails: far beyond what
// the page needs on a machine shared with a whole test suite.
const Patience = 60000;

// The frame as the page shows it: 0xRRGGBB a pixel, read in one call.
async function readFrame(page) {
  const bytes = await page.evaluate(() => {
    const data = document.getElementById('view').getContext('2d').getImageData(0, 0, 640, 350).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  const rgba = Buffer.from(bytes, 'base64');
  const frame = new Uint32Array(Width * Height);
  for (let i = 0; i < frame.length; ++i) frame[i] = rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
  return frame;
}
const at = (frame, x, y) => frame[y * Width + x];
function count(frame, colour, box = Board) {
  let n = 0;
  for (let y = box.y1; y <= box.y2; ++y)
    for (let x = box.x1; x <= box.x2; ++x) n += at(frame, x, y) === colour ? 1 : 0;
  return n;
}

// Waits until the frame satisfies test; the frame, or null after ms.
async function waitForFrame(page, test, ms = Patience) {
  const until = Date.now() + ms;
  do {
    const frame = await readFrame(page);
    if (test(frame)) return frame;
    await sleep(50);
  } while (Date.now() < until);
  return null;
}

// Clicks, or moves to, screen pixel (x, y) of the picture.
async function pointAt(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('view').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  return [box.left + (x + 0.5) * box.width / Width, box.top + (y + 0.5) * box.height / Height];
}
async function click(page, x, y) {
  const [cx, cy] = await pointAt(page, x, y);
  await page.mouse.click(cx, cy);
}

// Every picture the page shows, as its pixels at a few places, recorded as
// it is drawn (the title panel shows for a moment only); every tone the page
// is given, with the moment it laid it on the AudioContext; how often the
// game slept and looked at the gamepad, and whether it sleeps until input
// now (it rests: it waits for input alone, with all it drew shown); and a
// stub of navigator.getGamepads with one pad the test holds
// (window.kelvarinPad). With kelvarinLagMs set, the page's main thread is
// kept busy that long once in each slice that gives it tones, as on a
// loaded machine: the game's next slice then brings a longer stretch of time.
function recordPictures() {
  const Points = [[300, 60], [560, 60], [150, 60], [320, 150]];
  window.kelvarinPictures = [];
  window.kelvarinTones = [];
  window.kelvarinLagMs = 0;
  window.kelvarinSleeps = 0;
  window.kelvarinRests = 0;
  window.kelvarinResting = false;
  window.kelvarinPadLooks = 0;
  let page, lagged = false;
  // A gamepad the test holds, connected when it says so.
  window.kelvarinPad = {connected: false, buttons: Array.from({length: 17}, () => ({pressed: false})), axes: [0, 0]};
  navigator.getGamepads = () => [window.kelvarinPad.connected ? window.kelvarinPad : null];
  // Each tone starts one oscillator, at once.
  const startOscillator = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function(when) {
    window.kelvarinTones[window.kelvarinTones.length - 1].start = when;
    return startOscillator.call(this, when);
  };
  Object.defineProperty(window, 'KelvarinPage', {
    configurable: true,
    get: () => page,
    set: (value) => {
      page = value;
      const tone = value.tone;
      value.tone = (frequency, seconds, ago) => {
        window.kelvarinTones.push({frequency, seconds});
        tone(frequency, seconds, ago);
        if (!window.kelvarinLagMs || lagged) return;
        lagged = true;
        for (const until = performance.now() + window.kelvarinLagMs; performance.now() < until;) continue;
      };
      const sleep = value.sleep;
      value.sleep = (ms) => {
        lagged = false;
        ++window.kelvarinSleeps;
        if (ms === Infinity) ++window.kelvarinRests;
        window.kelvarinResting = ms === Infinity;
        return sleep(ms).then(() => window.kelvarinResting = false);
      };
      const gamepad = value.gamepad;
      value.gamepad = (...args) => {
        ++window.kelvarinPadLooks;
        return gamepad(...args);
      };
      const present = value.present;
      value.present = (...args) => {
        present(...args);
        const data = document.getElementById('view').getContext('2d').getImageData(0, 0, 640, 350).data;
        window.kelvarinPictures.push(Points.map(([x, y]) => {
          const i = 4 * (y * 640 + x);
          return data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        }));
      };
    },
  });
}
// The index of the first recorded picture from index from that test takes.
async function waitForPicture(page, test, from, ms = Patience) {
  const until = Date.now() + ms;
  do {
    const pictures = await page.evaluate(() => window.kelvarinPictures);
    const found = pictures.findIndex((p, i) => i >= from && test(p));
    if (found >= 0) return found;
    await sleep(50);
  } while (Date.now() < until);
  return -1;
}
// Does act (a key, a tap), then waits until the game rests again: what act
// brought is all shown and the game waits for the next input.
async function thenRest(page, act) {
  const rests = await page.evaluate(() => window.kelvarinRests);
  await act();
  await page.waitForFunction((n) => window.kelvarinResting && window.kelvarinRests > n,
                             {timeout: Patience, polling: 50}, rests);
}
// Waits until the game rests.
const waitForRest = (page) => page.waitForFunction(() => window.kelvarinResting, {timeout: Patience, polling: 50});
// Waits until the game has had n more slices of its time (each at least a
// display frame of it, however slowly the page runs).
async function waitForSlices(page, n) {
  const sleeps = await page.evaluate(() => window.kelvarinSleeps);
  await page.waitForFunction((until) => window.kelvarinSleeps >= until, {timeout: Patience, polling: 50}, sleeps + n);
}
// Holds a button of the stub gamepad until the page has looked at it, then
// lets it go until the page has seen that too.
async function pressPad(page, button) {
  for (const pressed of [true, false]) {
    const looks = await page.evaluate((b, down) => {
      window.kelvarinPad.buttons[b].pressed = down;
      return window.kelvarinPadLooks;
    }, button, pressed);
    await page.waitForFunction((n) => window.kelvarinPadLooks >= n + 2, {timeout: Patience, polling: 20}, looks);
  }
}
const Samples = {TitlePanel: 0, TitleSide: 1, BoardCorner: 2, Middle: 3};

// The level's prompt: its yellow panel in the middle of a red board, wherever
// the well lies.
const isPrompt = (f) => at(f, 320, 150) === Yellow && count(f, Red) > 100000;
// The board in play: red all over but the well, no panel on it.
const isPlay = (f) => count(f, Red) > 120000 && count(f, Yellow) === 0;
const isPanel = (f) => count(f, Yellow) > 10000;
const isScoreBoard = (f) => count(f, ScoreBoardBlue) > 100000;

// The page's server on pageFolder and a browser; check(name, body) runs a
// check (body gives null or what went wrong), finish() closes everything,
// prints the summary and ends the process with the tests' verdict.
async function startSession(pageFolder, chromium) {
  const server = await serve(pageFolder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args, timeout: Patience});
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));

  let passed = 0, failed = 0, stopped = false;
  async function check(name, body) {
    if (stopped) {
      ++failed;
      console.log(`not run (an earlier step failed): ${name}`);
      return;
    }
    let problem = null;
    try {
      problem = await body();
    } catch (error) {
      problem = error.message;
    }
    if (problem) {
      ++failed;
      stopped = true;
      console.log(`FAILED ${name}: ${problem}`);
      // What the page showed, for the one who looks into it.
      if (process.env.KELVARIN_FAILURE_SHOT)
        await page.screenshot({path: process.env.KELVARIN_FAILURE_SHOT}).catch(() => {});
    } else {
      ++passed;
      console.log(`ok ${name}`);
    }
  }
  const expect = (frame, what) => (frame ? null : `no ${what} in time`);

  async function finish() {
    if (problems.length) {
      ++failed;
      console.log(`FAILED the page raised no error: ${problems.join('; ')}`);
    }
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed === 0 ? 0 : 1);
  }
  return {server, url, browser, page, check, expect, finish};
}

// Runs the session of that name, one of sessions (name: async function).
function runSession(sessions, name) {
  const main = sessions[name] || (async () => {
    throw new Error(`no session ${name}; the sessions are ${Object.keys(sessions).join(', ')}`);
  });
  main().catch((error) => {
    console.log(`FAILED: ${error.stack || error}`);
    console.log('0 passed, 1 failed');
    process.exit(1);
  });
}

module.exports = {
  Width, Height, Red, Yellow, Black, Water, ScoreBoardBlue, Board, Samples, Patience, sleep, readFrame, at, count,
  waitForFrame, pointAt, click, recordPictures, waitForPicture, thenRest, waitForRest, waitForSlices, pressPad,
  isPrompt, isPlay, isPanel, isScoreBoard, startSession, runSession,
};
