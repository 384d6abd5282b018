// Starting at login: the settings page's switch writes the desktop's own
// autostart entry and removes it again; the entry, read as the desktop reads
// it, starts the program as any later start does (companion window shown,
// settings window hidden, tray icon). The program runs from a folder whose
// name needs quoting in the entry. Every case starts with a fresh home.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { runChecked } from './lib/processes.mjs';
import { APP_ID, QUIB_BIN, SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 120_000 };
const HERE = import.meta.dirname;

let session;
let program;
before(async () => {
  session = await startSession({ name: 'autostart', watcher: true });
  // Spaces, quotes, a dollar sign and a backslash: each needs its own
  // escape in the entry's Exec line.
  const folder = path.join(session.dir, 'Quib "Apps" $HOME `id` a\\b');
  fs.mkdirSync(folder, { recursive: true });
  program = path.join(folder, 'quib-companion');
  fs.copyFileSync(QUIB_BIN, program);
  fs.chmodSync(program, 0o755);
});
after(() => session?.close());

const entryOf = (app) => path.join(app.configHome, 'autostart', `${APP_ID}.desktop`);

/** The entry as GLib reads it (see desktop-entry.py). */
async function readEntry(file) {
  return JSON.parse(await runChecked('/usr/bin/python3', [path.join(HERE, 'desktop-entry.py'), file], { env: session.env }));
}

test('the switch writes the autostart entry, a start from it stays in the tray, and off removes it', CASE, async (t) => {
  const first = await session.launch(t, { bin: program, settings: { locale: 'en' } });
  await first.waitForPage('panel', SETTINGS_PAGE_URL);
  assert.equal((await first.invoke('get_settings')).autostart, false, 'off by default');
  assert.equal(fs.existsSync(entryOf(first)), false);

  // The page's switch, as the user clicks it.
  await first.trayChoose('Settings…');
  await first.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to be shown' });
  await first.eval('panel', "document.getElementById('ctl-autostart').click()");
  await waitFor(async () => (await first.eval('panel', "return document.getElementById('ctl-autostart').getAttribute('aria-checked')")) === 'true',
    { message: 'the switch to turn on' });
  await first.screenshot('autostart-on', 'panel');
  const entry = await readEntry(entryOf(first));
  assert.deepEqual(entry, {
    valid: true, name: 'Quib Companion', type: 'Application', hidden: null, autostart: 'true', argv: [program],
  });
  const settingsText = fs.readFileSync(first.settingsFile, 'utf8');
  assert.doesNotMatch(settingsText, /autostart/i, 'the settings file keeps its layout');
  await first.close();

  // Login: the desktop runs the entry's command.
  const atLogin = await session.launch(t, { bin: entry.argv[0], reuseHomeOf: first });
  await atLogin.waitForWindow('companion', (w) => w.visible, { message: 'the companion window to be shown' });
  await atLogin.waitForPage('panel', SETTINGS_PAGE_URL);
  assert.equal((await atLogin.window('panel')).visible, false, 'the settings window stays hidden');
  await atLogin.trayItem();
  assert.equal((await atLogin.invoke('get_settings')).autostart, true);

  const view = await atLogin.invoke('set_autostart', { on: false });
  assert.equal(view.autostart, false);
  assert.equal(fs.existsSync(entryOf(atLogin)), false);
  assert.deepEqual(fs.readdirSync(path.dirname(entryOf(atLogin))), [], 'no temporary file is left');
});

test('a failure to write the entry is a clear error and leaves it off', CASE, async (t) => {
  const app = await session.launch(t, { bin: program, settings: { locale: 'en' } });
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  // Where the autostart folder belongs stands a file.
  fs.mkdirSync(app.configHome, { recursive: true });
  fs.writeFileSync(path.join(app.configHome, 'autostart'), 'not a folder');
  await assert.rejects(app.invoke('set_autostart', { on: true }),
    (error) => error.message.includes(path.join(app.configHome, 'autostart')) && /Not a directory|File exists/.test(error.message));
  assert.equal((await app.invoke('get_settings')).autostart, false);

  // The page says so under the switch.
  await app.eval('panel', "document.getElementById('ctl-autostart').click()");
  await waitFor(async () => app.eval('panel', "return document.getElementById('autostartError')?.textContent ?? null"),
    { message: 'the error line under the switch' });
  assert.equal(await app.eval('panel', "return document.getElementById('ctl-autostart').getAttribute('aria-checked')"), 'false');
});
