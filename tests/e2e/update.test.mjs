// Updates in the real program: checks from the page and from the tray, a
// slow update server, a failed installation, and a full one (with a second
// installation asked for while it runs): the demo site offers a signed 0.1.1
// build of the program (build-next/, made by scripts/build-next.sh when
// missing), the running 0.1.0, started from a user-writable copy, installs
// it, restarts in place, and the new process reports 0.1.1 and says so once
// in a notification.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { signRelease } from '../../scripts/release.mjs';
import { QUIB_BIN, REPO, SETTINGS_PAGE_URL, SITE_PORT, startSession, waitFor } from './harness.mjs';
import { ControlClient } from './lib/control-client.mjs';

const ENDPOINT_PATH = '/dl/quib-companion/updater/latest.json';
const RELEASE_PATH = '/dl/quib-companion/0.1.1/quib-companion';
const KEY = path.join(path.dirname(QUIB_BIN), 'update-key', 'update.key');
const NEXT_BIN = path.resolve(process.env.QUIB_BIN_NEXT ?? path.join(REPO, 'build-next', 'quib-companion'));
const CASE = { timeout: 120_000 };

let session;
let signed; // {doc, file}: the 0.1.1 release, signed with the build's key

before(async () => {
  if (!process.env.QUIB_BIN_NEXT) {
    const built = spawnSync('bash', [path.join(REPO, 'scripts', 'build-next.sh')], {
      env: { ...process.env, QUIB_DEMO_PORT: String(SITE_PORT) },
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    assert.equal(built.status, 0, 'scripts/build-next.sh failed');
  }
  session = await startSession({ name: 'update', windowManager: true, watcher: true });
  const file = path.join(session.dir, 'quib-companion-0.1.1');
  fs.copyFileSync(NEXT_BIN, file);
  signed = { file, doc: signRelease({ exe: file, version: '0.1.1', url: `${session.site.origin}${RELEASE_PATH}`, key: KEY, notes: 'Test release' }) };
}, { timeout: 900_000 });

after(() => session?.close());

/** Offers the signed 0.1.1 release (the download as given, else the release). */
async function offerRelease(download) {
  await session.site.reset();
  session.site.putFile(ENDPOINT_PATH, JSON.stringify(signed.doc));
  if (download) await session.site.respond(RELEASE_PATH, download);
  else session.site.putFile(RELEASE_PATH, fs.readFileSync(signed.file));
}

/** A copy of the 0.1.0 program in a folder the user may write. */
function writableCopy(name) {
  const dir = fs.mkdtempSync(path.join(session.dir, `${name}-bin-`));
  const bin = path.join(dir, 'quib-companion');
  fs.copyFileSync(QUIB_BIN, bin);
  fs.chmodSync(bin, 0o755);
  return bin;
}

/** Starts the program and waits for the settings page, which the checks are called from. */
async function launch(t, options = {}) {
  const app = await session.launch(t, { settings: { locale: 'en' }, ...options });
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  return app;
}

const updateLabel = async (app) => (await app.trayMenu()).find((e) => /update/i.test(e.label))?.label;

test('a check from the page stores the update and relabels the tray', CASE, async (t) => {
  await offerRelease();
  const app = await launch(t);
  assert.equal(await updateLabel(app), 'Check for updates');
  assert.equal(await app.invoke('check_update'), '0.1.1');
  assert.equal((await app.invoke('get_settings')).update, '0.1.1');
  await waitFor(async () => (await updateLabel(app)) === 'Update to 0.1.1…', { message: 'the tray to offer 0.1.1' });
  assert.deepEqual(app.notifications(), []);

  await session.site.reset(); // 204 now: nothing new, the stored update stays
  assert.equal(await app.invoke('check_update'), null);
  assert.equal((await app.invoke('get_settings')).update, '0.1.1');
});

test('a check from the page that fails rejects with the failure and shows nothing', CASE, async (t) => {
  await session.site.reset();
  await session.site.respond(ENDPOINT_PATH, { status: 500, body: 'down' });
  const app = await launch(t);
  await assert.rejects(app.invoke('check_update'), /HTTP 500/);
  assert.deepEqual(app.notifications(), []);
});

test('checks from the tray report no update and failures as notifications', CASE, async (t) => {
  await session.site.reset();
  const app = await launch(t);
  await app.trayChoose('Check for updates');
  await waitFor(() => app.notifications().length === 1, { message: 'the "latest" notice' });
  await session.site.respond(ENDPOINT_PATH, { status: 503 });
  await app.trayChoose('Check for updates');
  await waitFor(() => app.notifications().length === 2, { message: 'the "check_err" notice' });
  assert.deepEqual(
    app.notifications().map((n) => [n.summary, n.body]),
    [
      ['Quib Companion', "You're on the latest version (0.1.0)."],
      ['Quib Companion', "Couldn't check for updates."],
    ],
  );
});

test('a check from the tray that finds an update opens the settings window', CASE, async (t) => {
  await offerRelease();
  const app = await launch(t);
  assert.equal((await app.window('panel')).visible, false);
  await app.trayChoose('Check for updates');
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to open' });
  await waitFor(async () => (await updateLabel(app)) === 'Update to 0.1.1…', { message: 'the tray to offer 0.1.1' });
  assert.deepEqual(app.notifications(), []);
});

test("a slow update server holds up neither the page's settings nor Quit", CASE, async (t) => {
  await session.site.reset();
  // A document that would take over half an hour to arrive at 100 B/s.
  const body = `${JSON.stringify(signed.doc)}${' '.repeat(200_000)}`;
  await session.site.respond(ENDPOINT_PATH, { body, bytesPerSecond: 100 });
  const app = await launch(t);
  const checks = [1, 2].map(() => app.invoke('check_update', {}, { timeout: 120_000 }).catch((error) => error));
  await app.waitForRequest(
    (() => {
      let seen = 0;
      return (r) => r.path === ENDPOINT_PATH && ++seen >= 2;
    })(),
    { message: 'two checks waiting on the update server' },
  );

  const view = await app.invoke('get_settings');
  const changed = await app.invoke('set_settings', { settings: { ...view.settings, opacity: 0.8 } }, { timeout: 10_000 });
  assert.equal(changed.settings.opacity, 0.8);

  await app.trayChoose('Quit');
  await waitFor(() => !app.running, { timeout: 15_000, message: 'the program to end while its checks wait on the server' });
  assert.equal(app.child.status.code, 0);
  await Promise.all(checks);
});

test('an installation whose download was tampered with fails and leaves the program as it was', CASE, async (t) => {
  const tampered = path.join(session.dir, 'tampered');
  const bytes = fs.readFileSync(signed.file);
  bytes[bytes.length >> 1] ^= 0xff;
  fs.writeFileSync(tampered, bytes);
  await offerRelease({ file: tampered });
  const bin = writableCopy('tampered');
  const app = await launch(t, { bin });
  assert.equal(await app.invoke('check_update'), '0.1.1');
  await assert.rejects(app.invoke('install_update', {}, { timeout: 60_000 }), /signature verification failed/);
  assert.ok(fs.readFileSync(bin).equals(fs.readFileSync(QUIB_BIN)), 'the program changed');
  assert.equal((await app.invoke('get_settings')).update, '0.1.1', 'the update is kept for a retry');
  assert.ok(app.running);
});

test('the running 0.1.0 installs the signed 0.1.1 once, restarts and reports 0.1.1', CASE, async (t) => {
  // Slow enough that a second installation is asked for while the first downloads.
  await offerRelease({ file: signed.file, bytesPerSecond: 8_000_000 });
  const bin = writableCopy('install');
  const app = await launch(t, { bin });
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window to be shown' });
  assert.deepEqual(await app.invoke('get_settings').then((v) => [v.version, v.selfUpdate]), ['0.1.0', true]);
  assert.equal(await app.invoke('check_update'), '0.1.1');
  // A copy the user can write offers the installation in the page's banner.
  await waitFor(() => app.eval('panel', "return document.querySelector('.banner button')?.id === 'ctl-install'"), {
    message: 'the banner to offer the installation',
  });
  const pid = app.child.pid;
  const stateFile = path.join(app.configDir, '.window-state.json');
  assert.ok(!fs.existsSync(stateFile));

  // The new process may register its tray icon before the test sees the new
  // executable, so the boundary is set before the installation starts and the
  // registration to use is the one from a bus name other than this process's.
  const { bus: oldBus } = await app.trayItem();
  app.startedAt = Date.now();

  // On success the call never answers: the process is replaced.
  app.invoke('install_update', {}, { timeout: 60_000 }).catch(() => {});
  // The page's busy state is no guard (a reload forgets it): the host refuses
  // a second installation while one runs, and the one installed is the release.
  await app.waitForRequest((r) => r.path === RELEASE_PATH, { message: 'the download to start' });
  await assert.rejects(app.invoke('install_update'), /an update is already being installed/);

  await waitFor(() => fs.readFileSync(bin).equals(fs.readFileSync(signed.file)), {
    timeout: 60_000,
    message: 'the executable to be replaced by 0.1.1',
  });
  assert.ok(fs.existsSync(stateFile), 'the window state was not saved before the installation');
  assert.equal(fs.statSync(bin).mode & 0o777, 0o755);

  // The same process (exec in place) comes back with a new control socket.
  app.control = await waitFor(
    async () => {
      try {
        const control = await ControlClient.connect(app.controlPath, { timeout: 2_000, alive: () => app.running });
        app.control = control;
        const ready = (await app.windows()).includes('panel');
        return ready ? control : (control.close(), null);
      } catch {
        return null;
      }
    },
    { timeout: 60_000, message: 'the restarted program to answer' },
  );
  assert.equal(app.child.pid, pid);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  const view = await app.invoke('get_settings');
  assert.equal(view.version, '0.1.1');
  assert.equal(view.update, null, 'a restart forgets the stored update');
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window after the restart' });
  // The new version says once, in the user's language, which version now runs.
  const notice = await waitFor(() => app.notifications().find((n) => n.summary === 'Update installed'), {
    message: 'the notice after the update',
  });
  assert.equal(notice.body, "You're now running version 0.1.1.");

  await waitFor(() => session.trayRegistrations().some((r) => r.t >= app.startedAt && !r.refused && r.sender !== oldBus), {
    message: 'the restarted program to register its tray icon',
  });
  await app.trayChoose('Settings…');
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to be shown' });
  await waitFor(async () => (await app.eval('panel', "return document.body.innerText.includes('Version 0.1.1')")), {
    message: 'the settings page to show Version 0.1.1',
  });
  await app.eval('panel', "document.body.innerText; window.scrollTo(0, document.body.scrollHeight); return true");
  await app.screenshot('update-installed-0.1.1', 'panel');
  const cache = path.join(app.home, 'cache', 'app.quib.companion', 'updates');
  assert.deepEqual(fs.existsSync(cache) ? fs.readdirSync(cache) : [], [], 'the download stays in the cache');
  assert.deepEqual(app.notifications().map((n) => n.summary), ['Update installed'], 'one notice, after the restart only');
});
