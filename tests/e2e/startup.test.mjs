// Start-up of the real program: first run, a stored locale, damaged settings
// files, a second start. Every case starts with a fresh configuration folder.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 90_000 };

let session;
before(async () => {
  // openbox: minimizing and closing a window need a window manager; the
  // watcher lets the test choose Quit in the tray menu.
  session = await startSession({ name: 'startup', windowManager: true, watcher: true });
});
after(() => session?.close());

const isCompanionPath = (request) => /^\/((ja|ko|en)\/)?companion\/?$/.test(request.path);

/** Waits until the settings page has loaded, so setup has certainly finished. */
function settingsPageLoaded(app) {
  return app.waitForPage('panel', SETTINGS_PAGE_URL);
}

/** Asserts the state of a first run: only the settings window, nothing fetched or written. */
async function assertFirstRun(app) {
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to be shown' });
  await settingsPageLoaded(app);
  assert.deepEqual(await app.windows(), ['panel']);
  assert.deepEqual(app.siteRequests().filter(isCompanionPath), []);
}

test('first start without a settings file shows only the settings window and writes no settings', CASE, async (t) => {
  const app = await session.launch(t);
  await assertFirstRun(app);

  const written = fs.existsSync(app.configDir) ? fs.readdirSync(app.configDir) : [];
  t.diagnostic(`configuration folder holds: ${JSON.stringify(written)}`);
  // Only the program's own hidden lock and window-state files may appear.
  assert.deepEqual(written.filter((name) => !name.startsWith('.')), []);

  await app.screenshot('startup-first-run-panel', 'panel');
  await session.screenshot('startup-first-run-screen');
});

for (const { locale, pagePath } of [
  { locale: 'ja', pagePath: '/ja/companion/' },
  { locale: 'zh-TW', pagePath: '/companion/' },
]) {
  test(`a stored locale "${locale}" opens and shows its companion page`, CASE, async (t) => {
    const app = await session.launch(t, { settings: { locale } });

    const request = await app.waitForRequest((r) => r.method === 'GET' && r.path === pagePath, {
      message: `a request for ${pagePath}`,
    });
    assert.equal(request.query, 'app=desktop');
    const companion = await app.waitForWindow('companion', (w) => w.exists && w.visible, {
      message: 'the companion window to be shown',
    });
    assert.equal(companion.url, `${session.site.origin}${pagePath}?app=desktop`);
    assert.equal((await app.window('panel')).visible, false, 'the settings window is shown');

    const heading = await waitFor(
      () => app.eval('companion', "return document.querySelector('h1')?.textContent ?? ''"),
      { message: 'the companion page heading' },
    );
    assert.equal(heading, `Companion — ${locale}`);
    await app.screenshot(`startup-companion-${locale}`, 'companion');
  });
}

test('an invalid settings file starts a first run and stays unchanged on disk', CASE, async (t) => {
  // Each file names a locale, so a reader that accepted it would open the
  // companion window.
  const files = [
    ['invalid JSON', '{"locale": "ja",}'],
    ['a repeated key', '{"locale": "ja", "locale": "ja"}'],
    ['null for a boolean', '{"locale": "ja", "notify": null}'],
    ['a string for the opacity', '{"locale": "ja", "opacity": "0.5"}'],
    ['an empty file', ''],
    ['an object followed by text', '{"locale": "ja"} trailing'],
  ];
  for (const [name, text] of files) {
    await t.test(name, async (t) => {
      const app = await session.launch(t, { settingsText: text });
      await assertFirstRun(app);
      assert.equal(fs.readFileSync(app.settingsFile, 'utf8'), text);
      assert.ok(!fs.existsSync(path.join(app.configDir, 'settings.json.tmp')));
    });
  }
});

test('something other than a settings file in its place starts a first run and stays as it is', CASE, async (t) => {
  const odd = [
    // Reading it would wait for a writer for ever.
    ['a FIFO', (file) => execFileSync('mkfifo', [file]), (stat) => stat.isFIFO()],
    // Reading it would never end.
    ['a link to /dev/zero', (file) => fs.symlinkSync('/dev/zero', file), (stat) => stat.isSymbolicLink()],
  ];
  for (const [name, make, stillThere] of odd) {
    await t.test(name, async (t) => {
      // A home of its own with the odd file in place before the start.
      const first = await session.launch(t);
      await settingsPageLoaded(first);
      await first.close();
      fs.mkdirSync(first.configDir, { recursive: true });
      fs.rmSync(first.settingsFile, { force: true });
      make(first.settingsFile);

      const app = await session.launch(t, { reuseHomeOf: first });
      await assertFirstRun(app);
      assert.ok(stillThere(fs.lstatSync(app.settingsFile)), `${name} was replaced`);
    });
  }
});

test('a second start ends with status 0 and brings back the running companion window', CASE, async (t) => {
  const app = await session.launch(t, { settings: { locale: 'ja' } });
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window to be shown' });
  await app.waitForRequest(isCompanionPath, { message: 'the companion page request' });

  await app.closeWindow('companion');
  assert.ok(app.running, 'closing the companion window ended the program');
  const hidden = await app.startAgain();
  assert.deepEqual({ code: hidden.code, signal: hidden.signal }, { code: 0, signal: null }, hidden.output);
  await app.waitForWindow('companion', (w) => w.visible && !w.minimized, {
    message: 'the hidden companion window to be shown again',
  });

  await app.session.xdotool('windowminimize', '--sync', await app.xid('companion'));
  await app.waitForWindow('companion', (w) => w.minimized, { message: 'the companion window to be minimized' });
  const minimized = await app.startAgain();
  assert.equal(minimized.code, 0, minimized.output);
  await app.waitForWindow('companion', (w) => w.visible && !w.minimized, {
    message: 'the minimized companion window to be restored',
  });

  assert.ok(app.running, 'the first instance ended');
  assert.deepEqual([...(await app.windows())].sort(), ['companion', 'panel']);
  assert.equal((await app.window('panel')).visible, false, 'the settings window was shown');
  assert.equal(app.siteRequests().filter(isCompanionPath).length, 1, 'the companion page was loaded more than once');
});

test('a second start during a first run brings back the settings window', CASE, async (t) => {
  const app = await session.launch(t);
  await assertFirstRun(app);

  await app.closeWindow('panel');
  const again = await app.startAgain();
  assert.equal(again.code, 0, again.output);
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to be shown again' });
  assert.ok(app.running, 'the first instance ended');
  assert.deepEqual(await app.windows(), ['panel']);
});

test('Quit in the tray menu ends with status 0 and the next start restores the companion window', CASE, async (t) => {
  const first = await session.launch(t, { settings: { locale: 'ja' } });
  const shown = await first.waitForWindow('companion', (w) => w.visible, { message: 'the companion window to be shown' });
  const xid = await first.xid('companion');
  await session.xdotool('windowsize', '--sync', xid, '420', '600');
  await session.xdotool('windowmove', '--sync', xid, String(shown.x + 150), String(shown.y + 40));
  const moved = await first.waitForWindow(
    'companion',
    (w) => w.width === 420 && w.height === 600 && w.x !== shown.x && w.y !== shown.y,
    { message: 'the companion window to be resized and moved' },
  );
  // The settings window is left out of the kept state: resize it too.
  await first.trayChoose('設定…');
  await first.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to be shown' });
  await session.xdotool('windowsize', '--sync', await first.xid('panel'), '520', '720');
  await first.waitForWindow('panel', (w) => w.width === 520, { message: 'the settings window to be resized' });
  const stateFile = path.join(first.configDir, '.window-state.json');
  assert.ok(!fs.existsSync(stateFile), 'the window state was written before Quit');

  await first.trayChoose('終了');
  assert.deepEqual(await first.waitExit(), { code: 0, signal: null });
  assert.ok(fs.existsSync(stateFile), 'Quit wrote no window state');

  const second = await session.launch(t, { reuseHomeOf: first });
  const restored = await second.waitForWindow('companion', (w) => w.visible, {
    message: 'the companion window to be shown',
  });
  const rect = ({ x, y, width, height }) => ({ x, y, width, height });
  assert.deepEqual(rect(restored), rect(moved));
  await second.trayChoose('設定…');
  const panel = await second.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to be shown' });
  assert.deepEqual([panel.width, panel.height], [440, 680], 'the settings window did not open at its default size');
});
