// The two windows of the real program: which links the companion window
// keeps and which it hands to the desktop's default handler, new-window
// requests, closing a window, and the chosen opacity across page loads.
// Every case starts with a fresh configuration folder.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { MAILTO_ODD_HREF, QUERY_HREF } from '../../scripts/lib/demo-pages.mjs';
import { SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 90_000 };

let session;
before(async () => {
  // openbox closes windows with Alt+F4; xcompmgr makes the translucency show.
  session = await startSession({ name: 'windows', windowManager: true, compositor: true });
});
after(() => session?.close());

const companionUrl = (pagePath) => `${session.site.origin}${pagePath}?app=desktop`;

/** Waits until the companion window shows the page at `url`, fully loaded. */
async function companionShows(app, url) {
  await app.waitForWindow('companion', (w) => w.visible && w.url === url, {
    message: `the companion window at ${url}`,
  });
  await app.waitForPage('companion', url);
}

/** Launches with a stored locale and the recording URL handler; waits for the English companion page. */
async function launchEnglish(t, settings = {}) {
  const app = await session.launch(t, { settings: { locale: 'en', ...settings }, urlHandler: true });
  await companionShows(app, companionUrl('/en/companion/'));
  return app;
}

/** Waits for the handler to have been started once more than `before` times; returns the new starts' arguments. */
async function nextOpened(app, before) {
  await waitFor(() => app.openedUrls().length > before, { message: 'the URL handler to be started' });
  return app.openedUrls().slice(before).map((entry) => entry.args);
}

/** The program's visible X windows (openbox's frames hold them), to see that no window was added. */
async function visibleWindows() {
  const out = await session.xdotool('search', '--onlyvisible', '--name', '.');
  return out.split('\n').filter(Boolean).sort();
}

test('links to other pages, foreign sites and mail open in the browser; the window stays', CASE, async (t) => {
  const app = await launchEnglish(t);
  const home = companionUrl('/en/companion/');
  const site = session.site.origin;
  const cases = [
    { id: 'link-news', url: `${site}/news/`, sitePath: '/news/' },
    { id: 'link-query', url: new URL(QUERY_HREF, home).href, sitePath: '/news/' },
    { id: 'link-foreign', url: 'https://example.invalid/' },
    { id: 'link-http', url: home.replace('https:', 'http:') },
    { id: 'link-cdn-bare', url: `${site}/cdn-cgi`, sitePath: '/cdn-cgi' },
    { id: 'link-mailto', url: 'mailto:support@example.invalid' },
    { id: 'link-mailto-odd', url: new URL(MAILTO_ODD_HREF).href },
  ];
  for (const { id, url, sitePath } of cases) {
    await t.test(id, async () => {
      const before = app.openedUrls().length;
      await app.clickElement('companion', id);
      // The whole URL, as one argument: a shell or a split would show here.
      assert.deepEqual(await nextOpened(app, before), [[url]]);
      assert.equal((await app.window('companion')).url, home, 'the companion window left its page');
      if (sitePath) {
        assert.deepEqual(
          app.siteRequests().filter((r) => r.path === sitePath),
          [],
          'the window loaded the page it handed to the browser',
        );
      }
    });
  }

  await t.test('a new-window link opens in the browser and no window appears', async () => {
    const windowsBefore = await visibleWindows();
    const before = app.openedUrls().length;
    await app.clickElement('companion', 'link-blank');
    assert.deepEqual(await nextOpened(app, before), [['https://example.invalid/blank']]);
    assert.deepEqual(await app.windows(), ['companion', 'panel']);
    assert.deepEqual(await visibleWindows(), windowsBefore, 'an X window was added or removed');
    assert.equal((await app.window('companion')).url, home);
  });

  await t.test('file: and tel: links do nothing', async () => {
    const before = app.openedUrls().length;
    await app.clickElement('companion', 'link-file');
    await app.clickElement('companion', 'link-tel');
    // A link that does open marks the end: anything started for the two
    // clicks before it would be recorded first.
    await app.clickElement('companion', 'link-news');
    assert.deepEqual(await nextOpened(app, before), [[`${site}/news/`]]);
    const state = await app.window('companion');
    assert.equal(state.url, home);
    assert.ok(state.visible);
    assert.deepEqual(await app.windows(), ['companion', 'panel']);
  });
  await app.screenshot('windows-companion-links', 'companion');
});

test('service pages and other locales load in the window and keep the chosen opacity', CASE, async (t) => {
  const app = await launchEnglish(t, { opacity: 0.5 });
  const opacity = () =>
    app.eval('companion', 'return Number(document.documentElement.style.opacity) || null');
  await waitFor(async () => (await opacity()) === 0.5, { message: 'opacity 0.5 on the first page' });
  await app.screenshot('windows-companion-en-opacity', 'companion');

  const cdn = `${session.site.origin}/cdn-cgi/trace`;
  await app.clickElement('companion', 'link-cdn');
  await companionShows(app, cdn);
  await app.waitForRequest((r) => r.path === '/cdn-cgi/trace', { message: 'the service page request' });
  await waitFor(async () => (await opacity()) === 0.5, { message: 'opacity 0.5 on the service page' });

  // Back to the companion page the way a page script would go; the policy lets it load.
  await app.eval('companion', `setTimeout(() => location.assign(${JSON.stringify(companionUrl('/en/companion/'))}));`);
  await companionShows(app, companionUrl('/en/companion/'));

  const requestsBefore = app.siteRequests().length;
  await app.clickElement('companion', 'link-locale');
  // English links to the next locale in the demo site's cycle: Traditional Chinese.
  const next = companionUrl('/companion/');
  await companionShows(app, next);
  const request = await app.waitForRequest((r) => r.path === '/companion/', { message: 'the zh-TW companion page' });
  assert.equal(request.query, 'app=desktop');
  assert.ok(app.siteRequests().length > requestsBefore);
  assert.equal(await app.eval('companion', "return document.querySelector('h1').textContent"), 'Companion — zh-TW');
  await waitFor(async () => (await opacity()) === 0.5, { message: 'opacity 0.5 after the navigation' });
  assert.equal(await app.eval('companion', 'return getComputedStyle(document.documentElement).opacity'), '0.5');
  assert.deepEqual(app.openedUrls(), [], 'a page that loads in the window also went to the browser');
  await app.screenshot('windows-companion-zh-TW-opacity', 'companion');
});

test('closing either window hides it and the program keeps running', CASE, async (t) => {
  const app = await session.launch(t);
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window on a first run' });
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  await app.screenshot('windows-settings', 'panel');

  // Choosing a language opens the companion window.
  await app.invoke('set_settings', { settings: { locale: 'en' } });
  await companionShows(app, companionUrl('/en/companion/'));

  for (const label of ['panel', 'companion']) {
    await app.closeWindow(label);
    assert.ok(app.running, `closing "${label}" ended the program`);
  }
  // Both still exist, hidden, and the program still answers.
  assert.deepEqual(await app.windows(), ['companion', 'panel']);
  for (const label of ['panel', 'companion']) {
    const state = await app.window(label);
    assert.deepEqual([state.exists, state.visible], [true, false], label);
  }
  assert.equal(await app.eval('companion', 'return location.pathname'), '/en/companion/');
  assert.ok(app.running);
});
