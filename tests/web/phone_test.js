// The page on a phone held sideways (844 x 390, device scale 3, touch), in
// Debian's chromium, in sessions that each start their own browser:
//   page: the picture takes the whole height with the buttons beside it; the
//     manifest names icons of 192 and 512 pixels that exist and an offline
//     copy controls the page; the page reloaded with the network cut plays;
//     a new build served over it is announced and then runs;
//   away: the countdown stands still while the tab is hidden and goes on
//     after a tap;
//   game: a whole game by touch alone (taps on the picture and on the page's
//     buttons, the initials typed into the page's field; no mouse event and
//     no key sent by the test): a level played and lost, the initials, the
//     score board, N, the exit screen and E, with the initials and the
//     browser's date in the score file the browser keeps.
//
//   node phone_test.js SESSION SITE_FOLDER CHROMIUM SCORE_FIXTURE
'use strict';

const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {Red, Yellow, Black, Patience, sleep, readFrame, at, count, waitForFrame, pointAt, recordPictures, thenRest,
       waitForRest, waitForSlices, isPrompt, isPlay, isScoreBoard, startSession, runSession} = require('./page_driver.js');

const session = process.argv[2];
const [siteFolder, chromium, scoreFixture] = process.argv.slice(3).map((p) => path.resolve(p));
const Water = 0x5555FF, White = 0xFFFFFF, Green = 0x00AA00, Grey = 0xAAAAAA;
// Board cell (c, r), c 1..14, r 1..11: its top-left pixel.
const cellX = (c) => 27 + 39 * c, cellY = (r) => 26 * r - 1;

// Taps: a pixel of the picture, or the middle of an element.
async function tapPixel(page, x, y) {
  const [cx, cy] = await pointAt(page, x, y);
  await page.touchscreen.tap(cx, cy);
}
async function tap(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}
const tapKey = (page, key) => tap(page, `#pad button[data-key="${key}"]`);

// The well of level 1 (the one cell of water colour) and the side its water
// leaves by: the grey spout at its left edge, or at its right.
function findWell(frame) {
  for (let c = 1; c <= 14; ++c)
    for (let r = 1; r <= 11; ++r) {
      const box = {x1: cellX(c), y1: cellY(r), x2: cellX(c) + 38, y2: cellY(r) + 25};
      if (count(frame, Water, box) > 100)
        return {c, r, right: at(frame, cellX(c) + 1, cellY(r) + 12) !== Grey};
    }
  return null;
}

// The piece in the cell has its channel open on that side, and no arrow (a
// directional pipe takes the water one way only).
const takesWater = (frame, cell, right) =>
  at(frame, cell.x1 + (right ? 35 : 2), cell.y1 + 12) === Grey && count(frame, Yellow, cell) === 0;

// The PNG's size from its header, as the page fetched it.
async function iconSize(page, src) {
  return page.evaluate(async (url) => {
    const bitmap = await createImageBitmap(await (await fetch(url)).blob());
    return [bitmap.width, bitmap.height];
  }, src);
}

// The browser on a phone on the page in folder, its pictures and tones
// recorded from the start.
async function openPhone(folder) {
  const opened = await startSession(folder, chromium);
  await opened.page.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                                 isLandscape: true});
  await opened.page.evaluateOnNewDocument(recordPictures);
  return opened;
}
// The first check: the page loads to the prompt, and a tap begins the level.
async function begin({page, url, check, expect}) {
  let frame = null;
  await check('the page loads to the level-1 prompt, and a tap begins the level', async () => {
    await page.goto(url);
    if (!await waitForFrame(page, isPrompt)) return 'no prompt in time';
    await tapPixel(page, 320, 175);
    frame = await waitForFrame(page, isPlay);
    return expect(frame, 'board after the tap');
  });
  return frame;
}

async function pageSession() {
  // A copy of the site, so that a new build can be served over it.
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-site-'));
  fs.cpSync(siteFolder, site, {recursive: true});
  const {page, url, check, expect, finish} = await openPhone(site);
  await check('the page loads to the level-1 prompt, the picture the whole height, the buttons beside it', async () => {
    await page.goto(url);
    if (!await waitForFrame(page, isPrompt)) return 'no prompt in time';
    const layout = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return {view: box('view'), pad: box('pad'), scroll: document.documentElement.scrollHeight,
              touch: getComputedStyle(document.getElementById('view')).touchAction};
    });
    if (Math.round(layout.view.height) !== 390 || Math.round(layout.view.width) !== 520)
      return `the picture is ${layout.view.width} x ${layout.view.height}`;
    if (layout.pad.left < layout.view.right || layout.pad.bottom > 390) return 'the buttons are not beside the picture';
    if (layout.touch !== 'none') return `touch-action ${layout.touch} on the picture`;
    return layout.scroll > 390 ? 'the page scrolls' : null;
  });
  await check('the manifest names icons of 192 and 512 pixels, and an offline copy controls the page', async () => {
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    if (manifest.display !== 'standalone' || !manifest.name || !manifest.theme_color) return 'an incomplete manifest';
    for (const size of [192, 512]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
      if (!icon) return `no ${size} icon`;
      const got = await iconSize(page, icon.src);
      if (got[0] !== size || got[1] !== size) return `the ${size} icon is ${got.join(' x ')}`;
    }
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: Patience});
    return null;
  });
  await check('the page reloaded with the network cut starts and plays to the prompt', async () => {
    await page.setOfflineMode(true);
    await page.reload();
    const prompt = await waitForFrame(page, isPrompt);
    await page.setOfflineMode(false);
    return expect(prompt, 'prompt offline');
  });
  await check('a new build served over it is announced, and runs at the next load', async () => {
    const index = path.join(site, 'index.html'), worker = path.join(site, 'sw.js');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', '<meta name="build" content="new">\n<title>'));
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const Version = '[^']*'/, 'const Version = \'new\''));
    await page.reload();
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('new version'),
                               {timeout: Patience});
    if (await page.$('meta[name="build"]')) return 'the new build ran before the next load';
    await page.reload();
    return await page.$('meta[name="build"]') ? null : 'the new build did not run at the next load';
  });
  fs.rmSync(site, {recursive: true, force: true});
  await finish();
}

async function awaySession() {
  const opened = await openPhone(siteFolder);
  const {page, check, expect, finish} = opened;
  await begin(opened);
  await check('the countdown stands still while the tab is hidden, and goes on after a tap', async () => {
    const clock = {x1: 10, y1: 258, x2: 50, y2: 280};
    const same = (a, b) => {
      for (let y = clock.y1; y <= clock.y2; ++y)
        for (let x = clock.x1; x <= clock.x2; ++x) if (at(a, x, y) !== at(b, x, y)) return false;
      return count(a, Water) === count(b, Water);
    };
    const other = await page.browser().newPage();
    await other.bringToFront();
    const hidden = await page.evaluate(() => document.visibilityState);
    if (hidden !== 'hidden') return `the tab is ${hidden} behind another`;
    // Away, the page shows what it had and sleeps until the player is back.
    await waitForRest(page);
    const before = await readFrame(page);
    await sleep(10000);
    await page.bringToFront();
    await other.close();
    const after = await readFrame(page);
    if (!same(before, after)) return 'the clock or the water moved while the tab was hidden';
    if (await page.evaluate(() => document.getElementById('paused').hidden)) return 'the page does not say it is paused';
    await tap(page, '#paused');
    return expect(await waitForFrame(page, (f) => !same(f, after)), 'countdown after the tap');
  });
  await finish();
}

// The browser's clock set to a known day, 25 March 2031 at 09:00 local time
// and on from there, so that the score the game saves carries its date.
function setToday() {
  const Real = Date, offset = new Real(2031, 2, 25, 9, 0).getTime() - Real.now();
  window.Date = class extends Real {
    constructor(...args) {
      super(...(args.length ? args : [Real.now() + offset]));
    }
    static now() {
      return Real.now() + offset;
    }
  };
}
const Today = '03-25-2031';

async function gameSession() {
  const opened = await openPhone(siteFolder);
  const {page, check, expect, finish} = opened;
  // Only touches come from the test: any mouse or key event the page sees is
  // counted.
  await page.evaluateOnNewDocument(() => {
    window.kelvarinStrayEvents = [];
    for (const kind of ['mousedown', 'mouseup', 'keydown'])
      window.addEventListener(kind, (event) => {
        if (event.isTrusted && !(kind === 'keydown' && event.target.id === 'typing'))
          window.kelvarinStrayEvents.push(kind);
      }, true);
  });
  await page.evaluateOnNewDocument(setToday);
  let frame = await begin(opened);
  await check('taps pick pieces and lay one where the water leaves the well', async () => {
    const well = findWell(frame);
    if (!well) return 'no well on the board';
    // Pieces go onto the cell where the water leaves the well, each over the
    // one before (a dry piece is replaced), until one takes the water.
    const target = {c: well.c + (well.right ? 1 : -1), r: well.r};
    const cell = {x1: cellX(target.c), y1: cellY(target.r), x2: cellX(target.c) + 38, y2: cellY(target.r) + 25};
    const sameCell = (a, b) => {
      for (let y = cell.y1; y <= cell.y2; ++y)
        for (let x = cell.x1; x <= cell.x2; ++x) if (at(a, x, y) !== at(b, x, y)) return false;
      return true;
    };
    for (let tries = 0; tries < 8; ++tries) {
      const before = await readFrame(page);
      // The piece is in hand once its tone has come.
      const tones = await page.evaluate(() => window.kelvarinTones.length);
      await tapPixel(page, 45, 175);
      await page.waitForFunction((n) => window.kelvarinTones.length > n, {timeout: Patience}, tones);
      await tapPixel(page, cell.x1 + 19, cell.y1 + 12);
      // A new piece, once the cell holds still for half a second of the
      // game's time (a dry piece dissolves first).
      frame = await waitForFrame(page, (f) => !sameCell(f, before) && count(f, Red, cell) < 39 * 26 - 50);
      if (!frame) return 'no piece laid';
      for (let last = frame; ; last = frame) {
        await waitForSlices(page, 30);
        frame = await readFrame(page);
        if (sameCell(frame, last)) break;
      }
      if (takesWater(frame, cell, !well.right)) return null;
    }
    return 'no piece to take the water';
  });
  await check('the level is lost and the score enters the top ten', async () => {
    if (!await waitForFrame(page, (f) => count(f, Water) > 400, 3 * Patience)) return 'no water on the board';
    await tapKey(page, ' ');
    const panel = {x1: 210, y1: 114, x2: 453, y2: 193};
    return expect(await waitForFrame(page, (f) => count(f, White, panel) > 15000, 3 * Patience), 'top-ten panel');
  });
  await check('the initials typed into the page\'s field, the score board, N, the exit screen and E', async () => {
    // The entry opens once the panel asks for the initials, in black below
    // the score.
    const asking = {x1: 229, y1: 171, x2: 380, y2: 185};
    if (!await waitForFrame(page, (f) => count(f, Black, asking) > 50)) return 'no question for the initials';
    await tap(page, '#type');
    if (await page.evaluate(() => document.activeElement?.id) !== 'typing') return 'the typing field has no focus';
    for (const character of 'KEL') await page.keyboard.sendCharacter(character);
    if (!await waitForFrame(page, isScoreBoard)) return 'no score board after the initials';
    await waitForRest(page);
    await tapPixel(page, 320, 175);
    // The question whether to play again, in its green box.
    if (!await waitForFrame(page, (f) => at(f, 215, 120) === Green)) return 'no question to play again';
    await waitForRest(page);
    await thenRest(page, () => tapKey(page, 'N'));
    await tapKey(page, 'E');
    await page.waitForSelector('#ended:not([hidden])', {timeout: Patience});
    const stray = await page.evaluate(() => window.kelvarinStrayEvents);
    return stray.length ? `the page saw ${stray.join(' ')} events` : null;
  });
  await check('the score file the browser keeps holds the initials typed, on the browser\'s date', async () => {
    const bytes = await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/kelvarin');
      open.onerror = () => resolve(null);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/kelvarin/KELVARIN.SCR');
        get.onerror = () => resolve(null);
        get.onsuccess = () => resolve(get.result ? [...new Uint8Array(get.result.contents)] : null);
      };
    }));
    if (!bytes) return 'no score file';
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvarin-scores-'));
    fs.writeFileSync(path.join(folder, 'KELVARIN.SCR'), Buffer.from(bytes));
    const records = spawnSync(scoreFixture, ['names'], {cwd: folder, encoding: 'latin1'}).stdout.split('\n');
    fs.rmSync(folder, {recursive: true, force: true});
    return records.includes(`KEL ${Today}`) ? null : `the records are ${records.join(', ')}`;
  });
  await finish();
}

runSession({page: pageSession, away: awaySession, game: gameSession}, session);
