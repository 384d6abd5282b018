// Installing the program as a desktop program: `cmake --install` into a
// temporary prefix puts the executable, the desktop entry, the theme icons
// and the AppStream metadata in their XDG places; the installed program
// starts, and its windows and notifications carry the desktop entry's name;
// the uninstall target removes every installed file again.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { APP_ID, QUIB_BIN, SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';
import { installBuild } from './lib/install.mjs';
import { run, runChecked } from './lib/processes.mjs';

const CASE = { timeout: 120_000 };
// The program is built into the top of its build folder.
const BUILD_DIR = path.dirname(QUIB_BIN);
const ICON_SIZES = [16, 24, 32, 48, 64, 128, 256];
const INSTALLED = [
  'bin/quib-companion',
  `share/applications/${APP_ID}.desktop`,
  ...ICON_SIZES.map((n) => `share/icons/hicolor/${n}x${n}/apps/${APP_ID}.png`),
  `share/metainfo/${APP_ID}.metainfo.xml`,
].sort();

let session;
let prefix;
let restoreManifest;
before(async () => {
  prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'quib-e2e-prefix-'));
  // The manifest stays until the uninstall case has used it.
  restoreManifest = await installBuild(QUIB_BIN, prefix);
  session = await startSession({ name: 'install' });
});
after(async () => {
  await session?.close();
  restoreManifest?.();
  fs.rmSync(prefix, { recursive: true, force: true });
});

/** Files below the prefix, relative to it, sorted. */
function installedFiles() {
  return fs
    .readdirSync(prefix, { recursive: true, withFileTypes: true })
    .filter((entry) => !entry.isDirectory())
    .map((entry) => path.relative(prefix, path.join(entry.parentPath ?? entry.path, entry.name)))
    .sort();
}

/** Width and height from a PNG's header chunk. */
function pngSize(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.subarray(12, 16).toString('latin1'), 'IHDR', `${file} is no PNG`);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

/** The [Desktop Entry] group's keys. */
function desktopEntry(file) {
  const pairs = fs
    .readFileSync(file, 'utf8')
    .split('\n')
    .map((line) => /^([A-Za-z0-9-]+)=(.*)$/.exec(line))
    .filter(Boolean);
  return Object.fromEntries(pairs.map(([, key, value]) => [key, value]));
}

test('the install puts each file in its XDG place, and the metadata validate', CASE, async () => {
  assert.deepEqual(installedFiles(), INSTALLED);
  fs.accessSync(path.join(prefix, 'bin', 'quib-companion'), fs.constants.X_OK);
  for (const n of ICON_SIZES) {
    assert.deepEqual(pngSize(path.join(prefix, `share/icons/hicolor/${n}x${n}/apps/${APP_ID}.png`)), [n, n]);
  }

  const entryFile = path.join(prefix, `share/applications/${APP_ID}.desktop`);
  const entry = desktopEntry(entryFile);
  assert.deepEqual(
    { Name: entry.Name, Exec: entry.Exec, Icon: entry.Icon, StartupWMClass: entry.StartupWMClass },
    { Name: 'Quib Companion', Exec: 'quib-companion', Icon: APP_ID, StartupWMClass: APP_ID },
  );
  for (const [command, args] of [
    ['desktop-file-validate', [entryFile]],
    // Also checks that the metadata's launchable names an installed entry.
    ['appstreamcli', ['validate-tree', '--no-net', prefix]],
  ]) {
    const result = await run(command, args, { timeout: 30_000 });
    assert.equal(result.code, 0, `${command}: ${result.stdout}${result.stderr}`);
  }
});

test('the installed program starts; its windows and notifications name the product and its desktop entry', CASE, async (t) => {
  const app = await session.launch(t, { bin: path.join(prefix, 'bin', 'quib-companion'), settings: { locale: 'en' } });
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window to be shown' });

  // Desktops match a window to its entry by the window class.
  const wmClass = await runChecked('xprop', ['-id', await app.xid('companion'), 'WM_CLASS'], { env: session.env });
  assert.equal(wmClass.trim(), `WM_CLASS(STRING) = "${APP_ID}", "App.quib.companion"`);

  await app.invoke('test_notification', { title: 'Installed', body: 'Body' });
  const note = await waitFor(() => app.notifications().find((n) => n.summary === 'Installed'), {
    message: 'the test notification',
  });
  assert.deepEqual({ app: note.app_name, entry: note.desktop_entry }, { app: 'Quib Companion', entry: APP_ID });
  await app.screenshot('install-installed-program', 'companion');
});

test('the uninstall target removes every installed file', CASE, async () => {
  await runChecked('cmake', ['--build', BUILD_DIR, '--target', 'uninstall'], { timeout: 120_000 });
  assert.deepEqual(installedFiles(), []);
});
