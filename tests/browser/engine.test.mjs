// The settings page's engine in a real browser (Debian's chromium through
// playwright-core), wired to the browser exactly as the page wires it, the
// host bridge included, with the stand-in for the host glue (fake-host.mjs): real fetch with its cache modes, real Web Storage
// across page loads, real timers for the debounced write.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fakeHost, settingsView } from './fake-host.mjs';
import { launchChromium } from './serve.mjs';

const root = path.resolve(import.meta.dirname, '../..');
const MINUTE = 60_000;

let server;
let browser;
let origin;
/** Requests the site saw: {path, accept, cacheControl}. */
let requests = [];
let planBody = '';
/** How the site answers the plan: 'ok', 'stall' (half a body, then silence) or 'endless'. */
let planMode = 'ok';
/** Bytes of the endless body the site got out before the page let go. */
let endlessSent = 0;
/** Answers left hanging, ended after the tests. */
const open = new Set();

/** Half a plan, then nothing more: the request stays open. */
function stall(response) {
  open.add(response);
  response.writeHead(200, { 'content-type': 'application/json' });
  response.write('{"v":1,"servers":');
}

/** A body without end, written as fast as the page takes it, until the page lets go. */
function endless(response) {
  endlessSent = 0;
  response.writeHead(200, { 'content-type': 'application/json' });
  const piece = Buffer.alloc(65_536, 0x20);
  const more = () => {
    while (!response.destroyed && response.write(piece)) endlessSent += piece.length;
  };
  response.on('drain', more);
  more();
}

/** A plan with one update on the "kr" server, `inMs` from now, at lead 0. */
function planAhead(inMs) {
  const at = Date.now() + inMs;
  return JSON.stringify({
    v: 1,
    servers: { kr: { tz: 0, reset: { hour: 0, weekday: 0 }, once: [{ t: 'update', at, id: 'u1', what: 'Patch' }], href: { en: '/' } } },
    copy: { en: { 'srv.kr': 'KR', 'update.title': 'Update', 'update.now': 'out now' } },
  });
}

function serve(request, response) {
  const url = new URL(request.url, 'http://localhost');
  if (url.pathname.startsWith('/alerts/')) {
    requests.push({ path: url.pathname, accept: request.headers.accept, cacheControl: request.headers['cache-control'] });
  }
  // The site lets both documents be cached for a while: only the plan's
  // no-store request mode keeps the browser's HTTP cache from answering.
  const cacheable = { 'content-type': 'application/json', 'cache-control': 'max-age=600' };
  if (url.pathname === '/alerts/plan.json' && planMode === 'stall') return stall(response);
  if (url.pathname === '/alerts/plan.json' && planMode === 'endless') return endless(response);
  if (url.pathname === '/alerts/plan.json') return response.writeHead(200, cacheable).end(planBody);
  if (url.pathname === '/alerts/digest.en.json') return response.writeHead(200, cacheable).end('{"lang":"en","items":[]}');
  if (url.pathname === '/') {
    return response.writeHead(200, { 'content-type': 'text/html' }).end('<!doctype html><title>engine</title>');
  }
  if (!url.pathname.startsWith('/src/')) return response.writeHead(404).end();
  readFile(path.join(root, 'panel', url.pathname)).then(
    (body) => response.writeHead(200, { 'content-type': 'text/javascript' }).end(body),
    () => response.writeHead(404).end(),
  );
}

before(async () => {
  // A server of its own: the test sets the caching headers and watches the requests.
  server = http.createServer(serve);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium();
});

after(async () => {
  for (const response of open) response.destroy();
  await browser?.close();
  server?.close();
});

/**
 * Opens a page and starts the engine in it on the browser's real parts and
 * the host bridge, over the host stand-in that records its calls
 * (`window.__calls`, each with `t`). With `timeScale`, every engine timer runs
 * that many times sooner.
 */
async function startEngine(context, timeScale = 1) {
  const page = await context.newPage();
  // Only the plan's update entry gives a note, whatever the time of day.
  await page.addInitScript(fakeHost, settingsView({
    settings: { locale: 'en', alertPrefs: { v: 1, t: { daily: -1, weekly: -1 } } }, shortcuts: [],
  }));
  await page.goto(`${origin}/`);
  await page.evaluate(async ([siteOrigin, scale]) => {
    const { createEngine } = await import('/src/engine.js');
    const { browserDeps } = await import('/src/browser-deps.js');
    const { invoke, listen } = await import('/src/bridge.js');
    const deps = browserDeps(window, { invoke, listen }, siteOrigin);
    deps.setTimeout = (fn, ms) => window.setTimeout(fn, ms / scale);
    window.engine = createEngine(deps);
    await window.engine.start();
  }, [origin, timeScale]);
  return page;
}

const callsOf = (page, cmd) => page.evaluate((name) => window.__calls.filter((c) => c.cmd === name), cmd);

test('the plan comes from the site past every HTTP cache, the digest through it, and both are kept', async () => {
  requests = [];
  planBody = planAhead(MINUTE);
  const context = await browser.newContext();
  const page = await startEngine(context);

  const [scheduled] = await callsOf(page, 'schedule_notes');
  assert.deepEqual(scheduled.args.notes.map((n) => [n.title, n.body]), [['KR · Update', 'Patch — out now']]);
  assert.equal(await page.evaluate(() => window.engine.planStatus), 'ok');
  assert.deepEqual(requests.map((r) => [r.path, r.accept]), [
    ['/alerts/plan.json', 'application/json'],
    ['/alerts/digest.en.json', 'application/json'],
  ]);
  const kept = await page.evaluate(() => ({
    plan: JSON.parse(localStorage.getItem('companion.plan')),
    digest: JSON.parse(localStorage.getItem('companion.digest.en')),
  }));
  assert.deepEqual(kept.plan.plan, JSON.parse(planBody));
  assert.ok(Math.abs(kept.plan.at - Date.now()) < MINUTE, `stored at ${kept.plan.at}`);
  assert.deepEqual(kept.digest.d, { lang: 'en', items: [] });

  // Forced, the plan is asked for again although the site allowed caching;
  // the digest, with its storage entry gone, comes from the HTTP cache.
  await page.evaluate(async () => {
    localStorage.removeItem('companion.digest.en');
    await window.engine.recompute(true);
  });
  assert.deepEqual(requests.map((r) => r.path), ['/alerts/plan.json', '/alerts/digest.en.json', '/alerts/plan.json']);
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('companion.digest.en')).d.lang), 'en');

  // A new page in the same browser profile finds the plan fresh in storage.
  requests = [];
  const again = await startEngine(context);
  assert.deepEqual(requests, []);
  assert.equal((await callsOf(again, 'schedule_notes')).length, 1);
  await context.close();
});

test('debounced settings changes reach the host once, 120 ms after the last, on real timers', async () => {
  planBody = planAhead(MINUTE);
  const context = await browser.newContext();
  const page = await startEngine(context);
  const last = await page.evaluate(async () => {
    let lastChange = 0;
    for (const opacity of [0.5, 0.6, 0.7, 0.8]) {
      window.engine.changeSettings({ opacity }, { debounce: true, render: false });
      lastChange = performance.now();
      await new Promise((resolve) => setTimeout(resolve, 30));
    }
    return lastChange;
  });
  await page.waitForFunction(() => window.__calls.some((c) => c.cmd === 'set_settings'));
  // A direct change marks the end: a second debounced write would have come before it.
  await page.evaluate(() => window.engine.changeSettings({ alwaysOnTop: false }));
  const writes = await callsOf(page, 'set_settings');
  assert.deepEqual(writes.map((w) => [w.args.settings.opacity, w.args.settings.alwaysOnTop]), [[0.8, true], [0.8, false]]);
  assert.ok(writes[0].t - last >= 119, `written ${writes[0].t - last} ms after the last change`);
  await context.close();
});

for (const mode of ['stall', 'endless']) {
  test(`a plan answer that ${mode === 'stall' ? 'stops half way' : 'never ends'} is given up, and the next trigger loads again`, async () => {
    planMode = mode;
    planBody = planAhead(MINUTE);
    const context = await browser.newContext();
    // The 20 s request deadline becomes 200 ms.
    const page = await startEngine(context, 100);
    assert.equal(await page.evaluate(() => window.engine.planStatus), 'error');
    assert.deepEqual(await callsOf(page, 'schedule_notes'), []);
    if (mode === 'endless') assert.ok(endlessSent < 8 * 1_048_576, `the site got ${endlessSent} bytes out`);

    // The trigger, or the early retry if it comes first.
    planMode = 'ok';
    await page.evaluate(() => window.engine.recompute());
    await page.waitForFunction(() => window.engine.planStatus === 'ok' && window.__calls.some((c) => c.cmd === 'schedule_notes'));
    await context.close();
  });
}
