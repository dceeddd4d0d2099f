// The page in a real browser (Debian's chromium, driven by puppeteer-core):
// it loads and shows the title picture, the title panel and the level-1
// prompt; a click begins; a piece is picked and laid; the countdown runs;
// the water flows and the level ends at the score board; a score table
// seeded into the saved files survives a reload and the high scores show
// it as the native game does; Q, Y, the exit screen and E end the game and
// the page says so. Pixels are read from the 640 x 350 frame the page draws,
// in one read a check.
//
//   node browser_test.js PAGE_FOLDER CHROMIUM NATIVE_GAME SCORE_FIXTURE GAME_FOLDER
'use strict';

const {spawnSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve} = require('../../scripts/serve-web.js');

const [pageFolder, chromium, nativeGame, scoreFixture, gameFolder] =
    process.argv.slice(2).map((p) => path.resolve(p));
const Width = 640, Height = 350;
// The game's resource files, as the build names them.
const Resources = process.env.KELVARIN_RESOURCE_FILES.split(',');
const Red = 0xAA0000, Yellow = 0xFFFF55, Black = 0x000000, Water = 0x5555FF, ScoreBoardBlue = 0x0000AA;
const Board = {x1: 66, y1: 25, x2: 611, y2: 310};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The frame as the page shows it: 0xRRGGBB a pixel, read in one call.
async function readFrame(page) {
  const bytes = await page.evaluate(() => {
    const data = document.getElementById('frame').getContext('2d').getImageData(0, 0, 640, 350).data;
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
async function waitForFrame(page, test, ms) {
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

// The native harness's picture of a script's end, as 0xRRGGBB pixels, and
// where its cursor was; run in a folder with the resource files and files.
function nativePicture(script, files) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-browser-'));
  for (const name of Resources) fs.copyFileSync(path.join(gameFolder, name), path.join(folder, name));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
  const run = spawnSync(nativeGame, ['--headless'], {cwd: folder, input: script + 'mouse\nshot end.png\nquit\n',
                                                     encoding: 'latin1'});
  const mouse = run.stdout.split('\n').filter((l) => /^ok \d+ \d+ [01]$/.test(l)).pop().split(' ');
  const png = fs.readFileSync(path.join(folder, 'end.png'));
  fs.rmSync(folder, {recursive: true, force: true});
  const chunks = [];
  for (let i = 8; i < png.length;) {
    const length = png.readUInt32BE(i);
    if (png.toString('latin1', i + 4, i + 8) === 'IDAT') chunks.push(png.subarray(i + 8, i + 8 + length));
    i += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const frame = new Uint32Array(Width * Height);
  for (let y = 0; y < Height; ++y)
    for (let x = 0; x < Width; ++x) {
      const p = y * (1 + 3 * Width) + 1 + 3 * x;
      frame[y * Width + x] = raw[p] << 16 | raw[p + 1] << 8 | raw[p + 2];
    }
  return {frame, cursor: [Number(mouse[1]), Number(mouse[2])]};
}

// The pixels of the board where two frames differ, leaving out the cursors'
// boxes. (The pieces waiting and the clock beside it are the level's own.)
function differingPixels(a, b, cursors) {
  const underCursor = (x, y) => cursors.some(([cx, cy]) => x >= cx && x < cx + 11 && y >= cy && y < cy + 16);
  let n = 0;
  for (let y = Board.y1; y <= Board.y2; ++y)
    for (let x = Board.x1; x <= Board.x2; ++x) n += at(a, x, y) !== at(b, x, y) && !underCursor(x, y) ? 1 : 0;
  return n;
}

// Every picture the page shows, as its pixels at a few places, recorded as
// it is drawn (the title panel shows for a moment only), and the frequency of
// every tone the page is given.
function recordPictures() {
  const Points = [[300, 60], [560, 60], [150, 60], [320, 150]];
  window.kelvarinPictures = [];
  window.kelvarinTones = [];
  let page;
  Object.defineProperty(window, 'KelvarinPage', {
    configurable: true,
    get: () => page,
    set: (value) => {
      page = value;
      const tone = value.tone;
      value.tone = (frequency, seconds, ago) => {
        window.kelvarinTones.push(frequency);
        tone(frequency, seconds, ago);
      };
      const present = value.present;
      value.present = (...args) => {
        present(...args);
        const data = document.getElementById('frame').getContext('2d').getImageData(0, 0, 640, 350).data;
        window.kelvarinPictures.push(Points.map(([x, y]) => {
          const i = 4 * (y * 640 + x);
          return data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        }));
      };
    },
  });
}
// The index of the first recorded picture from index from that test takes.
async function waitForPicture(page, test, from, ms) {
  const until = Date.now() + ms;
  do {
    const pictures = await page.evaluate(() => window.kelvarinPictures);
    const found = pictures.findIndex((p, i) => i >= from && test(p));
    if (found >= 0) return found;
    await sleep(50);
  } while (Date.now() < until);
  return -1;
}
const Samples = {TitlePanel: 0, TitleSide: 1, BoardCorner: 2, Middle: 3};

const isPrompt = (f) => at(f, 150, 60) === Red && at(f, 320, 150) === Yellow;
const isPlay = (f) => at(f, 150, 60) === Red && at(f, 320, 150) === Red;
const isPanel = (f) => count(f, Yellow) > 10000;
const isScoreBoard = (f) => count(f, ScoreBoardBlue) > 100000;

async function main() {
  const server = await serve(pageFolder);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args});
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewport({width: 1000, height: 800});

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
    } else {
      ++passed;
      console.log(`ok ${name}`);
    }
  }
  const expect = (frame, what) => (frame ? null : `no ${what} in time`);

  let picture = -1;
  await check('the page loads and shows the title picture', async () => {
    await page.evaluateOnNewDocument(recordPictures);
    await page.goto(url);
    picture = await waitForPicture(page, (p) => p[Samples.TitleSide] === Red && p[Samples.TitlePanel] === Black,
                                   0, 10000);
    return picture >= 0 ? null : 'no title picture in time';
  });
  await check('the title panel follows', async () => {
    picture = await waitForPicture(page, (p) => p[Samples.TitlePanel] === Yellow, picture, 5000);
    return picture >= 0 ? null : 'no title panel in time';
  });
  await check('the level-1 prompt follows', async () => expect(await waitForFrame(page, isPrompt, 8000),
                                                               'level-1 prompt'));
  await check('the score file the game made is in IndexedDB, as the game wrote it', async () => {
    const same = await page.evaluate(() => new Promise((resolve) => {
      const written = FS.readFile('/kelvarin/KELVARIN.SCR');
      const open = indexedDB.open('/kelvarin');
      open.onerror = () => resolve(false);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/kelvarin/KELVARIN.SCR');
        get.onerror = () => resolve(false);
        get.onsuccess = () => {
          const saved = get.result && new Uint8Array(get.result.contents);
          resolve(!!saved && saved.length === written.length && saved.every((b, i) => b === written[i]));
        };
      };
    }));
    return same ? null : 'not saved';
  });

  // The known table goes into the saved files while the game waits at the
  // prompt; the game that starts after a reload reads it.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-table-'));
  spawnSync(scoreFixture, [], {cwd: folder});
  const table = fs.readFileSync(path.join(folder, 'KELVARIN.SCR'));
  fs.rmSync(folder, {recursive: true, force: true});
  await check('a score table seeded into the saved files survives a reload', async () => {
    await page.evaluate(async (bytes) => {
      FS.writeFile('/kelvarin/KELVARIN.SCR', new Uint8Array(bytes));
      await new Promise((resolve, reject) => FS.syncfs(false, (e) => (e ? reject(e) : resolve())));
    }, [...table]);
    await page.reload();
    if (!await waitForFrame(page, isPrompt, 15000)) return 'no prompt after the reload';
    const saved = await page.evaluate(() => [...FS.readFile('/kelvarin/KELVARIN.SCR')]);
    return Buffer.from(saved).equals(table) ? null : 'the saved table changed';
  });
  await check('a click begins the level', async () => {
    await click(page, 320, 175);
    return expect(await waitForFrame(page, isPlay, 3000), 'board after the click');
  });
  await check('F12 downloads a PNG of what is shown, at 4:3', async () => {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-downloads-'));
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.keyboard.press('F12');
    const file = path.join(downloads, 'kelvarin-001.png');
    for (let waited = 0; waited < 5000 && !fs.existsSync(file); waited += 100) await sleep(100);
    const png = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
    fs.rmSync(downloads, {recursive: true, force: true});
    if (png.length < 24 || png.toString('latin1', 1, 4) !== 'PNG') return 'no PNG downloaded';
    const size = [png.readUInt32BE(16), png.readUInt32BE(20)];
    return size[0] === 640 && size[1] === 480 ? null : `a picture of ${size.join(' x ')}`;
  });
  await check('the space bar stays with the game, and Alt+Enter and the button switch full screen', async () => {
    await page.keyboard.press('Space');
    await sleep(200);
    if (await page.evaluate(() => window.scrollY) !== 0) return 'the space bar scrolled the page';
    const fullscreen = () => page.evaluate(() => document.fullscreenElement?.id || '');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await sleep(500);
    if (await fullscreen() !== 'screen') return 'Alt+Enter did not go to full screen';
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await sleep(500);
    if (await fullscreen() !== '') return 'Alt+Enter did not leave full screen';
    await page.click('#fullscreen');
    await sleep(500);
    if (await fullscreen() !== 'screen') return 'the button did not go to full screen';
    await page.evaluate(() => document.exitFullscreen());
    await sleep(300);
    return null;
  });
  await check('the options menu\'s high scores show the seeded table', async () => {
    await page.keyboard.press('o');
    await sleep(700);
    await page.keyboard.press('h');
    const native = nativePicture('run 5000\npress left\nrun 2000\nkey o\nrun 500\nkey h\nrun 1000\n',
                                 {'KELVARIN.SCR': table});
    const shown = await waitForFrame(
        page, (f) => differingPixels(f, native.frame, [native.cursor, [320, 175]]) === 0, 5000);
    if (shown) return null;
    const last = await readFrame(page);
    return `${differingPixels(last, native.frame, [native.cursor, [320, 175]])} pixels differ from the native game`;
  });
  await check('the options menu gives the level back', async () => {
    await page.keyboard.press('Space');
    await sleep(700);
    await page.keyboard.press('r');
    return expect(await waitForFrame(page, isPlay, 3000), 'board after the menu');
  });
  await check('Q, Y, the exit screen and E end the game, and the page says so', async () => {
    await page.keyboard.press('q');
    await sleep(700);
    await page.keyboard.press('Y');
    await sleep(2500);
    await page.keyboard.press('e');
    await page.waitForSelector('#ended:not([hidden])', {timeout: 5000});
    return null;
  });

  // A new game from the page's offer, played through one whole level.
  let start = null;
  await check('the page starts again and a click begins', async () => {
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    if (!await waitForFrame(page, isPrompt, 15000)) return 'no prompt';
    await click(page, 320, 175);
    start = await waitForFrame(page, isPlay, 3000);
    return expect(start, 'board after the click');
  });
  await check('a piece is picked and laid where it was put, with its tones', async () => {
    // The first free cell among a few, its middle pixel red before.
    const cells = [[140, 100], [220, 60], [460, 260], [540, 100]];
    const cell = cells.find(([x, y]) => at(start, x, y) === Red && at(start, x - 15, y - 10) === Red);
    await click(page, 40, 185);
    await sleep(300);
    await click(page, cell[0], cell[1]);
    const box = {x1: cell[0] - 15, y1: cell[1] - 10, x2: cell[0] + 15, y2: cell[1] + 10};
    const laid = await waitForFrame(page, (f) => count(f, Red, box) < 31 * 21 - 50, 3000);
    if (!laid) return 'no piece in the cell';
    // The game's first tone is 400 Hz; each piece laid sounds 200 Hz.
    const tones = await page.evaluate(() => window.kelvarinTones);
    return tones.includes(400) && tones.includes(200) ? null : `tones heard: ${tones.join(' ')}`;
  });
  await check('the countdown runs', async () => {
    const clock = {x1: 10, y1: 258, x2: 50, y2: 280};
    const first = await readFrame(page);
    const changed = await waitForFrame(page, (f) => {
      for (let y = clock.y1; y <= clock.y2; ++y)
        for (let x = clock.x1; x <= clock.x2; ++x) if (at(f, x, y) !== at(first, x, y)) return true;
      return false;
    }, 3000);
    return expect(changed, 'change of the clock');
  });
  await check('the water flows once the countdown has run out', async () => {
    const before = count(start, Water);
    return expect(await waitForFrame(page, (f) => !isPanel(f) && count(f, Water) > before + 10, 50000),
                  'water leaving the well');
  });
  await check('the level ends at the score board', async () => {
    if (!await waitForFrame(page, isPanel, 15000)) return 'no level-end panel';
    return expect(await waitForFrame(page, isScoreBoard, 15000), 'score board');
  });

  // With a resource file missing, the game's character screen shows its
  // message in the page, and a key ends the game.
  await check('the character screen shows in the page when a file is missing', async () => {
    await page.setRequestInterception(true);
    page.on('request', async (request) => {
      if (!request.url().endsWith('/kelvarin.js')) {
        request.continue();
        return;
      }
      const script = fs.readFileSync(path.join(pageFolder, 'kelvarin.js'), 'latin1')
                         .replace(/\{"filename":"\/resources\/KELVARIN\.OV0"[^}]*\},?/, '');
      request.respond({status: 200, contentType: 'text/javascript', body: script});
    });
    await page.evaluate(() => new Promise((resolve) => {
      FS.unlink('/kelvarin/KELVARIN.OV0');
      FS.syncfs(false, resolve);
    }));
    await page.reload();
    await page.waitForFunction(() => {
      const text = document.getElementById('console');
      return !text.hidden && text.textContent.includes('KELVARIN.OV0');
    }, {timeout: 10000});
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ended:not([hidden])', {timeout: 5000});
    return null;
  });

  // The server of the page's folder answers within it only.
  await check('the server refuses paths outside its folder and paths that are no URL\'s', async () => {
    const status = (name) => new Promise((resolve, reject) => {
      http.get({host: '127.0.0.1', port: server.address().port, path: name}, (response) => {
        response.resume();
        resolve(response.statusCode);
      }).on('error', reject);
    });
    const cases = [['/kelvarin.wasm', 200], ['/..%2f..%2fetc%2fpasswd', 403], ['/%E0%A4%A', 400], ['/none', 404]];
    for (const [name, expected] of cases) {
      const got = await status(name);
      if (got !== expected) return `${name}: ${got}, not ${expected}`;
    }
    return null;
  });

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

main().catch((error) => {
  console.log(`FAILED: ${error.stack || error}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
