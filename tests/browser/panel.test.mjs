// The settings page in a real browser (Debian's chromium through
// playwright-core): the bundled page loads under the program's content
// policy, talks to the stand-in for the host glue (fake-host.mjs), and the
// planner gives the same results in the browser as in node.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { fakeHost, settingsView } from './fake-host.mjs';
import { launchChromium, servePage } from './serve.mjs';
import * as planner from '../../panel/src/planner.js';

const root = path.resolve(import.meta.dirname, '../..');
const pageDir = process.env.QUIB_PANEL_DIR ?? path.join(root, 'build/panel');
let server;
let browser;
let origin;

// The page's own assets, plus the planner module and fixture for the
// comparison below.
function asset(pathname) {
  const file = pathname.startsWith('/src/') || pathname.startsWith('/fixtures/')
    ? path.join(root, 'panel', pathname) : path.join(pageDir, pathname);
  return readFile(file);
}

before(async () => {
  ({ server, origin } = await servePage(asset));
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('the bundled page loads under its content policy and asks the host for the settings', async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('response', (response) => {
    // The browser asks for a favicon by itself; the program's page has none.
    if (response.status() >= 400 && !response.url().endsWith('/favicon.ico')) errors.push(response.url());
  });
  await page.addInitScript(fakeHost, settingsView());
  await page.goto(`${origin}/index.html`);
  // A first run: the page hints the browser's locale and, without a locale, clears the schedule.
  await page.waitForFunction(() => window.__calls.some((c) => c.cmd === 'schedule_notes'));
  assert.equal(await page.title(), 'Quib Companion');
  assert.deepEqual(await page.evaluate(() => window.__calls.map((c) => c.cmd)), ['get_settings', 'hint_locale', 'schedule_notes']);
  assert.deepEqual(errors, []);
  await mkdir(path.join(root, 'test-output/browser'), { recursive: true });
  await page.screenshot({ path: path.join(root, 'test-output/browser/panel.png') });
  await page.close();
});

test('an inline script does not run on the page', async () => {
  const page = await browser.newPage();
  await page.addInitScript(fakeHost, settingsView());
  await page.goto(`${origin}/index.html`);
  const ran = await page.evaluate(() => new Promise((resolve) => {
    const script = document.createElement('script');
    script.textContent = 'window.__inline = true';
    document.body.append(script);
    setTimeout(() => resolve(window.__inline === true), 50);
  }));
  assert.equal(ran, false);
  await page.close();
});

test('the planner gives the same events and notes in the browser as in node', async () => {
  const plan = JSON.parse(await readFile(path.join(root, 'panel/fixtures/plan.json'), 'utf8'));
  const from = Date.UTC(2026, 11, 14, 0, 0);
  const to = from + 7 * planner.DAY;
  const inNode = {};
  for (const server of planner.SERVERS) {
    const prefs = planner.defaultPrefs(server, 'en', 540);
    inNode[server] = planner.wantedBetween(plan, prefs, from, to).map((due) => planner.noteFor(plan, due, 'ja'));
  }
  const page = await browser.newPage();
  await page.goto(`${origin}/index.html`);
  const inBrowser = await page.evaluate(async ({ from, to }) => {
    const planner = await import('/src/planner.js');
    const plan = await (await fetch('/fixtures/plan.json')).json();
    const out = {};
    for (const server of planner.SERVERS) {
      const prefs = planner.defaultPrefs(server, 'en', 540);
      out[server] = planner.wantedBetween(plan, prefs, from, to).map((due) => planner.noteFor(plan, due, 'ja'));
    }
    return out;
  }, { from, to });
  assert.ok(inNode.tw.length > 0);
  assert.deepEqual(inBrowser, inNode);
  await page.close();
});
