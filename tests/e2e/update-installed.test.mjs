// Updates of a copy installed where the user cannot write (as the system's
// package manager installs it): `cmake --install` of the build into a prefix
// whose folders and files carry no write bit, owned by root, and the program
// run without the right to override file modes (the harness's
// `fileModesBind`), so the kernel refuses it that folder as it refuses any
// user. With a signed 0.1.1 on the demo site, the periodic check tells of the
// new version without sending the user to Settings to install it, the tray
// leads to the settings window, whose banner opens the download page, and
// nothing is downloaded. (The copy the user can write is updated in
// update.test.mjs.)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { signRelease } from '../../scripts/release.mjs';
import { QUIB_BIN, SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';
import { installBuild } from './lib/install.mjs';

const ENDPOINT_PATH = '/dl/quib-companion/updater/latest.json';
const RELEASE_PATH = '/dl/quib-companion/0.1.1/quib-companion';
const KEY = path.join(path.dirname(QUIB_BIN), 'update-key', 'update.key');
// The periodic check runs 20 s after the start.
const CASE = { timeout: 180_000 };

let session;
let installed; // the installed executable
let installedBytes;

/** Takes every write bit off the files and folders below `folder`, the folder included. */
function makeReadOnly(folder) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const file = path.join(folder, entry.name);
    if (entry.isDirectory()) makeReadOnly(file);
    else fs.chmodSync(file, fs.statSync(file).mode & 0o555);
  }
  fs.chmodSync(folder, 0o555);
}

before(async () => {
  session = await startSession({ name: 'update-installed', windowManager: true, watcher: true });
  const prefix = path.join(session.dir, 'system');
  fs.mkdirSync(prefix);
  const restoreManifest = await installBuild(QUIB_BIN, prefix);
  restoreManifest();
  makeReadOnly(prefix);
  installed = path.join(prefix, 'bin', 'quib-companion');
  installedBytes = fs.readFileSync(installed);

  // A signed release that would install if it were ever downloaded.
  const file = path.join(session.dir, 'quib-companion');
  fs.copyFileSync(QUIB_BIN, file);
  const doc = signRelease({ exe: file, version: '0.1.1', url: `${session.site.origin}${RELEASE_PATH}`, key: KEY });
  session.site.putFile(ENDPOINT_PATH, JSON.stringify(doc));
  session.site.putFile(RELEASE_PATH, fs.readFileSync(file));
}, { timeout: 600_000 });

after(() => session?.close());

const updateLabel = async (app) => (await app.trayMenu()).find((e) => /update/i.test(e.label))?.label;

test('an installed copy the user cannot write tells of 0.1.1 and leads to the download page', CASE, async (t) => {
  const app = await session.launch(t, { bin: installed, fileModesBind: true, settings: { locale: 'en' }, urlHandler: true });
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  const view = await app.invoke('get_settings');
  assert.deepEqual([view.platform, view.selfUpdate], ['linux', false]);

  const notice = await waitFor(() => app.notifications().find((n) => n.summary === 'Update available'), {
    timeout: 90_000,
    message: 'the periodic check to announce 0.1.1',
  });
  assert.equal(notice.body, 'Version 0.1.1 is available.');

  // The tray's item for the found update opens the settings window.
  await waitFor(async () => (await updateLabel(app)) === 'Update to 0.1.1…', { message: 'the tray to offer 0.1.1' });
  assert.equal((await app.window('panel')).visible, false);
  await app.trayChoose('Update to 0.1.1…');
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to open' });

  const faces = await app.eval('panel', `
    const banner = document.querySelector('.banner');
    return {
      banner: banner && [banner.querySelector('span').textContent, banner.querySelector('button').id,
        banner.querySelector('button').textContent],
      updates: [...document.querySelectorAll('#sec-update button')].map((b) => b.id),
      hint: document.querySelector('#version-hint')?.textContent,
    };`);
  assert.deepEqual(faces, {
    banner: ['Version 0.1.1 is available.', 'ctl-download', 'Open the download page'],
    updates: ['ctl-downloadPage'],
    hint: 'The Linux version does not update itself. Reinstall new versions from the download page.',
  });
  await app.screenshot('update-installed-banner', 'panel');

  await app.clickElement('panel', 'ctl-download');
  await waitFor(() => app.openedUrls().length > 0, { message: 'the download page to be opened' });
  assert.deepEqual(app.openedUrls().map((entry) => entry.args), [[`${session.site.origin}/en/companion/download/`]]);

  // An installation asked for all the same is refused before any download.
  await assert.rejects(app.invoke('install_update', {}, { timeout: 30_000 }));
  assert.deepEqual(app.notifications().map((n) => [n.summary, n.body]), [['Update available', 'Version 0.1.1 is available.']]);
  assert.deepEqual(app.siteRequests().filter((r) => r.path.startsWith('/dl/')).map((r) => r.path).filter((p) => p !== ENDPOINT_PATH), []);
  assert.ok(fs.readFileSync(installed).equals(installedBytes), 'the installed program changed');
  const cache = path.join(app.home, 'cache', 'app.quib.companion', 'updates');
  assert.deepEqual(fs.existsSync(cache) ? fs.readdirSync(cache) : [], []);
  assert.ok(app.running);
});
