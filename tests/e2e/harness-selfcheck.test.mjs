// The test doubles behave as the end-to-end tests rely on: the demo site
// answers each path as the program expects and logs every request; the fake
// notification server records every Notify call. Needs no build.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { REPO } from './harness.mjs';
import { DemoSite } from './lib/demo-site-client.mjs';
import { startSessionBus } from './lib/desktop.mjs';
import { Child, runChecked, waitFor } from './lib/processes.mjs';

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quib-selfcheck-'));
after(() => fs.rmSync(dir, { recursive: true, force: true }));

describe('demo site', () => {
  let site;
  let ca;
  before(async () => {
    const certDir = path.join(dir, 'cert');
    await runChecked('bash', [path.join(REPO, 'scripts', 'make-cert.sh'), certDir]);
    ca = fs.readFileSync(path.join(certDir, 'cert.pem'));
    const fixtures = path.join(dir, 'fixtures');
    fs.mkdirSync(fixtures);
    fs.writeFileSync(path.join(fixtures, 'plan.json'), '{"v":1}');
    fs.writeFileSync(path.join(fixtures, 'digest.ja.json'), '{"lang":"ja","items":[]}');
    site = await DemoSite.start({ script: path.join(REPO, 'scripts', 'demo-site.mjs'), port: 0, certDir, dir, fixtures });
  });
  after(() => site?.stop());

  /** GET (or another method) over https, trusting the site's certificate. */
  function get(urlPath, { method = 'GET', headers = {} } = {}) {
    return new Promise((resolve, reject) => {
      const request = https.request(
        { host: '127.0.0.1', port: site.port, path: urlPath, method, headers, ca, timeout: 5_000 },
        (response) => {
          let body = '';
          response.on('data', (chunk) => (body += chunk));
          response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
        },
      );
      request.on('error', reject);
      request.end();
    });
  }

  const html = 'text/html; charset=utf-8';
  const cases = [
    { path: '/companion', status: 200, type: html, heading: 'Companion — zh-TW' },
    { path: '/companion/', status: 200, type: html, heading: 'Companion — zh-TW' },
    { path: '/ja/companion/?app=desktop', status: 200, type: html, heading: 'Companion — ja' },
    { path: '/ko/companion', status: 200, type: html, heading: 'Companion — ko' },
    { path: '/en/companion/', status: 200, type: html, heading: 'Companion — en' },
    { path: '/news/', status: 200, type: html, heading: 'News' },
    { path: '/', status: 200, type: html, heading: 'Home — zh-TW' },
    { path: '/ja/', status: 200, type: html, heading: 'Home — ja' },
    { path: '/cdn-cgi/trace', status: 200, type: 'text/plain; charset=utf-8' },
    { path: '/cdn-cgi/a/b', status: 200, type: 'text/plain; charset=utf-8' },
    { path: '/alerts/plan.json', status: 200, type: 'application/json', cors: true, body: '{"v":1}' },
    { path: '/alerts/digest.ja.json', status: 200, type: 'application/json', cors: true },
    { path: '/alerts/digest.ko.json', status: 404, cors: true },
    { path: '/dl/quib-companion/updater/latest.json', status: 204 },
    { path: '/ja/companion/x', status: 404 },
    { path: '/cdn-cgi', status: 404 },
  ];
  for (const expected of cases) {
    test(`answers ${expected.path} with ${expected.status}`, async () => {
      const response = await get(expected.path);
      assert.equal(response.status, expected.status);
      if (expected.type) assert.equal(response.headers['content-type'], expected.type);
      if (expected.cors) assert.equal(response.headers['access-control-allow-origin'], '*');
      if (expected.heading) assert.match(response.body, new RegExp(`<h1 id="heading">${expected.heading}</h1>`));
      if (expected.body) assert.equal(response.body, expected.body);
    });
  }

  test('the companion page holds one link of each kind', async () => {
    const { body } = await get('/ja/companion/');
    for (const link of [
      'href="/news/"',
      'href="https://example.invalid/"',
      'target="_blank"',
      'href="mailto:',
      'href="/cdn-cgi/trace"',
      'href="/ko/companion/?app=desktop"',
    ]) {
      assert.ok(body.includes(link), link);
    }
  });

  test('logs each request as one JSON line at once', async () => {
    const offset = site.offset();
    await get('/ja/companion/?app=desktop', { headers: { Origin: 'quib://localhost', Accept: 'text/html' } });
    await get('/alerts/plan.json', { method: 'OPTIONS', headers: { Origin: 'quib://localhost' } });
    const entries = site.requests(offset);
    assert.equal(entries.length, 2);
    assert.equal(typeof entries[0].t, 'number');
    assert.deepEqual(
      { ...entries[0], t: 0, headers: { ...entries[0].headers, 'user-agent': null } },
      {
        t: 0,
        method: 'GET',
        path: '/ja/companion/',
        query: 'app=desktop',
        headers: { origin: 'quib://localhost', accept: 'text/html', 'user-agent': null },
      },
    );
    assert.equal(entries[1].method, 'OPTIONS');
  });

  test('serves a release document from its root folder, a set answer over it, and resets', async () => {
    const endpoint = '/dl/quib-companion/updater/latest.json';
    site.putFile(endpoint, '{"version":"9.9.9"}');
    assert.deepEqual(await get(endpoint).then((r) => [r.status, r.body]), [200, '{"version":"9.9.9"}']);
    await site.respond(endpoint, { status: 500, body: 'down' });
    assert.deepEqual(await get(endpoint).then((r) => [r.status, r.body]), [500, 'down']);
    await site.reset();
    assert.equal((await get(endpoint)).status, 204);
  });

  test('ends with status 0 on SIGTERM', async () => {
    const status = await site.stop();
    assert.deepEqual(status, { code: 0, signal: null });
  });
});

test('the fake notification server records Notify calls', async (t) => {
  const busDir = fs.mkdtempSync(path.join(dir, 'bus-'));
  const bus = await startSessionBus(busDir);
  t.after(() => bus.child.stop());
  const env = { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address };
  const log = path.join(busDir, 'notifications.jsonl');
  const server = new Child('/usr/bin/python3', [path.join(REPO, 'tests', 'e2e', 'fake-notifications.py'), log], { env });
  t.after(() => server.stop());
  await server.waitForOutput(/^ready$/m);

  const call = (method, ...args) =>
    runChecked(
      'gdbus',
      ['call', '--session', '-d', 'org.freedesktop.Notifications', '-o', '/org/freedesktop/Notifications',
        '-m', `org.freedesktop.Notifications.${method}`, ...args],
      { env },
    );
  assert.match(await call('GetServerInformation'), /fake-notifications/);
  assert.equal((await call('Notify', 'Quib', '0', '', 'Title ✓', 'Body', '[]', '{"urgency": <byte 1>}', '5000')).trim(), '(uint32 1,)');
  const [entry] = await waitFor(() => {
    const lines = fs.existsSync(log) ? fs.readFileSync(log, 'utf8').trim().split('\n').filter(Boolean) : [];
    return lines.length ? lines.map((line) => JSON.parse(line)) : null;
  });
  assert.deepEqual({ ...entry, t: 0 }, {
    app_name: 'Quib',
    summary: 'Title ✓',
    body: 'Body',
    icon: '',
    actions: [],
    hints: ['urgency'],
    desktop_entry: null,
    id: 1,
    t: 0,
  });
});
