// The settings page over the real engine (panel/src/main.js bundled as the
// program bundles it) in Debian's chromium, with the stand-in for the host glue
// (fake-host.mjs) and the alert plan served beside the page: the first-run pick leads to the
// sections and a schedule, the slider's writes are debounced, a refused
// quiet-hours choice writes nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { build } from 'esbuild';
import { fakeHost, settingsView } from './fake-host.mjs';
import { launchChromium, servePage } from './serve.mjs';
import { assertDebounced, slideDown } from './slider.mjs';

const root = path.resolve(import.meta.dirname, '../..');
let server;
let origin;
let browser;
let bundle = '';

before(async () => {
  const files = {
    '/index.html': 'panel/index.html', '/panel.css': 'panel/panel.css', '/icon.png': 'panel/icon.png',
    '/alerts/plan.json': 'panel/fixtures/plan.json', '/alerts/digest.en.json': 'panel/fixtures/digest.en.json',
  };
  ({ server, origin } = await servePage(async (name) => {
    if (name === '/panel.js') return bundle;
    return files[name] ? readFile(path.join(root, files[name])) : null;
  }));
  // The page fetches the plan from the site origin: here, the page's own server.
  const result = await build({
    entryPoints: [path.join(root, 'panel/src/main.js')], bundle: true, format: 'esm', target: 'safari16',
    write: false, logLevel: 'warning', define: { QUIB_SITE_ORIGIN: JSON.stringify(origin) },
  });
  bundle = result.outputFiles[0].contents;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage() {
  const context = await browser.newContext({ viewport: { width: 440, height: 680 }, locale: 'ja-JP', timezoneId: 'Asia/Tokyo' });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(fakeHost, settingsView());
  await page.goto(`${origin}/index.html`);
  page.errors = errors;
  return { page, close: () => context.close() };
}

/** The host commands since the last look, by name. */
async function hostCalls(page, cmd) {
  return page.evaluate((cmd) => window.__calls.splice(0).filter((c) => !cmd || c.cmd === cmd), cmd);
}

test('first run: the pick, then the sections and a schedule', async () => {
  const { page, close } = await openPage();
  await page.locator('#pick-ja.suggested').waitFor();
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ja');
  await page.locator('#pick-en').click();
  await page.locator('#ctl-type-boss').waitFor();
  await page.waitForFunction(() => window.__calls.some((c) => c.cmd === 'schedule_notes' && c.args.notes.length > 0));
  const calls = await hostCalls(page);
  assert.deepEqual(calls.filter((c) => c.cmd === 'set_settings').map((c) => c.args.settings.locale), ['en']);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  const scheduled = calls.filter((c) => c.cmd === 'schedule_notes').at(-1).args.notes;
  // Coming up shows the first notes of the schedule.
  assert.deepEqual(await page.locator('.upcoming li span').allTextContents(),
    scheduled.slice(0, 4).map((note) => note.title));
  assert.deepEqual(page.errors, []);
  await close();
});

test('the slider: one write 120 ms after the last movement; a refused quiet hour writes nothing', async () => {
  const { page, close } = await openPage();
  await page.locator('#pick-en').click();
  await page.locator('#ctl-quiet').waitFor();
  await page.locator('#ctl-opacity').focus();
  await hostCalls(page);
  const moves = await slideDown(page);
  assert.equal(await page.locator('.readout').textContent(), '50%');
  await page.waitForFunction(() => window.__calls.some((c) => c.cmd === 'set_settings' && c.args.settings.opacity === 0.5));
  const writes = await hostCalls(page, 'set_settings');
  assertDebounced(moves, writes.map((c) => ({ t: c.t, opacity: c.args.settings.opacity })));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'ctl-opacity');

  await page.locator('#ctl-quiet').click();
  await page.locator('#ctl-quietFrom').waitFor();
  await page.waitForFunction(() => window.__calls.some((c) => c.cmd === 'schedule_notes'));
  assert.deepEqual((await hostCalls(page, 'set_settings')).map((c) => c.args.settings.alertPrefs.q), [[0, 8]]);
  await page.locator('#ctl-quietFrom').selectOption('8');
  assert.equal(await page.locator('#ctl-quietFrom').inputValue(), '0');
  assert.deepEqual(await hostCalls(page, 'set_settings'), []);
  assert.deepEqual(page.errors, []);
  await close();
});
