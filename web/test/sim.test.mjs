// The simulator built to WebAssembly, run under node, prints exactly what the native simulator prints on
// the same scripts: the same park, physics, routines, tweens and preference store, and the same state
// after a restart as after a kill. Needs build/release/parkline-sim and build/web/parkline-sim.js.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const nativeSim = process.env.PARKLINE_NATIVE_SIM || path.join(repo, 'build/release/parkline-sim');
const webSim = process.env.PARKLINE_WEB_SIM || path.join(repo, 'build/web/parkline-sim.js');
const scripts = path.join(here, 'scripts');
const assets = path.join(repo, 'assets');

// Each run in a fresh folder of its own, with the data dir given relative to it, so that paths in the
// log lines read the same for both.
function run(program, args, input) {
  const cwd = mkdtempSync(path.join(tmpdir(), 'parkline-web-sim-'));
  try {
    // The content named for both: the web simulator under node has no program folder to find it beside.
    const r = spawnSync(program, [...args, '--data-dir', 'data', '--seed', '7', '--assets', assets], {
      cwd, input, encoding: 'utf8', maxBuffer: 512 * 1024 * 1024, timeout: 600000,
    });
    if (r.error) throw r.error;
    return { code: r.status, signal: r.signal, out: r.stdout, err: r.stderr };
  } finally {
    rmSync(cwd, { recursive: true, force: true });
  }
}
const runNative = (args, input) => run(nativeSim, args, input);
const runWeb = (args, input) => run(process.execPath, ['--no-experimental-fetch', webSim, ...args], input);

function assertSameRun(native, web) {
  assert.equal(web.signal, null, `the web simulator was killed (${web.signal}): ${web.err}`);
  assert.equal(web.code, native.code, `exit code; web stderr: ${web.err}`);
  assert.equal(web.err, native.err, 'stderr');
  const a = native.out.split('\n');
  const b = web.out.split('\n');
  const first = a.findIndex((line, i) => line !== b[i]);
  assert.ok(first === -1 && a.length === b.length,
    `stdout differs from line ${first + 1} of ${a.length} (web has ${b.length}):\n` +
    `native: ${(a[first] ?? '').slice(0, 600)}\nweb:    ${(b[first] ?? '').slice(0, 600)}`);
}

const expected = { 'walk.script': 0, 'rewards.script': 0, 'long.script': 0, 'drive.script': 0, 'bad.script': 2 };
for (const name of readdirSync(scripts).filter((f) => f.endsWith('.script')).sort()) {
  test(`${name}: the web simulator prints what the native one prints`, () => {
    const file = path.join(scripts, name);
    const native = runNative(['--script', file]);
    assert.equal(native.code, expected[name] ?? 0, `native exit code: ${native.err}`);
    assert.match(native.out, /^\{"frame":/m, 'the native run dumped nothing');
    assertSameRun(native, runWeb(['--script', file]));
  });
}

test('commands on standard input, as the README shows them', () => {
  const input = readFileSync(path.join(scripts, 'walk.script'), 'utf8');
  const native = runNative([], input);
  assert.equal(native.code, 0, native.err);
  assertSameRun(native, runWeb([], input));
});

test('a bad flag is refused the same way', () => {
  const native = runNative(['--seed', 'seven']);
  assert.equal(native.code, 2);
  assertSameRun(native, runWeb(['--seed', 'seven']));
});

// The analytics files of a scripted session (tests/services/report_session.script) hold the same lines in
// both, but for the session's wall-clock tag: every report's fields reach the file intact in the browser's
// build too.
test('the analytics files of a session are the same', () => {
  const script = path.join(repo, 'tests/services/report_session.script');
  const lines = (program, args) => {
    const cwd = mkdtempSync(path.join(tmpdir(), 'parkline-web-analytics-'));
    try {
      const r = spawnSync(program, [...args, '--data-dir', 'data', '--seed', '7', '--assets', assets,
        '--script', script], { cwd, encoding: 'utf8', maxBuffer: 512 * 1024 * 1024, timeout: 600000 });
      assert.equal(r.status, 0, r.stderr);
      const folder = path.join(cwd, 'data', 'analytics');
      return readdirSync(folder).sort().map((f) => [f, readFileSync(path.join(folder, f), 'utf8')
        .replace(/"session":\d+,/g, '')]);
    } finally {
      rmSync(cwd, { recursive: true, force: true });
    }
  };
  const native = lines(nativeSim, []);
  assert.ok(native.length >= 2, 'the native run wrote no analytics files');
  assert.deepEqual(lines(process.execPath, ['--no-experimental-fetch', webSim]), native);
});
