// The page in a real browser (Debian's chromium, driven by puppeteer-core),
// in sessions that each start their own browser on a fresh page, so that
// they run side by side and one that fails leaves the others be:
//   title: the title picture, the title panel and the level-1 prompt; at the
//     prompt the page presents nothing while the pointer moves with the
//     cursor hidden, sleeps while nothing comes, and keeps the score file in
//     IndexedDB; the date the page hands the game is the browser's local one;
//   menus: a score table seeded into the saved files survives a reload and
//     the high scores show it as the native game does; a click begins; F12,
//     the space bar and full screen; Q, Y, the exit screen and E end the game,
//     the page says so and starts again;
//   level: a gamepad (a stub of the Gamepad API) begins, pauses and goes on;
//     a piece is picked and laid; the countdown runs; the water flows, the
//     tones are laid one after another even when the page falls behind, and
//     the level ends at the score board;
//   missing-file: the character screen shows in the page when a file is
//     missing.
// Pixels are read from the 640 x 350 frame the page draws, in one read a
// check.
//
//   node browser_test.js SESSION PAGE_FOLDER CHROMIUM NATIVE_GAME SCORE_FIXTURE GAME_FOLDER
'use strict';

const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {
  Width, Height, Red, Water, Samples, Patience, sleep, readFrame, at, count, waitForFrame, click, recordPictures,
  waitForPicture, thenRest, waitForRest, pressPad, isPrompt, isPlay, isPanel, isScoreBoard, startSession, runSession,
  Black, Yellow, Board, pointAt,
} = require('./page_driver.js');

const session = process.argv[2];
const [pageFolder, chromium, nativeGame, scoreFixture, gameFolder] =
    process.argv.slice(3).map((p) => path.resolve(p));
// The game's resource files, as the build names them.
const Resources = process.env.KELVARIN_RESOURCE_FILES.split(',');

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

// The browser on the page, its pictures and tones recorded from the start.
async function openPage(timezone) {
  const opened = await startSession(pageFolder, chromium);
  await opened.page.setViewport({width: 1000, height: 800});
  if (timezone) await opened.page.emulateTimezone(timezone);
  await opened.page.evaluateOnNewDocument(recordPictures);
  return opened;
}
// Opens the page, the first check, and waits for the level-1 prompt.
async function openToPrompt() {
  const opened = await openPage();
  await opened.check('the page loads to the level-1 prompt', async () => {
    await opened.page.goto(opened.url);
    return opened.expect(await waitForFrame(opened.page, isPrompt), 'level-1 prompt');
  });
  return opened;
}
const press = (page, key) => thenRest(page, () => page.keyboard.press(key));

// Dates as the browser has them in its local time, far from UTC (UTC+14),
// [year, month, day, hour, minute], and the month, day and year the page
// hands the game for each.
const Dates = [
  [[2024, 3, 25, 10, 0], [3, 25, 2024]],    // a day above 12
  [[1999, 9, 7, 8, 15], [9, 7, 1999]],      // a one-digit month and day
  [[2024, 12, 31, 23, 59], [12, 31, 2024]], // the last minute of a year
  [[2025, 1, 1, 0, 0], [1, 1, 2025]],       // the first minute of a year
  [[2024, 1, 31, 0, 30], [1, 31, 2024]],    // the last of January, early
  [[2024, 2, 29, 23, 30], [2, 29, 2024]],   // a leap day, late
  [[2023, 3, 1, 0, 0], [3, 1, 2023]],       // the first of a month
  [[2030, 10, 13, 12, 0], [10, 13, 2030]],  // two-digit month and day
  [[2031, 11, 30, 18, 45], [11, 30, 2031]],
];

async function title() {
  const {page, url, check, expect, finish} = await openPage('Pacific/Kiritimati');
  let picture = -1;
  await check('the page loads and shows the title picture', async () => {
    await page.goto(url);
    picture = await waitForPicture(page, (p) => p[Samples.TitleSide] === Red && p[Samples.TitlePanel] === Black, 0);
    return picture >= 0 ? null : 'no title picture in time';
  });
  await check('the title panel follows', async () => {
    picture = await waitForPicture(page, (p) => p[Samples.TitlePanel] === Yellow, picture);
    return picture >= 0 ? null : 'no title panel in time';
  });
  await check('the level-1 prompt follows', async () => expect(await waitForFrame(page, isPrompt), 'level-1 prompt'));
  await check('the page presents nothing while the pointer moves with the cursor hidden', async () => {
    await waitForRest(page);
    const before = await page.evaluate(() => window.kelvarinPictures.length);
    for (let i = 0; i < 30; ++i) {
      const [x, y] = await pointAt(page, 100 + 15 * i, 100 + 5 * i);
      await page.mouse.move(x, y);
      await sleep(50);
    }
    await waitForRest(page);
    const presents = await page.evaluate(() => window.kelvarinPictures.length) - before;
    return presents === 0 ? null : `${presents} presents`;
  });
  await check('the page sleeps while the game waits for input alone', async () => {
    await waitForRest(page);
    const before = await page.evaluate(() => window.kelvarinSleeps);
    await sleep(2000);
    const slept = await page.evaluate(() => window.kelvarinSleeps) - before;
    return slept <= 2 ? null : `the game woke ${slept} times in 2 s`;
  });
  await check('the score file the game made is in IndexedDB, as the game wrote it', async () => {
    await page.waitForFunction(() => new Promise((resolve) => {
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
    }), {timeout: Patience, polling: 200});
    return null;
  });
  await check('the page hands the game the browser\'s local month, day and year', async () => {
    const handed = await page.evaluate((dates) => dates.map(([y, mo, d, h, mi]) =>
      KelvarinPage.calendarDate(new Date(y, mo - 1, d, h, mi))), Dates.map(([local]) => local));
    const wrong = Dates.flatMap(([local, want], i) =>
      handed[i].join('-') === want.join('-') ? [] : [`${local.join(' ')} handed as ${handed[i].join('-')}`]);
    return wrong.length ? wrong.join('; ') : null;
  });
  await finish();
}

async function menus() {
  const {browser, page, check, expect, finish} = await openToPrompt();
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
    if (!await waitForFrame(page, isPrompt)) return 'no prompt after the reload';
    const saved = await page.evaluate(() => [...FS.readFile('/kelvarin/KELVARIN.SCR')]);
    return Buffer.from(saved).equals(table) ? null : 'the saved table changed';
  });
  await check('a click begins the level', async () => {
    await click(page, 320, 175);
    return expect(await waitForFrame(page, isPlay), 'board after the click');
  });
  await check('F12 downloads a PNG of what is shown, at 4:3', async () => {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-downloads-'));
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.keyboard.press('F12');
    const file = path.join(downloads, 'kelvarin-001.png');
    for (let waited = 0; waited < Patience && !fs.existsSync(file); waited += 100) await sleep(100);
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
    const fullscreen = (id) => page.waitForFunction((want) => (document.fullscreenElement?.id || '') === want,
                                                    {timeout: Patience}, id);
    const altEnter = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
    };
    await altEnter();
    await fullscreen('screen');
    await altEnter();
    await fullscreen('');
    await page.click('#fullscreen');
    await fullscreen('screen');
    await page.evaluate(() => document.exitFullscreen());
    await fullscreen('');
    return null;
  });
  await check('the options menu\'s high scores show the seeded table', async () => {
    await press(page, 'o');
    await page.keyboard.press('h');
    const native = nativePicture('run 5000\npress left\nrun 2000\nkey o\nrun 500\nkey h\nrun 1000\n',
                                 {'KELVARIN.SCR': table});
    const shown = await waitForFrame(page, (f) => differingPixels(f, native.frame, [native.cursor, [320, 175]]) === 0);
    if (shown) return null;
    const last = await readFrame(page);
    return `${differingPixels(last, native.frame, [native.cursor, [320, 175]])} pixels differ from the native game`;
  });
  await check('the options menu gives the level back', async () => {
    await waitForRest(page);
    await press(page, 'Space');
    await page.keyboard.press('r');
    return expect(await waitForFrame(page, isPlay), 'board after the menu');
  });
  await check('Q, Y, the exit screen and E end the game, and the page says so', async () => {
    await press(page, 'q');
    await press(page, 'Y');
    await page.keyboard.press('e');
    await page.waitForSelector('#ended:not([hidden])', {timeout: Patience});
    return null;
  });
  await check('the page\'s button starts the game again', async () => {
    await Promise.all([page.waitForNavigation({timeout: Patience}), page.click('#again')]);
    return expect(await waitForFrame(page, isPrompt), 'prompt');
  });
  await finish();
}

async function level() {
  const {page, check, expect, finish} = await openToPrompt();
  let start = null;
  await check('a gamepad plays: A begins, Start pauses, A goes on', async () => {
    const [A, Start] = [0, 9];
    // Gamepads are the player's choice, and stay chosen after a reload.
    await page.click('#gamepad');
    await page.reload();
    if (!await waitForFrame(page, isPrompt)) return 'no prompt after the reload';
    if (await page.$eval('#gamepad', (b) => b.getAttribute('aria-pressed')) !== 'true') return 'gamepads not kept on';
    await page.evaluate(() => {
      window.kelvarinPad.connected = true;
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    await pressPad(page, A);
    if (!await waitForFrame(page, isPlay)) return 'no board after A';
    await pressPad(page, Start);
    // The pause dialog: a white panel over the board.
    if (!await waitForFrame(page, (f) => count(f, 0xFFFFFF) > 10000)) return 'no pause after Start';
    await pressPad(page, A);
    start = await waitForFrame(page, (f) => isPlay(f) && count(f, 0xFFFFFF) < 1000);
    await page.evaluate(() => window.kelvarinPad.connected = false);
    return expect(start, 'board after A');
  });
  await check('a piece is picked and laid where it was put, with its tones', async () => {
    // The first free cell among a few, its middle pixel red before.
    const cells = [[140, 100], [220, 60], [460, 260], [540, 100]];
    const cell = cells.find(([x, y]) => at(start, x, y) === Red && at(start, x - 15, y - 10) === Red);
    const tones = () => page.evaluate(() => window.kelvarinTones.length);
    // The piece is in hand once its tone has come.
    const before = await tones();
    await click(page, 40, 185);
    await page.waitForFunction((n) => window.kelvarinTones.length > n, {timeout: Patience}, before);
    await click(page, cell[0], cell[1]);
    const box = {x1: cell[0] - 15, y1: cell[1] - 10, x2: cell[0] + 15, y2: cell[1] + 10};
    const laid = await waitForFrame(page, (f) => count(f, Red, box) < 31 * 21 - 50);
    if (!laid) return 'no piece in the cell';
    // The game's first tone is 400 Hz; each piece laid sounds 200 Hz.
    const heard = await page.evaluate(() => window.kelvarinTones.map((t) => t.frequency));
    return heard.includes(400) && heard.includes(200) ? null : `tones heard: ${heard.join(' ')}`;
  });
  await check('the countdown runs', async () => {
    const clock = {x1: 10, y1: 258, x2: 50, y2: 280};
    const first = await readFrame(page);
    const changed = await waitForFrame(page, (f) => {
      for (let y = clock.y1; y <= clock.y2; ++y)
        for (let x = clock.x1; x <= clock.x2; ++x) if (at(f, x, y) !== at(first, x, y)) return true;
      return false;
    });
    return expect(changed, 'change of the clock');
  });
  // The countdown's last seconds and its end sound runs of short tones, one
  // after another; the page falls behind meanwhile, so that they come to it
  // late and in bunches.
  let laidBefore = 0;
  await check('the water flows once the countdown has run out', async () => {
    laidBefore = await page.evaluate(() => window.kelvarinTones.length);
    await page.evaluate(() => window.kelvarinLagMs = 150);
    const before = count(start, Water);
    const flowing = await waitForFrame(page, (f) => !isPanel(f) && count(f, Water) > before + 10, 3 * Patience);
    await page.evaluate(() => window.kelvarinLagMs = 0);
    return expect(flowing, 'water leaving the well');
  });
  await check('each tone starts once the one before it has ended', async () => {
    const tones = await page.evaluate(() => window.kelvarinTones);
    const laid = tones.slice(laidBefore).filter((t) => t.start !== undefined);
    if (laid.length < 10) return `only ${laid.length} tones laid while the countdown ran out`;
    const overlaps = tones.filter((t) => t.start !== undefined).flatMap((t, i, all) => {
      const end = i > 0 ? all[i - 1].start + all[i - 1].seconds : -Infinity;
      const early = end - t.start;
      return early > 1e-9 ? [`${t.frequency} Hz at ${t.start.toFixed(4)} s, ${early.toFixed(4)} s early`] : [];
    });
    return overlaps.length ? `${overlaps.length} tones over the one before: ${overlaps.slice(0, 5).join('; ')}` : null;
  });
  await check('the level ends at the score board', async () => {
    if (!await waitForFrame(page, isPanel)) return 'no level-end panel';
    return expect(await waitForFrame(page, isScoreBoard), 'score board');
  });
  await finish();
}

// With a resource file missing, the game's character screen shows its
// message in the page, and a key ends the game.
async function missingFile() {
  const {page, check, finish} = await openToPrompt();
  await check('the character screen shows in the page when a file is missing', async () => {
    // The offline copy would answer from its cache, past the interception.
    await page.setBypassServiceWorker(true);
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
    }, {timeout: Patience});
    await page.keyboard.press('Enter');
    await page.waitForSelector('#ended:not([hidden])', {timeout: Patience});
    return null;
  });
  await finish();
}

runSession({title, menus, level, 'missing-file': missingFile}, session);
