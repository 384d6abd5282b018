// The program's command line: --help and --version answer without a display
// and without touching a running instance, a wrong argument is a usage
// error, and a start without a display says so in one line.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { QUIB_BIN, SETTINGS_PAGE_URL, startSession } from './harness.mjs';
import { run } from './lib/processes.mjs';

const CASE = { timeout: 90_000 };
const USAGE = 'Usage: quib-companion [--help | --version]\n';

let home;
let session;
before(async () => {
  home = fs.mkdtempSync(path.join(os.tmpdir(), 'quib-e2e-cli-'));
  // openbox: closing the settings window needs a window manager.
  session = await startSession({ name: 'command-line', windowManager: true, notifications: false });
});
after(async () => {
  await session?.close();
  fs.rmSync(home, { recursive: true, force: true });
});

/** A fresh home with no display and no session bus. */
function bareEnv(extra = {}) {
  const dir = fs.mkdtempSync(path.join(home, 'case-'));
  return {
    PATH: process.env.PATH,
    LANG: 'C.UTF-8',
    HOME: dir,
    XDG_CONFIG_HOME: path.join(dir, 'config'),
    XDG_DATA_HOME: path.join(dir, 'data'),
    XDG_CACHE_HOME: path.join(dir, 'cache'),
    ...extra,
  };
}

const leftBehind = (env) => fs.readdirSync(env.HOME);

for (const { args, stdout } of [
  { args: ['--version'], stdout: /^Quib Companion \d+\.\d+\.\d+\n$/ },
  { args: ['--help'], stdout: /^Usage: quib-companion \[--help \| --version\]\n[^]*Quit[^]*settings\.json/ },
  { args: ['-h'], stdout: /^Usage: quib-companion / },
]) {
  test(`${args.join(' ')} prints, exits 0 and needs no display`, CASE, async () => {
    const env = bareEnv();
    const result = await run(QUIB_BIN, args, { env });
    assert.deepEqual({ code: result.code, stderr: result.stderr }, { code: 0, stderr: '' });
    assert.match(result.stdout, stdout);
    assert.deepEqual(leftBehind(env), [], 'files made in the home folder');
  });
}

for (const { args, err } of [
  { args: ['--bogus'], err: "quib-companion: unknown option '--bogus'\n" },
  { args: ['--bogus', '--help'], err: "quib-companion: unknown option '--bogus'\n" },
  { args: ['settings.json'], err: "quib-companion: unexpected argument 'settings.json'\n" },
]) {
  test(`${args.join(' ')} is a usage error with status 2`, CASE, async () => {
    const env = bareEnv();
    const result = await run(QUIB_BIN, args, { env });
    assert.deepEqual(result, { code: 2, stdout: '', stderr: err + USAGE });
    assert.deepEqual(leftBehind(env), []);
  });
}

for (const { name, env, err } of [
  { name: 'no DISPLAY', env: {}, err: /^Quib Companion needs a graphical desktop session: no display is set \(DISPLAY or WAYLAND_DISPLAY\)$/m },
  { name: 'a display nobody serves', env: { DISPLAY: ':87' }, err: /^Quib Companion cannot open the display ":87"/ },
  { name: 'a Wayland display nobody serves', env: { WAYLAND_DISPLAY: 'wayland-nobody' }, err: /^Quib Companion cannot open the display "wayland-nobody"/ },
  // In a Wayland session the X display is tried, and named.
  { name: 'both, nobody serving either', env: { WAYLAND_DISPLAY: 'wayland-nobody', DISPLAY: ':87' }, err: /^Quib Companion cannot open the display ":87"/ },
]) {
  test(`with ${name} the program says so in one line and exits 1`, CASE, async () => {
    const result = await run(QUIB_BIN, [], { env: bareEnv(env), timeout: 30_000 });
    assert.equal(result.code, 1);
    assert.equal(result.stdout, '');
    assert.match(result.stderr, err);
    assert.equal(result.stderr.split('\n').length, 2, `more than one line: ${result.stderr}`);
  });
}

test('--help beside a running instance leaves it alone; a plain second start brings its window back', CASE, async (t) => {
  const app = await session.launch(t);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  await app.closeWindow('panel');

  for (const args of [['--help'], ['--version']]) {
    const result = await run(app.bin, args, { env: app.env });
    assert.equal(result.code, 0, result.stderr);
  }
  assert.equal((await app.window('panel')).visible, false, 'the settings window came back');
  assert.ok(app.running);

  // The same start without an argument reaches the running instance.
  const again = await app.startAgain();
  assert.equal(again.code, 0, again.output);
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to come back' });
});
