// Desktop notifications of the real program, as the session bus's
// notification server receives them: the test notification, scheduled notes
// firing once and on time, a bus without a notification server, and a
// malformed schedule. Every case starts with a fresh configuration folder.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { APP_ID, SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 90_000 };
// The notifier wakes once a second: a due note is shown within about a
// second of its time; more allows for a busy machine.
const ON_TIME_MS = 3_000;

let session;
let noPlans;
before(async () => {
  // No alert plan on the site: the settings page then schedules nothing of
  // its own that could replace the notes these tests schedule.
  noPlans = fs.mkdtempSync(path.join(os.tmpdir(), 'quib-e2e-no-plans-'));
  session = await startSession({ name: 'notifications', fixtures: noPlans });
});
after(async () => {
  await session?.close();
  fs.rmSync(noPlans, { recursive: true, force: true });
});

/** Starts with a stored locale (so the settings page plans nothing without a plan) and waits for its page. */
async function launch(t) {
  const app = await session.launch(t, { settings: { locale: 'en' } });
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  return app;
}

function note(title, inMs, fields = {}) {
  return { fireAt: Date.now() + inMs, title, body: `${title} body`, key: `key-${title}`, ...fields };
}

/** Waits for a notification with this title; returns it. */
function shown(app, title, timeout = 10_000) {
  return waitFor(() => app.notifications().find((n) => n.summary === title), {
    timeout,
    message: `the notification "${title}"`,
  });
}

const titles = (app) => app.notifications().map((n) => n.summary);

test('the test notification arrives once, with its texts, signed with the product name and the desktop entry', CASE, async (t) => {
  const app = await launch(t);
  assert.equal(await app.invoke('test_notification', { title: 'Hello ✓', body: 'Body' }), null);
  const hello = await shown(app, 'Hello ✓');
  t.diagnostic(`hints: ${JSON.stringify(hello.hints)}`);
  assert.deepEqual(
    { app: hello.app_name, entry: hello.desktop_entry, body: hello.body, icon: hello.icon, actions: hello.actions },
    { app: 'Quib Companion', entry: APP_ID, body: 'Body', icon: '', actions: [] },
  );
  for (const hint of ['image-data', 'image_data', 'image-path', 'icon_data', 'sound-file', 'sound-name']) {
    assert.ok(!hello.hints.includes(hint), `the notification carries "${hint}"`);
  }

  // Long texts are cut to 120 and 400 characters, counted as code points;
  // this second notification also marks the end: a repeat of the first
  // would have come before it.
  const title = '🐉'.repeat(121);
  const body = `${'é'.repeat(399)}🐉🐉`;
  await app.invoke('test_notification', { title, body });
  const long = await shown(app, '🐉'.repeat(120));
  assert.equal(long.body, `${'é'.repeat(399)}🐉`);
  assert.deepEqual(titles(app), ['Hello ✓', '🐉'.repeat(120)]);
});

test('a scheduled note arrives once, on time, also when the list is sent again', CASE, async (t) => {
  const app = await launch(t);
  const first = note('First', 2_000);
  assert.equal(await app.invoke('schedule_notes', { notes: [first] }), 1);
  const arrived = await shown(app, 'First', 2_000 + 5_000);
  assert.ok(arrived.t >= first.fireAt - 50, `shown ${first.fireAt - arrived.t} ms early`);
  assert.ok(arrived.t <= first.fireAt + ON_TIME_MS, `shown ${arrived.t - first.fireAt} ms late`);
  assert.equal(arrived.body, 'First body');

  // Sent again after it fired, the note is refused; the next note, due
  // shortly, marks the end: a repeat would have come before it.
  const next = note('Next', 1_500);
  assert.equal(await app.invoke('schedule_notes', { notes: [first, next] }), 1);
  await shown(app, 'Next', 1_500 + 5_000);
  assert.deepEqual(titles(app), ['First', 'Next']);
});

test('a malformed schedule fails whole and leaves the pending notes as they were', CASE, async (t) => {
  const app = await launch(t);
  const kept = note('Kept', 2_000);
  assert.equal(await app.invoke('schedule_notes', { notes: [kept] }), 1);

  const sooner = note('Sooner', 1_000);
  await assert.rejects(
    app.invoke('schedule_notes', { notes: [sooner, note('Fraction', 0, { fireAt: 1.5 })] }),
    /fireAt/,
  );
  // Had the list been taken, "Sooner" would have replaced "Kept" and come first.
  await shown(app, 'Kept', 2_000 + 5_000);
  assert.deepEqual(titles(app), ['Kept']);
});

test('without a notification server the program runs on and notes fire once one appears', CASE, async (t) => {
  await session.stopNotifications();
  t.after(() => session.startNotifications());
  const app = await launch(t);

  assert.equal(await app.invoke('test_notification', { title: 'Nobody listens', body: 'x' }), null);
  const lost = note('Lost', 1_000);
  assert.equal(await app.invoke('schedule_notes', { notes: [lost] }), 1);
  // Let the note fall due while the bus has no server.
  await waitFor(() => Date.now() > lost.fireAt + 1_500, { timeout: 5_000, message: 'the lost note to fall due' });
  assert.ok(app.running, 'the program ended');

  await session.startNotifications();
  const later = note('Later', 2_000);
  assert.equal(await app.invoke('schedule_notes', { notes: [later] }), 1);
  const arrived = await shown(app, 'Later', 2_000 + 5_000);
  const late = arrived.t - later.fireAt;
  assert.ok(late <= ON_TIME_MS, `shown ${late} ms late: the notifier was held up`);
  assert.deepEqual(titles(app), ['Later']);
  assert.equal(await app.invoke('test_notification', { title: 'Someone listens', body: 'x' }), null);
  await shown(app, 'Someone listens');
});

test('a body reaches a server that reads markup escaped, and any other server as written', CASE, async (t) => {
  const restartWith = async (capabilities) => {
    await session.stopNotifications();
    await session.startNotifications({ capabilities });
  };
  t.after(() => restartWith(undefined));
  const app = await launch(t);
  const body = 'Server check & <beta> test <a href="https://example.invalid/">click</a><img src=x>';
  const cases = [
    { name: 'body-markup', capabilities: ['body', 'body-markup', 'actions'],
      sent: 'Server check &amp; &lt;beta&gt; test &lt;a href="https://example.invalid/"&gt;click&lt;/a&gt;&lt;img src=x&gt;' },
    { name: 'plain', capabilities: ['body', 'actions'], sent: body },
  ];
  for (const { name, capabilities, sent } of cases) {
    await restartWith(capabilities);
    const title = `Markup ${name} <b>`;
    assert.equal(await app.invoke('test_notification', { title, body }), null);
    // The summary is plain text for every server: never escaped.
    assert.equal((await shown(app, title)).body, sent, name);
  }
});
