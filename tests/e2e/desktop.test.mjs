// The program on a desktop with a window manager, a compositor and a tray
// host: the tray menu and its labels, the global shortcuts, click-through
// (a click must reach the window below), settings changes as the user sees
// them, a comma-decimal locale, and the page shown when the companion page
// cannot load. Every case starts with a fresh configuration folder.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, test } from 'node:test';

import { invokeScript } from './lib/control-client.mjs';
import { runChecked } from './lib/processes.mjs';
import { SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 120_000 };

let session;
before(async () => {
  session = await startSession({ name: 'desktop', windowManager: true, compositor: true, watcher: true });
});
after(() => session?.close());

const LABELS = {
  en: ['Show / hide window', 'Always on top', 'Click-through', 'Settings…', 'Open website', 'Check for updates', 'Quit'],
  ja: ['表示／非表示', '常に手前に表示', 'クリック透過', '設定…', 'サイトを開く', 'アップデートを確認', '終了'],
  ko: ['창 보이기/숨기기', '항상 위에 표시', '클릭 통과', '설정…', '웹사이트 열기', '업데이트 확인', '종료'],
};

const companionUrl = (pagePath) => `${session.site.origin}${pagePath}?app=desktop`;

/** The tray menu's labelled entries (no separators). */
async function menuEntries(app) {
  return (await app.trayMenu()).filter((entry) => entry.type !== 'separator');
}

async function waitForLabels(app, locale) {
  await waitFor(async () => JSON.stringify((await menuEntries(app)).map((e) => e.label)) === JSON.stringify(LABELS[locale]), {
    message: `the tray labels in ${locale}`,
  });
}

/** The check mark of the entry at `index` (1: top, 2: click). */
async function checked(app, index) {
  return (await menuEntries(app))[index].toggleState === 1;
}

/** Starts counting "companion://settings" events in the settings page. */
function countSettingsEvents(app) {
  return app.eval(
    'panel',
    `window.__settingsEvents = [];
document.addEventListener('quib:event', (event) => {
  const { event: name, payload } = JSON.parse(event.detail);
  if (name === 'companion://settings') window.__settingsEvents.push(payload);
});`,
  );
}
const settingsEvents = (app) => app.eval('panel', 'return window.__settingsEvents');

async function netWmState(app, label) {
  return runChecked('xprop', ['-id', await app.xid(label), '_NET_WM_STATE'], { env: session.env });
}

async function launchWith(t, settings, options = {}) {
  const app = await session.launch(t, { settings, ...options });
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window to be shown' });
  await app.waitForPage('companion', companionUrl(`/${settings.locale === 'zh-TW' ? '' : `${settings.locale}/`}companion/`));
  // The settings window starts on an empty document and loads its page a
  // moment later, at times after the companion page: a call made before
  // that runs in the empty document, which the page then replaces.
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  return app;
}

test('tray: left click toggles, labels follow the locale, check marks follow every change', CASE, async (t) => {
  const app = await session.launch(t, { urlHandler: true });
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  await waitForLabels(app, 'en');
  await app.invoke('hint_locale', { locale: 'ja' });
  await waitForLabels(app, 'ja');
  // On a first run the left click brings up the settings window.
  await app.closeWindow('panel');
  await app.trayActivate();
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window after a tray click' });

  await countSettingsEvents(app);
  await app.invoke('set_settings', { settings: { locale: 'ko', alwaysOnTop: false } });
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window' });
  await waitForLabels(app, 'ko');
  assert.equal(await checked(app, 1), false, 'top is checked after set_settings turned it off');
  assert.doesNotMatch(await netWmState(app, 'companion'), /_NET_WM_STATE_ABOVE/);

  await t.test('left click hides and shows the companion window', async () => {
    await app.trayActivate();
    await app.waitForWindow('companion', (w) => !w.visible, { message: 'hidden by a tray click' });
    await app.trayActivate();
    await app.waitForWindow('companion', (w) => w.visible, { message: 'shown by a tray click' });
  });

  await t.test('"top" keeps the window above, rewrites the file and sends one settings event', async () => {
    await app.trayChoose(LABELS.ko[1]);
    await waitFor(() => checked(app, 1), { message: 'the top check mark' });
    await waitFor(async () => /_NET_WM_STATE_ABOVE/.test(await netWmState(app, 'companion')), {
      message: '_NET_WM_STATE_ABOVE on the companion window',
    });
    await waitFor(() => JSON.parse(fs.readFileSync(app.settingsFile, 'utf8')).alwaysOnTop === true, {
      message: 'the settings file to say alwaysOnTop',
    });
    const events = await waitFor(async () => (await settingsEvents(app)).length > 0 && settingsEvents(app), {
      message: 'a settings event',
    });
    assert.equal(events.length, 1);
    assert.equal(events[0].settings.alwaysOnTop, true);
  });

  await t.test('Ctrl+Shift+L checks "click" and notifies in Korean; again unchecks without a notice', async () => {
    await session.key('ctrl+shift+l');
    await waitFor(() => checked(app, 2), { message: 'the click check mark' });
    const notice = await waitFor(() => app.notifications().find((n) => n.summary === '클릭 통과가 켜졌습니다'), {
      message: 'the click-through notice in ko',
    });
    assert.equal(notice.body, 'Ctrl+Shift+L를 누르면 다시 창을 클릭할 수 있습니다.');
    await session.key('ctrl+shift+l');
    await waitFor(async () => !(await checked(app, 2)), { message: 'the click check mark to go' });
    assert.equal(app.notifications().length, 1, 'turning click-through off notified');
  });

  await t.test('"site" opens the home page of the locale; "settings" shows the settings window', async () => {
    await app.trayChoose(LABELS.ko[4]);
    await waitFor(() => app.openedUrls().length === 1, { message: 'the browser to be opened' });
    assert.deepEqual(app.openedUrls()[0].args, [`${session.site.origin}/ko/`]);
    await app.closeWindow('panel');
    await app.trayChoose(LABELS.ko[3]);
    await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window' });
  });
});

test('hotkeys: Ctrl+Shift+M toggles; click-through lets clicks reach the window below, also after a hide', CASE, async (t) => {
  const app = await launchWith(t, { locale: 'en' });
  const shown = await app.window('companion');
  // The "game": a window right below the companion window, larger than it.
  const target = await session.startClickTarget({ x: shown.x - 40, y: shown.y - 40, width: shown.width + 80, height: shown.height + 80 });
  t.after(() => target.stop());
  await app.activate('companion');
  // No --sync: the pointer is already there from the second click on.
  const clickAt = (x, y) => session.xdotool('mousemove', String(Math.round(x)), String(Math.round(y)), 'click', '1');
  const clickCompanion = async () => {
    const now = await app.window('companion');
    await clickAt(now.x + now.width / 2, now.y + now.height / 2);
  };
  const clicksBelow = () => target.clicks().length;

  await clickCompanion();
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(clicksBelow(), 0, 'a click on the companion window reached the window below');

  await session.key('ctrl+shift+m');
  await app.waitForWindow('companion', (w) => !w.visible, { message: 'Ctrl+Shift+M to hide the window' });
  await session.key('ctrl+shift+m');
  await app.waitForWindow('companion', (w) => w.visible, { message: 'Ctrl+Shift+M to show the window' });

  await session.key('ctrl+shift+l');
  await app.waitForWindow('companion', (w) => w.ignoreCursor, { message: 'click-through on' });
  await waitFor(() => app.notifications().find((n) => n.summary === 'Click-through is on'), { message: 'the notice in en' });
  await clickCompanion();
  await waitFor(() => clicksBelow() === 1, { message: 'the click to reach the window below' });

  // Hidden and shown again: openbox builds a new frame for the window.
  for (const round of [1, 2]) {
    await session.key('ctrl+shift+m');
    await app.waitForWindow('companion', (w) => !w.visible, { message: 'hidden' });
    await session.key('ctrl+shift+m');
    await app.waitForWindow('companion', (w) => w.visible, { message: 'shown again' });
    await clickCompanion();
    await waitFor(() => clicksBelow() === 1 + round, { message: `click ${round} after a hide to reach the window below` });
  }

  // Turned on while hidden.
  await session.key('ctrl+shift+l');
  await app.waitForWindow('companion', (w) => !w.ignoreCursor, { message: 'click-through off' });
  await session.key('ctrl+shift+m');
  await app.waitForWindow('companion', (w) => !w.visible, { message: 'hidden' });
  await session.key('ctrl+shift+l');
  await session.key('ctrl+shift+m');
  await app.waitForWindow('companion', (w) => w.visible && w.ignoreCursor, { message: 'shown, click-through' });
  const before = clicksBelow();
  await clickCompanion();
  await waitFor(() => clicksBelow() === before + 1, { message: 'a click after turning it on while hidden' });
  await session.screenshot('desktop-click-through');
});

test('another program holding Ctrl+Shift+M: "toggle" is not ok, Ctrl+Shift+L works, nothing on stderr', CASE, async (t) => {
  const holder = await session.holdKeys('<Control><Shift>M');
  t.after(() => holder.stop());
  const app = await launchWith(t, { locale: 'en' });
  const view = await app.invoke('get_settings');
  assert.deepEqual(view.shortcuts, [
    { id: 'toggle', keys: 'Ctrl+Shift+M', ok: false },
    { id: 'clickThrough', keys: 'Ctrl+Shift+L', ok: true },
  ]);
  await session.key('ctrl+shift+l');
  await app.waitForWindow('companion', (w) => w.ignoreCursor, { message: 'Ctrl+Shift+L to work' });
  assert.doesNotMatch(app.output, /Binding|WARNING/, 'the hotkey library wrote to the error stream');
});

test('command replies keep the documented field order', CASE, async (t) => {
  const app = await session.launch(t);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  const keys = await app.eval(
    'panel',
    `const call = async () => { ${invokeScript('get_settings')} };
const reply = await call();
const view = reply.value;
return { view: Object.keys(view), settings: Object.keys(view.settings), shortcut: Object.keys(view.shortcuts[0]) };`,
  );
  assert.deepEqual(keys, {
    view: ['settings', 'clickThrough', 'version', 'platform', 'shortcuts', 'update', 'selfUpdate', 'autostart'],
    settings: ['locale', 'alwaysOnTop', 'opacity', 'clickThrough', 'notify', 'alertPrefs'],
    shortcut: ['id', 'keys', 'ok'],
  });
});

test('two first-locale set_settings at once both succeed', CASE, async (t) => {
  const app = await session.launch(t);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  const replies = await app.eval(
    'panel',
    `const call = async (locale) => { ${invokeScript('set_settings', { settings: { locale: '__L__' } }).replaceAll('__L__', '" + locale + "')} };
return await Promise.all([call('ja'), call('ja')]);`,
  );
  for (const reply of replies) assert.equal(reply.ok, true, reply.error);
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window' });
  assert.deepEqual([...(await app.windows())].sort(), ['companion', 'panel']);
});

test('under a comma-decimal locale the opacity and the settings file keep their decimal point', CASE, async (t) => {
  const app = await launchWith(t, { locale: 'en', opacity: 0.4 }, { env: { LANG: 'de_DE.UTF-8', LC_ALL: 'de_DE.UTF-8' } });
  await waitFor(async () => (await app.eval('companion', 'return document.documentElement.style.opacity')) === '0.4', {
    message: 'the page opacity 0.4',
  });
  await app.invoke('set_settings', { settings: { locale: 'en', opacity: 0.55 } });
  await waitFor(async () => (await app.eval('companion', 'return document.documentElement.style.opacity')) === '0.55', {
    message: 'the page opacity 0.55',
  });
  assert.match(fs.readFileSync(app.settingsFile, 'utf8'), /"opacity": 0\.55,/);
  await app.screenshot('desktop-opacity-de_DE', 'companion');
});

test('a companion page that cannot load shows a readable page with Retry and comes back with the network', CASE, async (t) => {
  await session.stopSite();
  t.after(() => (session.site.child.running ? null : session.startSite()));
  const app = await session.launch(t, { settings: { locale: 'ja' } });
  const url = companionUrl('/ja/companion/');
  const page = await waitFor(
    async () =>
      app.eval('companion', `const retry = document.getElementById('retry');
return retry && { title: document.getElementById('title').textContent, message: document.getElementById('message').textContent,
  retry: retry.textContent, href: retry.href, lang: document.documentElement.lang,
  background: getComputedStyle(document.documentElement).backgroundColor, location: location.href };`),
    { message: 'the built-in error page' },
  );
  assert.deepEqual(page, {
    title: 'コンパニオンページを読み込めません',
    message: `${new URL(session.site.origin).host} から応答がありません。`,
    retry: '再試行',
    href: url,
    lang: 'ja',
    background: 'rgb(30, 33, 39)',
    location: url,
  });
  await app.screenshot('desktop-error-page-ja', 'companion');

  await t.test('the network coming back loads the page', async () => {
    await session.startSite();
    await app.networkBack();
    await waitFor(async () => (await app.eval('companion', "return document.querySelector('h1')?.textContent")) === 'Companion — ja', {
      message: 'the companion page after the network came back',
    });
  });

  await t.test('Retry loads the page again', async () => {
    // The window's own retries are seconds apart; Retry comes first.
    await session.stopSite();
    await app.invoke('set_settings', { settings: { locale: 'en' } });
    const enUrl = companionUrl('/en/companion/');
    await waitFor(async () => (await app.eval('companion', "return document.getElementById('retry')?.textContent")) === 'Retry', {
      message: 'the error page in English',
    });
    await session.startSite();
    await app.clickElement('companion', 'retry');
    await waitFor(async () => (await app.eval('companion', "return document.querySelector('h1')?.textContent")) === 'Companion — en', {
      message: 'the companion page after Retry',
    });
    assert.equal((await app.window('companion')).url, enUrl);
  });
});

test('the error page tries again by itself, less and less often, and the page comes back with the site', CASE, async (t) => {
  t.after(() => (session.site.child.running ? null : session.startSite()));
  const app = await launchWith(t, { locale: 'en' });
  await session.stopSite();
  // A language change loads the Japanese page, which now fails.
  await app.invoke('set_settings', { settings: { locale: 'ja' } });
  const errorPage = () => app.eval('companion', "return document.getElementById('retry') !== null && (window.__tries ??= Date.now())");
  const firstShown = await waitFor(errorPage, { message: 'the built-in error page' });

  // With the site still down the page is tried again and the error page
  // drawn anew (a new document: the mark set above is gone).
  const secondShown = await waitFor(async () => {
    const mark = await errorPage().catch(() => null);
    return mark && mark !== firstShown ? mark : null;
  }, { timeout: 30_000, message: 'a retry while the site is down' });
  assert.ok(secondShown - firstShown >= 4_000, `the first retry came after ${secondShown - firstShown} ms`);

  // The site comes back; nobody clicks Retry and the network never changed.
  await session.startSite();
  await waitFor(async () => (await app.eval('companion', "return document.querySelector('h1')?.textContent")) === 'Companion — ja', {
    timeout: 60_000,
    message: 'the companion page after the site came back',
  });
  assert.equal((await app.window('companion')).url, companionUrl('/ja/companion/'));
  await app.screenshot('desktop-error-page-recovered', 'companion');
});
