// The page's frame rate in headless Chromium at 540x960 (software rendering, as in the tests), for each
// render scale asked: a fresh game on the bus, first standing at the route's start, then driven by a held
// finger. Prints one line per scale and moment: frames per second, the 50th and 99th percentile of the
// intervals between the browser's animation frames, and the scene's render scale at the end.
//   node fps.mjs [SECONDS] [SCALE ...]     (scripts/web/fps.sh runs it pinned to two cores)
import { createServer } from 'node:http';
import { accessSync, constants, mkdtempSync, readFile, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = process.env.PARKLINE_WEB_DIR || path.resolve(here, '../../build/web');
const seconds = Number(process.argv[2] || 10);
const scales = process.argv.length > 3 ? process.argv.slice(3) : ['1', 'auto'];

function findChromium() {
  if (process.env.PARKLINE_CHROMIUM) return process.env.PARKLINE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      try {
        accessSync(path.join(dir, name), constants.X_OK);
        return path.join(dir, name);
      } catch {}
    }
  throw new Error('no chromium on PATH (install it, or set PARKLINE_CHROMIUM)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = await new Promise((resolve) => {
  const s = createServer((req, res) => {
    const file = path.join(site, path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)));
    if (!file.startsWith(site)) return res.writeHead(403).end();
    readFile(file, (err, body) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
    });
  });
  s.listen(0, '127.0.0.1', () => resolve(s));
});

// In the page: the animation frames' intervals over `ms`, and the game's state at the end.
async function measure(page, ms) {
  return page.evaluate(async (ms) => {
    const gaps = [];
    const f0 = JSON.parse(Module.ccall('parkline_page_state', 'string', [], [])).frame;
    const t0 = performance.now();
    await new Promise((done) => {
      let last = t0;
      (function tick(now) {
        gaps.push(now - last);
        last = now;
        if (now - t0 < ms) requestAnimationFrame(tick);
        else done();
      })(t0);
    });
    gaps.shift();
    const state = JSON.parse(Module.ccall('parkline_page_state', 'string', [], []));
    gaps.sort((a, b) => a - b);
    const at = (q) => gaps[Math.min(gaps.length - 1, Math.round(q * (gaps.length - 1)))];
    return { fps: ((state.frame - f0) * 1000) / (performance.now() - t0), p50: at(0.5), p99: at(0.99), scale: state.scale };
  }, ms);
}

try {
  for (const scale of scales) {
    const profile = mkdtempSync(path.join(tmpdir(), 'parkline-fps-'));
    const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({
      executablePath: findChromium(), headless: true, userDataDir: profile, args,
      defaultViewport: { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
    });
    try {
      const page = (await browser.pages())[0];
      await page.goto(`http://127.0.0.1:${server.address().port}/parkline.html?render-scale=${scale}`);
      await page.waitForFunction(() => window.Module && Module.calledRun &&
        JSON.parse(Module.ccall('parkline_page_state', 'string', [], [])).frame > 0, { timeout: 120000, polling: 100 });
      await new Promise((r) => setTimeout(r, 4000));  // the first bakes, and auto finds its scale
      const report = (what, m) => console.log(`parkline page, scale ${scale}, ${what}: ${m.fps.toFixed(1)} frames/s, ` +
        `p50 ${m.p50.toFixed(1)} ms, p99 ${m.p99.toFixed(1)} ms, scene at ${Number(m.scale).toFixed(2)}`);
      report('the bus standing', await measure(page, seconds * 1000));
      await page.touchscreen.touchStart(270, 760);
      await new Promise((r) => setTimeout(r, 2000));
      report('driving', await measure(page, seconds * 1000));
      await page.touchscreen.touchEnd();
    } finally {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
} finally {
  server.close();
}
