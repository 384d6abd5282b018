// The tray icon on desktops with different tray hosts: none at all, only an
// XEmbed system tray (trayer), a StatusNotifierWatcher that appears later or
// refuses the first registration, and an icon file that cannot be written.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 120_000 };

let session;
before(async () => {
  // No watcher and no system tray unless a case starts one.
  session = await startSession({ name: 'tray-hosts', windowManager: true });
});
after(() => session?.close());

/** Ends the watcher and the system tray a case started. */
function withoutHosts(t) {
  t.after(async () => {
    await session.stopWatcher();
    await session.stopSystemTray();
  });
}

test('no tray host at all: "tray unavailable: " with the cause, and the program runs on', CASE, async (t) => {
  const app = await session.launch(t, { settings: { locale: 'en' } });
  await waitFor(() => /tray unavailable: /.test(app.output), { message: 'the tray message' });
  assert.match(app.output, /^tray unavailable: no tray host: no StatusNotifierWatcher on the session bus and no system tray on the display$/m);
  assert.equal((await app.tray()).exists, false);
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window' });
  await session.key('ctrl+shift+m');
  await app.waitForWindow('companion', (w) => !w.visible, { message: 'the hotkey to work without tray' });
});

test('only an XEmbed tray: the icon sits in it and a left click toggles; a watcher that appears later gets it', CASE, async (t) => {
  withoutHosts(t);
  await session.startSystemTray();
  const app = await session.launch(t, { settings: { locale: 'en' } });
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window' });
  const tray = await waitFor(async () => {
    const state = await app.tray();
    return state.embedded && state.area && state;
  }, { message: 'the icon embedded in the system tray' });
  assert.doesNotMatch(app.output, /tray unavailable/);
  await session.screenshot('tray-hosts-xembed');

  const { x, y, width, height } = tray.area;
  // No --sync: the pointer may already be there the second time.
  const clickIcon = () =>
    session.xdotool('mousemove', String(Math.round(x + width / 2)), String(Math.round(y + height / 2)), 'click', '1');
  await clickIcon();
  await app.waitForWindow('companion', (w) => !w.visible, { message: 'a left click on the icon to hide the window' });
  await clickIcon();
  await app.waitForWindow('companion', (w) => w.visible, { message: 'a left click on the icon to show the window' });

  await session.startWatcher();
  await app.trayItem();
  await waitFor(async () => (await app.tray()).registered, { message: 'the icon registered with the late watcher' });
});

test('a watcher that refuses the first registration gets the icon on a retry; a restarted one gets it again', CASE, async (t) => {
  withoutHosts(t);
  await session.startWatcher({ refusals: 1 });
  const app = await session.launch(t);
  const registered = await app.trayItem({ timeout: 20_000 });
  assert.ok(session.trayRegistrations().some((r) => r.refused && r.t >= app.startedAt), 'the first registration was not refused');
  await waitFor(async () => (await app.tray()).registered, { message: 'the tray to count as registered' });
  const entries = (await app.trayMenu()).filter((e) => e.type !== 'separator');
  assert.equal(entries.length, 7);

  await session.stopWatcher();
  const count = session.trayRegistrations().length;
  await session.startWatcher();
  await waitFor(() => session.trayRegistrations().slice(count).some((r) => !r.refused), {
    timeout: 20_000,
    message: 'a registration with the restarted watcher',
  });
  assert.ok(registered.path);
});

test('an icon file that cannot be written gives an icon without image', CASE, async (t) => {
  withoutHosts(t);
  await session.startWatcher();
  const blocked = path.join(session.dir, `cache-is-a-file-${Date.now()}`);
  fs.writeFileSync(blocked, '');
  const app = await session.launch(t, { env: { XDG_CACHE_HOME: blocked } });
  await app.trayItem();
  const properties = JSON.parse(await app.trayCommand('properties'));
  assert.equal(properties.IconName, '');
  assert.equal((await app.trayMenu()).filter((e) => e.type !== 'separator').length, 7);
  assert.doesNotMatch(app.output, /tray unavailable/);
});
