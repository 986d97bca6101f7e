// The page in headless Chromium as a phone would show it (540x960, touch): it draws the park, a finger
// dragged on the screen walks the player, walking over the first cash pile raises the wallet, and the
// wallet is still there after the browser is closed and opened again on the same profile. Prints the
// frames per second measured in the page. Needs build/web (scripts/web/build.sh) and an installed
// chromium (PARKLINE_CHROMIUM, else the first of chromium, chromium-browser, google-chrome on PATH).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { accessSync, constants, mkdirSync, mkdtempSync, readFile, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const site = process.env.PARKLINE_WEB_DIR || path.join(repo, 'build/web');
const shots = path.join(site, 'test-shots');
const viewport = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

function findChromium() {
  if (process.env.PARKLINE_CHROMIUM) return process.env.PARKLINE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (install it, or set PARKLINE_CHROMIUM)');
}

// A static server for build/web on a free loopback port.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(dir) {
  const server = createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name === '/empty.html') return res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>-</title>');
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir)) return res.writeHead(403).end();
    readFile(file, (err, body) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let url;
const profile = mkdtempSync(path.join(tmpdir(), 'parkline-chromium-'));

async function launch(userDataDir) {
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-quic', '--disable-default-apps',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root without it
  return puppeteer.launch({ executablePath: findChromium(), headless: true, userDataDir, args, defaultViewport: viewport });
}

// Opens the game in the browser's first tab and waits for its first frame. `problems` collects the page's
// errors, failed requests and console errors.
async function openGame(browser) {
  const page = (await browser.pages())[0] || (await browser.newPage());
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  // Chromium's own note on a touch it would not let the page cancel (a synthetic tap right after a long
  // hold) is the browser's, not the game's.
  const browserNote = /^Ignored attempt to cancel a touch\w+ event with cancelable=false/;
  page.on('console', (m) => { if (m.type() === 'error' && !browserNote.test(m.text())) problems.push(m.text()); });
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`${r.status()} ${r.url()}`); });
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(
    () => window.Module && Module.calledRun && JSON.parse(Module.ccall('parkline_page_state', 'string', [], [])).frame > 0,
    { timeout: 120000, polling: 100 }).catch(async (e) => {
    throw new Error(`the game never drew a frame: ${await page.$eval('#status', (s) => s.textContent)} ` +
      `${problems.join(' | ')} (${e.message})`);
  });
  return { page, problems };
}

async function openPage(userDataDir = profile) {
  const browser = await launch(userDataDir);
  return { browser, ...(await openGame(browser)) };
}

// Evaluated in the page: the game's state (see app/parkline/web/page_hooks.cpp).
const stateInPage = () => JSON.parse(Module.ccall('parkline_page_state', 'string', [], []));
async function state(page) {
  return page.evaluate(stateInPage);
}

before(async () => {
  server = await serve(site);
  url = `http://127.0.0.1:${server.address().port}/parkline.html`;
  mkdirSync(shots, { recursive: true });
});
after(() => {
  server?.close();
  rmSync(profile, { recursive: true, force: true });
});

// The colours of a screenshot, decoded by the browser itself: how many distinct ones (quantised) and the
// share of the commonest.
async function colourSpread(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const px = g.getImageData(0, 0, c.width, c.height).data;
      const counts = new Map();
      for (let i = 0; i < px.length; i += 4) {
        const key = ((px[i] >> 4) << 8) | ((px[i + 1] >> 4) << 4) | (px[i + 2] >> 4);
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      return { colours: counts.size, commonest: Math.max(...counts.values()) / (px.length / 4) };
    }, Buffer.from(png).toString('base64'));
  } finally {
    await page.close();
  }
}

// One finger down at `from`, moved to `to`, then held (moved a pixel now and then, as a finger does)
// until `done(state)` holds or the time runs out; lifted at the end. Returns the states seen.
async function drag(page, from, to, done, seconds) {
  await page.touchscreen.touchStart(from.x, from.y);
  const steps = 6;
  for (let i = 1; i <= steps; ++i) {
    await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  }
  const seen = [];
  const end = Date.now() + seconds * 1000;
  let wiggle = 0;
  for (;;) {
    const s = await state(page);
    seen.push(s);
    if (done(s) || Date.now() > end) break;
    await page.touchscreen.touchMove(to.x + (wiggle ^= 1), to.y);
    await new Promise((r) => setTimeout(r, 100));
  }
  await page.touchscreen.touchEnd();
  return seen;
}

// Waits until `done(state)` holds, polling the game's state; returns it.
async function until(page, done, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page);
    if (done(s)) return s;
    if (Date.now() > end) throw new Error(`${what} did not happen in ${seconds} s: ${JSON.stringify(s)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A tap: one finger down and up at a point.
async function tap(page, at) {
  await page.touchscreen.touchStart(at.x, at.y);
  await new Promise((r) => setTimeout(r, 50));
  await page.touchscreen.touchEnd();
}

test('the page draws the bus and the park, a finger drives the first route and walks the player onto its cash, and the wallet survives a browser restart', async (t) => {
  let { browser, page, problems } = await openPage();
  try {
    // Not blank: the first route's many colours, no colour filling the screen.
    await new Promise((r) => setTimeout(r, 500));
    const png = await page.screenshot({ type: 'png' });
    writeFileSync(path.join(shots, 'start.png'), png);
    const spread = await colourSpread(browser, png);
    t.diagnostic(`start: ${spread.colours} colours, the commonest covers ${(100 * spread.commonest).toFixed(1)} %`);
    assert.ok(spread.colours >= 40 && spread.commonest < 0.8, `a blank or flat page: ${JSON.stringify(spread)}`);
    const size = await page.$eval('#canvas', (c) => [c.width, c.height]);
    assert.deepEqual(size, [540, 960], 'the canvas fills the 540x960 screen');
    assert.equal(await page.$eval('#status', (s) => getComputedStyle(s).display), 'none', 'the loading label went');
    assert.equal((await state(page)).mode, 'DrivingState', 'a first start is on the bus');

    // Frames per second while the bus stands at its start.
    const fps = await page.evaluate(async () => {
      const frameNow = () => JSON.parse(Module.ccall('parkline_page_state', 'string', [], [])).frame;
      const f0 = frameNow();
      const t0 = performance.now();
      await new Promise((r) => setTimeout(r, 5000));
      return ((frameNow() - f0) * 1000) / (performance.now() - t0);
    });
    t.diagnostic(`frames per second at 540x960: ${fps.toFixed(1)}`);
    console.log(`parkline page: ${fps.toFixed(1)} frames per second at 540x960`);

    // A finger held on the lower middle drives the bus along the first route to its end, where the
    // transition screen offers the way to the park; a tap on its button goes there.
    const hold = { x: 270, y: 760 };
    await page.touchscreen.touchStart(hold.x, hold.y);
    let wiggle = 0;
    const end = Date.now() + 150000;
    let s = await state(page);
    while (!s.buttons.TransitionButton && Date.now() < end) {
      await page.touchscreen.touchMove(hold.x + (wiggle ^= 1), hold.y);
      await new Promise((r) => setTimeout(r, 100));
      s = await state(page);
    }
    await page.touchscreen.touchEnd();
    assert.ok(s.buttons.TransitionButton, `the route never ended: ${JSON.stringify(s)}`);
    writeFileSync(path.join(shots, 'route-end.png'), await page.screenshot({ type: 'png' }));
    const [bx, by] = s.buttons.TransitionButton;
    await tap(page, { x: bx, y: by });
    await until(page, (st) => st.mode === 'ParkState' && st.player, 20, 'the way to the park');
    await new Promise((r) => setTimeout(r, 1000));

    // A finger dragged up from the lower middle: the floating joystick walks the player forward, over the
    // first cash pile, whose money reaches the wallet after its short flight.
    const start = await state(page);
    assert.ok(start.player && typeof start.wallet === 'number', `no park: ${JSON.stringify(start)}`);
    const seen = await drag(page, { x: 270, y: 600 }, { x: 270, y: 450 }, (s) => s.wallet > start.wallet, 15);
    const last = seen[seen.length - 1];
    const moved = Math.hypot(last.player.x - start.player.x, last.player.z - start.player.z);
    t.diagnostic(`walked ${moved.toFixed(2)} m; wallet ${start.wallet} -> ${last.wallet}`);
    assert.ok(moved > 1, `the drag did not move the player: ${JSON.stringify(start)} -> ${JSON.stringify(last)}`);
    assert.ok(last.player.z > start.player.z, 'dragging up walks forward (+z)');
    assert.ok(last.wallet > start.wallet, `the pick-up never reached the wallet: ${JSON.stringify(last)}`);
    writeFileSync(path.join(shots, 'picked-up.png'), await page.screenshot({ type: 'png' }));

    // Sound: the first touch let the page start its audio.
    const audio = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    assert.equal(audio, 'running', 'the audio context runs after the first touch');

    // Wait until the browser's storage holds the data dir as it was after the money landed, then close the
    // browser.
    const wallet = (await state(page)).wallet;
    const landed = await page.evaluate(() => performance.now());
    await page.waitForFunction((t) => Module.parklineStore.savedAt > t, { timeout: 20000 }, landed);
    assert.deepEqual(problems, [], 'errors in the page');
    await browser.close();

    ({ browser, page, problems } = await openPage());
    const again = await state(page);
    assert.equal(again.wallet, wallet, 'the wallet after closing and reopening the browser');
    assert.deepEqual(problems, [], 'errors in the page after the restart');
    writeFileSync(path.join(shots, 'reopened.png'), await page.screenshot({ type: 'png' }));
  } finally {
    await browser.close();
  }
});

// The browser's copy of the progress, as [key, what the value is] pairs (evaluated on a page of the site).
function storedEntries() {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('parkline', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const out = [];
      const tx = open.result.transaction('files', 'readonly');
      const c = tx.objectStore('files').openCursor();
      c.onsuccess = () => {
        if (!c.result) return;
        const v = c.result.value;
        out.push([c.result.key, v && v.contents instanceof Uint8Array ? `${v.contents.length} bytes` : JSON.stringify(v)]);
        c.result.continue();
      };
      tx.oncomplete = () => {
        open.result.close();
        resolve(out.sort());
      };
    };
  });
}

test('progress the page cannot read is kept as it was, and the game starts on defaults', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'parkline-chromium-'));
  const browser = await launch(dir);
  try {
    // A damaged copy: a record that is no file, beside a save file the game never wrote.
    const page = (await browser.pages())[0];
    await page.goto(url.replace('parkline.html', 'empty.html'));
    const damaged = await page.evaluate(async () => {
      await new Promise((resolve, reject) => {
        const open = indexedDB.open('parkline', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('files');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction('files', 'readwrite');
          tx.objectStore('files').put({ contents: 'not bytes' }, 'prefs.db');
          tx.objectStore('files').put({ dir: true }, 'GameData');
          tx.objectStore('files').put({ contents: new Uint8Array([123, 125]) }, 'GameData/Other.json');
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
        };
      });
    });
    assert.equal(damaged, undefined);
    const before = await page.evaluate(storedEntries);

    const { page: game, problems } = await openGame(browser);
    const s = await state(game);
    assert.equal(s.wallet, 50, 'a new game: the starting cash');
    assert.ok(problems.some((p) => p.includes('saved progress could not be read')),
      `no error names the unreadable progress: ${JSON.stringify(problems)}`);
    // Play on past a few copying intervals, driving the bus (the route's progress changes the data dir).
    await drag(game, { x: 270, y: 760 }, { x: 270, y: 760 }, () => false, 6);
    await new Promise((r) => setTimeout(r, 2500));
    assert.deepEqual(await game.evaluate(storedEntries), before, 'the stored progress was written over');
  } finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
