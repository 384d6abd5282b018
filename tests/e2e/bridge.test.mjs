// The page bridge of the real program: the settings page reaches the host's
// commands and events, its content policy holds (no inline script, no fetch
// to another origin), the companion page reaches nothing, and command errors
// come back to the page. Every case starts with a fresh configuration folder.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { CERT_DIR, SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 90_000 };

let session;
before(async () => {
  // openbox: the companion window is closed with Alt+F4 in one case.
  session = await startSession({ name: 'bridge', windowManager: true });
});
after(() => session?.close());

/** Launches a first run and waits for the settings page to have loaded. */
async function launchFirstRun(t, options = {}) {
  const app = await session.launch(t, options);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  return app;
}

/**
 * An https server on another loopback port, with the demo site's trusted
 * certificate, so that only the content policy can keep a fetch from it.
 */
async function startOtherOrigin() {
  const requests = [];
  const server = https.createServer(
    {
      cert: fs.readFileSync(path.join(CERT_DIR, 'cert.pem')),
      key: fs.readFileSync(path.join(CERT_DIR, 'key.pem')),
    },
    (req, res) => {
      requests.push({ method: req.method, url: req.url });
      res.writeHead(200, { 'Access-Control-Allow-Origin': '*', 'Content-Type': 'application/json' });
      res.end('{"v":1}');
    },
  );
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return {
    origin: `https://127.0.0.1:${server.address().port}`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

/**
 * Script for a page: dispatches "quib:invoke" for each call the way the
 * settings page does, then collects every "quib:reply" for `waitMs`.
 */
function invokeAndCollect(calls, waitMs) {
  return `const replies = [];
document.addEventListener('quib:reply', (event) => replies.push(String(event.detail)));
${JSON.stringify(calls)}.forEach(([cmd, args], i) => {
  const detail = JSON.stringify({ id: 700000 + i, cmd, args });
  document.dispatchEvent(new CustomEvent('quib:invoke', { detail }));
});
await new Promise((resolve) => setTimeout(resolve, ${waitMs}));
return replies;`;
}

test('the settings page gets the settings view and hears "companion://settings"', CASE, async (t) => {
  const app = await launchFirstRun(t);

  const view = await app.invoke('get_settings');
  assert.deepEqual(Object.keys(view).sort(), [
    'autostart',
    'clickThrough',
    'platform',
    'selfUpdate',
    'settings',
    'shortcuts',
    'update',
    'version',
  ]);
  assert.equal(view.version, '0.1.0');
  assert.equal(view.clickThrough, false);
  assert.equal(view.settings.locale ?? null, null, 'a first run has no locale');

  await app.eval(
    'panel',
    `window.seenEvents = [];
document.addEventListener('quib:event', (event) => window.seenEvents.push(JSON.parse(event.detail)));`,
  );
  const changed = await app.invoke('set_settings', { settings: { ...view.settings, clickThrough: true } });
  assert.equal(changed.clickThrough, true);

  const events = await waitFor(
    async () => {
      const seen = await app.eval('panel', 'return window.seenEvents');
      return seen.some((e) => e.event === 'companion://settings') && seen;
    },
    { message: 'a "companion://settings" event in the settings page' },
  );
  const settingsEvents = events.filter((e) => e.event === 'companion://settings');
  assert.equal(settingsEvents.length, 1, JSON.stringify(events));
  assert.equal(settingsEvents[0].payload.clickThrough, true);
  assert.equal(settingsEvents[0].payload.settings.clickThrough, true);
  assert.equal(settingsEvents[0].payload.version, '0.1.0');
});

test('an inline script added to the settings page does not run', CASE, async (t) => {
  const app = await launchFirstRun(t);
  const outcome = await app.eval(
    'panel',
    `const violations = [];
document.addEventListener('securitypolicyviolation', (event) => violations.push(event.violatedDirective));
const script = document.createElement('script');
script.textContent = 'window.inlineScriptRan = true;';
document.head.append(script);
await waitForViolation();
return { ran: window.inlineScriptRan === true, violations };

function waitForViolation() {
  return new Promise((resolve) => {
    const started = Date.now();
    (function poll() {
      if (violations.length || Date.now() - started > 3000) resolve();
      else setTimeout(poll, 20);
    })();
  });
}`,
  );
  assert.equal(outcome.ran, false, 'the inline script ran');
  assert.ok(
    outcome.violations.some((d) => d.startsWith('script-src')),
    `no script-src violation reported: ${JSON.stringify(outcome.violations)}`,
  );
});

test('the settings page fetches from the site origin and from no other origin', CASE, async (t) => {
  const other = await startOtherOrigin();
  t.after(() => other.close());
  const app = await launchFirstRun(t);

  const fetchScript = (url) => `const violations = [];
document.addEventListener('securitypolicyviolation', (event) =>
  violations.push({ directive: event.violatedDirective, blocked: event.blockedURI }));
try {
  const response = await fetch(${JSON.stringify(url)}, { cache: 'no-store' });
  return { status: response.status, body: await response.json(), violations };
} catch (error) {
  // The violation event is queued as a task; let it arrive.
  await new Promise((resolve) => setTimeout(resolve, 50));
  return { error: String(error), violations };
}`;
  const site = await app.eval('panel', fetchScript(`${session.site.origin}/alerts/plan.json`));
  assert.equal(site.status, 200, JSON.stringify(site));
  assert.equal(site.body.v, 1);
  const request = await app.waitForRequest((r) => r.path === '/alerts/plan.json', { message: 'the plan request' });
  assert.equal(request.headers.origin, 'quib://localhost');

  const blocked = await app.eval('panel', fetchScript(`${other.origin}/alerts/plan.json`));
  assert.ok(blocked.error, `the fetch to ${other.origin} succeeded: ${JSON.stringify(blocked)}`);
  assert.ok(
    blocked.violations.some((v) => v.directive.startsWith('connect-src') && v.blocked.startsWith(other.origin)),
    `the content policy did not block it: ${JSON.stringify(blocked)}`,
  );
  // Polled, not slept: a request that got through would show up in this time.
  await assert.rejects(
    waitFor(() => other.requests.length > 0, { timeout: 1_000, message: 'a request to the other origin' }),
  );
  assert.deepEqual(other.requests, [], 'the other origin was contacted');
});

test('the companion page reaches no host command', CASE, async (t) => {
  const app = await session.launch(t, { settings: { locale: 'en' } });
  const companion = `${session.site.origin}/en/companion/?app=desktop`;
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window' });
  await app.waitForPage('companion', companion);
  const settingsBefore = fs.readFileSync(app.settingsFile, 'utf8');

  assert.equal(await app.eval('companion', 'return typeof window.webkit'), 'undefined');
  const replies = await app.eval(
    'companion',
    invokeAndCollect(
      [
        ['test_notification', { title: 'from the companion page', body: 'x' }],
        ['set_settings', { settings: { locale: 'ja' } }],
        ['hint_locale', { locale: 'ja' }],
        ['get_settings', {}],
      ],
      1_000,
    ),
  );
  assert.deepEqual(replies, [], 'the companion page got replies');

  // The same kind of call from the settings page marks the end: a
  // notification asked for by the companion page would have come first.
  await app.invoke('test_notification', { title: 'from the settings page', body: 'x' });
  await waitFor(() => app.notifications().some((n) => n.summary === 'from the settings page'), {
    message: 'the settings page notification',
  });
  // (Only this test's own: the settings page schedules the demo plan's alerts meanwhile.)
  assert.deepEqual(
    app.notifications().map((n) => n.summary).filter((summary) => summary.startsWith('from the ')),
    ['from the settings page'],
  );
  assert.equal(fs.readFileSync(app.settingsFile, 'utf8'), settingsBefore, 'the settings file changed');
  assert.equal((await app.window('companion')).url, companion);

  // Hidden, the companion window cannot bring itself back either.
  await app.closeWindow('companion');
  assert.deepEqual(await app.eval('companion', invokeAndCollect([['show_companion_window', {}]], 1_000)), []);
  assert.equal((await app.window('companion')).visible, false, 'the companion page showed its window');
  await app.invoke('show_companion_window');
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the settings page to show the window' });
});

test('command errors reach the settings page', CASE, async (t) => {
  const app = await launchFirstRun(t, { urlHandler: true });
  const cases = [
    { cmd: 'no_such_command', args: {}, error: /^unknown command: no_such_command$/ },
    { cmd: 'open_external', args: { url: 'http://example.org/' }, error: /^https only$/ },
    { cmd: 'open_external', args: { url: 'not a url' }, error: /relative URL without a base/ },
    // Argument errors name the command and the argument.
    { cmd: 'open_external', args: {}, error: [/\bopen_external\b/, /\burl\b/] },
    { cmd: 'hint_locale', args: { locale: 5 }, error: [/\bhint_locale\b/, /\blocale\b/] },
  ];
  for (const { cmd, args, error } of cases) {
    await t.test(`${cmd} ${JSON.stringify(args)}`, async () => {
      await assert.rejects(app.invoke(cmd, args), (e) => {
        for (const pattern of [error].flat()) assert.match(e.message, pattern);
        return true;
      });
    });
  }
  // The refused URLs never reached the desktop's handler; an accepted one
  // does, in its normalized form.
  assert.equal(await app.invoke('open_external', { url: 'HTTPS://Example.invalid/a b?q=1' }), null);
  await waitFor(() => app.openedUrls().length > 0, { message: 'the URL handler to be started' });
  assert.deepEqual(
    app.openedUrls().map((entry) => entry.args),
    [['https://example.invalid/a%20b?q=1']],
  );
});

/**
 * Script for the settings page: dispatches one "quib:invoke" whose detail
 * is `build` evaluated in the page (raw text, which JSON.stringify could not
 * make), and returns the reply carrying `id`, or "no reply" after `waitMs`.
 */
function invokeRaw(id, build, waitMs = 5000) {
  return `const detail = ${build};
return await new Promise((resolve) => {
  const timer = setTimeout(() => resolve('no reply'), ${waitMs});
  document.addEventListener('quib:reply', (event) => {
    let reply;
    try { reply = JSON.parse(event.detail); } catch { return; }
    if (reply.id !== ${id}) return;
    clearTimeout(timer);
    resolve(reply);
  });
  document.dispatchEvent(new CustomEvent('quib:invoke', { detail }));
});`;
}

test('a message the glue cannot read is answered with an error', CASE, async (t) => {
  const app = await launchFirstRun(t);
  const messages = [
    ['a NaN literal', 41, `'{"id": 41, "cmd": "get_settings", "args": {"a": NaN}}'`],
    ['text after the message', 42, `'{"id": 42, "cmd": "get_settings", "args": {}} and more'`],
    ['a string id', 43, `'{"id": "43", "cmd": "get_settings", "args": {'`],
  ];
  for (const [name, id, build] of messages) {
    await t.test(name, async () => {
      const wantedId = name === 'a string id' ? '43' : id;
      const reply = await app.eval('panel', invokeRaw(JSON.stringify(wantedId), build));
      assert.notEqual(reply, 'no reply', 'the caller was left waiting');
      assert.equal(reply.ok, false);
      assert.match(reply.error, /^invalid bridge message/);
    });
  }
});

test('set_settings takes no record the settings file could not hold', CASE, async (t) => {
  const app = await launchFirstRun(t);
  const nested = (levels) =>
    `'{"id": ID, "cmd": "set_settings", "args": {"settings": {"notify": false, "alertPrefs": ' +
    '{"a": '.repeat(${levels}) + '1' + '}'.repeat(${levels}) + '}}}'`;
  const cases = [
    ['alertPrefs nested 129 levels', 51, nested(129), /nested too deeply/],
    // Would overflow the stack where the value is copied.
    ['alertPrefs nested 100000 levels', 52, nested(100000), /nested too deeply/],
    [
      'a repeated key in settings',
      53,
      `'{"id": ID, "cmd": "set_settings", "args": {"settings": {"notify": false, "notify": true}}}'`,
      /repeated key "notify"/,
    ],
  ];
  for (const [name, id, build, error] of cases) {
    await t.test(name, async () => {
      const reply = await app.eval('panel', invokeRaw(id, build.replace('ID', String(id))));
      assert.notEqual(reply, 'no reply');
      assert.equal(reply.ok, false);
      assert.match(reply.error, error);
      assert.ok(app.running, 'the program ended');
      assert.ok(!fs.existsSync(app.settingsFile), 'a refused record was saved');
    });
  }
  // The bridge still answers.
  assert.equal((await app.invoke('get_settings')).settings.notify, true);
});
