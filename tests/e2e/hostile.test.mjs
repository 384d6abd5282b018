// Hostile pages in the companion window (scripts/lib/hostile-pages.mjs):
// each misbehaves from its own script. Nothing is saved or removed in the
// user's folders, no print dialog opens, a script never opens the browser,
// and a window whose web process ends gets its page back. A click opens the
// browser at most once, the window never goes fullscreen, a dialog never
// waits where nobody can answer it, and a page past the memory limit is
// loaded again. Every case starts with a fresh home folder.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { HOSTILE_FILE_TEXT, HOSTILE_PREFIX } from '../../scripts/lib/hostile-pages.mjs';
import { SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 120_000 };
const PRECIOUS = 'a file the user keeps\n';

let session;
before(async () => {
  // openbox: a print dialog would map as a window of its own.
  session = await startSession({ name: 'hostile', windowManager: true });
});
after(() => session?.close());

const hostileUrl = (name) => `${session.site.origin}${HOSTILE_PREFIX}${name}`;
const companionUrl = () => `${session.site.origin}/en/companion/?app=desktop`;

/** A running program showing the English companion page, with the recording URL handler. */
async function launch(t) {
  const app = await session.launch(t, { settings: { locale: 'en' }, urlHandler: true });
  await app.waitForPage('companion', companionUrl());
  return app;
}

/** Loads a hostile page in the companion window and waits until its script has run every step. */
async function runHostile(app, name) {
  // Loading it through the control channel counts as the user's doing; what
  // the page's own script does next does not.
  await app.eval('companion', `location.href = ${JSON.stringify(hostileUrl(name))}; return true;`);
  await waitFor(
    async () => (await app.eval('companion', 'return document.title').catch(() => '')) === 'hostile: done',
    { timeout: 20_000, message: `the hostile page "${name}" to run its steps` },
  );
}

/** Every file below `dir` (links not followed), with its content. */
function filesBelow(dir) {
  const found = new Map();
  for (const entry of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    if (entry.isFile()) found.set(file, fs.readFileSync(file, 'utf8').slice(0, 200));
  }
  return found;
}

/** Files in the user's folders that a download could have written (the web engine's own data aside). */
function userFiles(app) {
  const ignored = ['data', 'cache', 'config', 'runtime', 'url-handler'].map((name) => path.join(app.home, name));
  return [...filesBelow(app.home)].filter(([file]) => !ignored.some((dir) => file.startsWith(dir + path.sep)));
}

/** The user's files where a download would land (the XDG download folder, or home without one). */
function keepFiles(app) {
  const kept = [path.join(app.home, 'notes.txt'), path.join(app.home, 'Downloads', 'notes.txt')];
  fs.mkdirSync(path.join(app.home, 'Downloads'), { recursive: true });
  for (const file of kept) fs.writeFileSync(file, PRECIOUS);
  return kept;
}

function assertNothingDownloaded(app, kept) {
  for (const file of kept) assert.equal(fs.readFileSync(file, 'utf8'), PRECIOUS, `${file} was replaced`);
  const written = userFiles(app).filter(([file, text]) => text === HOSTILE_FILE_TEXT || !kept.includes(file));
  const unexpected = written.filter(([file]) => !file.endsWith('.log') && !file.endsWith('control.sock'));
  assert.deepEqual(unexpected, [], 'a download wrote a file');
}

test('a page script downloads nothing and removes nothing', CASE, async (t) => {
  const app = await launch(t);
  const kept = keepFiles(app);
  await runHostile(app, 'download-script');
  await app.waitForRequest((r) => r.path === `${HOSTILE_PREFIX}notes.txt`, { message: 'the attachment request' });
  await app.waitForRequest((r) => r.path === `${HOSTILE_PREFIX}binary`, { message: 'the binary request' });
  // A download would be written within moments of its response.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assertNothingDownloaded(app, kept);
  assert.deepEqual(app.openedUrls(), [], 'a script opened the browser');
  assert.equal((await app.window('companion')).url, hostileUrl('download-script'));
});

test('a download the user clicks goes to the browser and is not saved', CASE, async (t) => {
  const app = await launch(t);
  const kept = keepFiles(app);
  await app.eval('companion', `location.href = ${JSON.stringify(hostileUrl('download-links'))}; return true;`);
  await app.waitForPage('companion', hostileUrl('download-links'));
  for (const [id, url] of [
    ['dl-attachment', hostileUrl('notes.txt')],
    ['dl-attribute', hostileUrl('binary')],
  ]) {
    await t.test(id, async () => {
      const before = app.openedUrls().length;
      await app.clickElement('companion', id);
      await waitFor(() => app.openedUrls().length > before, { message: 'the URL handler to be started' });
      assert.deepEqual(app.openedUrls().slice(before).map((entry) => entry.args), [[url]]);
    });
  }
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assertNothingDownloaded(app, kept);
});

test('window.print() from the page opens no dialog', CASE, async (t) => {
  const app = await launch(t);
  const visible = async () =>
    (await session.xdotool('search', '--onlyvisible', '--name', '.')).split('\n').filter(Boolean).sort();
  const before = await visible();
  await runHostile(app, 'print');
  // The dialog would map within moments.
  await new Promise((resolve) => setTimeout(resolve, 2000));
  assert.deepEqual(await visible(), before, 'a window appeared');
  assert.ok(app.running);
});

test('script navigations stay refused and never open the browser', CASE, async (t) => {
  const app = await launch(t);
  await runHostile(app, 'navigate-script');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.deepEqual(app.openedUrls(), []);
  assert.equal((await app.window('companion')).url, hostileUrl('navigate-script'));
  assert.deepEqual(app.siteRequests().filter((r) => r.path === '/news/'), []);
  assert.deepEqual(await app.windows(), ['companion', 'panel']);
});

/** Goes back to the companion page from one whose web process keeps ending, and waits for it. */
async function showCompanionAgain(app) {
  await waitFor(
    async () => {
      await app.eval('companion', `location.href = ${JSON.stringify(companionUrl())}; return true;`).catch(() => {});
      return (await app.eval('companion', 'return location.href').catch(() => '')) === companionUrl();
    },
    { timeout: 30_000, message: 'the companion page to be shown again' },
  );
  await app.waitForPage('companion', companionUrl());
}

/** Pids of the program's web processes. */
function webProcesses(app) {
  try {
    return execFileSync('pgrep', ['-P', String(app.child.pid), '-f', 'WebKitWebProcess'], { encoding: 'utf8' })
      .split('\n')
      .filter(Boolean)
      .map(Number);
  } catch {
    return [];
  }
}

test('both windows get their page back when their web processes are killed', CASE, async (t) => {
  const app = await launch(t);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  const killed = webProcesses(app);
  assert.ok(killed.length >= 2, `web processes: ${killed}`);
  const companionLoads = app.siteRequests().filter((r) => r.path === '/en/companion/').length;
  for (const pid of killed) process.kill(pid, 'SIGKILL');

  await app.waitForPage('companion', companionUrl());
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  assert.ok(app.siteRequests().filter((r) => r.path === '/en/companion/').length > companionLoads);
  assert.equal((await app.invoke('get_settings')).settings.locale, 'en');
});

test('a page that ends its web process at once is reloaded with growing pauses', CASE, async (t) => {
  const app = await launch(t);
  const loads = () => app.siteRequests().filter((r) => r.path === `${HOSTILE_PREFIX}file-redirect-script`).length;
  await app.eval('companion', `location.href = ${JSON.stringify(hostileUrl('file-redirect-script'))}; return true;`);
  await app.waitForRequest((r) => r.path === `${HOSTILE_PREFIX}file-redirect`, { message: 'the redirect' });
  // Reloads after 0, 1, 2 and 4 s: about five loads in eight seconds, not
  // a stream of them.
  await waitFor(() => loads() >= 2, { timeout: 10_000, message: 'the page to be reloaded' });
  await new Promise((resolve) => setTimeout(resolve, 8000));
  assert.ok(loads() <= 7, `${loads()} loads in about eight seconds`);

  // Once the page is left, the window works as before.
  await app.eval('companion', `location.href = ${JSON.stringify(companionUrl())}; return true;`).catch(() => {});
  await showCompanionAgain(app);
});

/** Loads a hostile page in the companion window, as a user's link would, and waits for it. */
async function showHostile(app, name) {
  await app.eval('companion', `location.href = ${JSON.stringify(hostileUrl(name))}; return true;`);
  await app.waitForPage('companion', hostileUrl(name));
}

test('one click opens the browser once, and a minute of clicks at most ten times', CASE, async (t) => {
  const app = await launch(t);
  await showHostile(app, 'open-flood');
  // One click: 50 window.open calls and 30 new-window link clicks.
  await app.clickElement('companion', 'flood');
  await waitFor(async () => (await app.eval('companion', 'return document.title')) === 'hostile: flooded', {
    message: 'the flood to have run',
  });
  // A link that does open marks the end: what the flood started would be
  // recorded before it.
  await app.clickElement('companion', 'end');
  const opened = () => app.openedUrls().map((entry) => entry.args[0]);
  await waitFor(() => opened().includes('https://example.invalid/end'), { message: 'the link out to open' });
  assert.deepEqual(opened().sort(), ['https://example.invalid/end', 'https://example.invalid/popup/0']);

  // Twelve more clicks on a new-window link: eight more opens fill the minute.
  const link = await app.eval(
    'companion',
    "const box = document.getElementById('blank').getBoundingClientRect(); return { x: box.left + 5, y: box.top + box.height / 2 };",
  );
  await app.click('companion', link.x, link.y);
  // The pointer stays on the link (a move to where it already is would fail).
  for (let i = 1; i < 12; i += 1) await session.xdotool('click', '1');
  await waitFor(() => opened().length >= 10, { message: 'ten opens' });
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.equal(opened().length, 10, opened().join(' '));
  assert.deepEqual(await app.windows(), ['companion', 'panel']);
});

test('the page cannot make the window fullscreen', CASE, async (t) => {
  const app = await launch(t);
  await showHostile(app, 'fullscreen');
  const before = await app.window('companion');
  await app.clickElement('companion', 'fullscreen');
  const answer = await waitFor(() => app.eval('companion', 'return window.fullscreenAnswer ?? null'), {
    message: 'the answer to the fullscreen request',
  });
  assert.match(answer, /^refused/);
  assert.equal(await app.eval('companion', 'return document.fullscreenElement === null || document.fullscreenElement === undefined'), true);
  const after = await app.window('companion');
  assert.deepEqual([after.width, after.height], [before.width, before.height]);
});

test('while clicks pass through, page dialogs are answered at once and the page runs on', CASE, async (t) => {
  const app = await launch(t);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  await app.invoke('set_settings', { settings: { locale: 'en', clickThrough: true } });
  await app.waitForWindow('companion', (w) => w.ignoreCursor, { message: 'click-through on' });
  // A dialog shown now could be neither clicked nor answered with Return.
  await runHostile(app, 'dialogs');
  assert.deepEqual(await app.eval('companion', 'return window.dialogAnswers'), ['alert', false, null]);

  // A page that asks before it is left does not hold up a new locale.
  await showHostile(app, 'leave-guard');
  // The page's leave question needs a user's earlier action on it.
  await app.eval('companion', 'document.body.click(); return true;');
  await app.invoke('set_settings', { settings: { locale: 'ja', clickThrough: true } });
  await app.waitForPage('companion', `${session.site.origin}/ja/companion/?app=desktop`);
});

test('a page past the memory limit has its web process ended and is loaded again', CASE, async (t) => {
  // Test builds take a lower limit and a shorter check, so the page passes it quickly and cheaply.
  const app = await session.launch(t, {
    settings: { locale: 'en' },
    urlHandler: true,
    env: { QUIB_E2E_COMPANION_MEMORY_MB: '300', QUIB_E2E_COMPANION_MEMORY_POLL_S: '2' },
  });
  await app.waitForPage('companion', companionUrl());
  const loads = () => app.siteRequests().filter((r) => r.path === `${HOSTILE_PREFIX}memory`).length;
  await app.eval('companion', `location.href = ${JSON.stringify(hostileUrl('memory'))}; return true;`);
  await waitFor(() => loads() >= 2, { timeout: 30_000, message: 'the page to be loaded again' });

  // Once the page is left, the window works as before.
  await showCompanionAgain(app);
});
