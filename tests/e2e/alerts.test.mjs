// Alerts from end to end in the real program: the settings page fetches a
// plan made relative to the present time and the notification server shows
// its note once, worded by the plan; a restart within 30 minutes works from
// the stored plan; a first run hints the browser's locale; the host's
// "companion://recompute" makes the page send its notes again; notifications
// turned off with the page's switch leave the host's queue empty; a change of
// language does not bring back a note already shown. Every case starts with a
// fresh configuration folder.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startSession, waitFor } from './harness.mjs';
import { runChecked } from './lib/processes.mjs';

const CASE = { timeout: 120_000 };
// The notifier wakes once a second; more allows for a busy machine.
const ON_TIME_MS = 3_000;
const PLAN_PATH = '/alerts/plan.json';

let session;
before(async () => {
  // The watcher: the tray's labels show the locale the host speaks, and Quit ends a run.
  session = await startSession({ name: 'alerts', watcher: true });
});
after(() => session?.close());

const TITLE = 'Eldmere KR · Patch notes';

/**
 * A plan whose only note is a one-off update on the "kr" server (the server
 * of the locale "en") at `at`, announced at lead 0.
 */
function planFor(at) {
  return {
    v: 1,
    servers: {
      kr: {
        tz: 0,
        reset: { hour: 0, weekday: 0 },
        once: [{ t: 'update', at, id: 'e2e', what: 'Winter patch' }],
        href: { en: 'https://127.0.0.1/' },
      },
    },
    copy: {
      en: { 'srv.kr': 'Eldmere KR', 'zone.kr': 'UTC', 'update.title': 'Patch notes', 'update.now': 'live at {time} {zone}' },
    },
  };
}

/** The body of that note: the update's name, then its lead-0 text filled with the time in UTC. */
function bodyFor(at) {
  const hhmm = new Date(at).toISOString().slice(11, 16);
  return `Winter patch — live at ${hhmm} UTC`;
}

/** A whole second `ms` from now. */
const secondsAhead = (ms) => Math.ceil((Date.now() + ms) / 1000) * 1000;

// Daily and weekly alerts follow the plan's reset at any time of day; off,
// only the update gives a note.
const SETTINGS = { locale: 'en', alertPrefs: { v: 1, t: { daily: -1, weekly: -1 } } };

const planRequests = (app) => app.siteRequests().filter((r) => r.path === PLAN_PATH);

/** Waits for the notification with the note's title; returns it. */
function noteShown(app, at) {
  return waitFor(() => app.notifications().find((n) => n.summary === TITLE), {
    timeout: Math.max(0, at - Date.now()) + 10_000,
    message: `the notification "${TITLE}"`,
  });
}

/**
 * Records, in the settings page, every host command the page calls from now
 * on with its answer; `calls(cmd)` returns them.
 */
async function watchBridge(app) {
  await app.eval(
    'panel',
    `window.__bridgeCalls = [];
const sent = new Map();
document.addEventListener('quib:invoke', (event) => {
  const message = JSON.parse(event.detail);
  sent.set(message.id, message);
});
document.addEventListener('quib:reply', (event) => {
  const reply = JSON.parse(event.detail);
  const call = sent.get(reply.id);
  if (call) window.__bridgeCalls.push({ cmd: call.cmd, args: call.args, reply });
});`,
  );
  return {
    calls: async (cmd) => (await app.eval('panel', 'return window.__bridgeCalls')).filter((c) => c.cmd === cmd),
  };
}

test('a plan entry a minute ahead arrives once, worded by the plan', CASE, async (t) => {
  const at = secondsAhead(40_000);
  session.site.putFile(PLAN_PATH, JSON.stringify(planFor(at)));
  const app = await session.launch(t, { settings: SETTINGS });

  const request = await app.waitForRequest((r) => r.path === PLAN_PATH, { message: 'the plan request' });
  assert.equal(request.headers.accept, 'application/json');
  const shown = await noteShown(app, at);
  assert.equal(shown.body, bodyFor(at));
  assert.ok(shown.t >= at - 50, `shown ${at - shown.t} ms early`);
  assert.ok(shown.t <= at + ON_TIME_MS, `shown ${shown.t - at} ms late`);

  // The next recomputation sends the note again (it is less than 5 minutes
  // old); the host has it as fired and keeps nothing.
  const bridge = await watchBridge(app);
  await app.emit('companion://recompute');
  const resent = await waitFor(async () => (await bridge.calls('schedule_notes'))[0], {
    message: 'the page to send its notes again',
  });
  assert.deepEqual(resent.args.notes.map((n) => [n.fireAt, n.title, n.body]), [[at, TITLE, bodyFor(at)]]);
  assert.deepEqual(resent.reply, { id: resent.reply.id, ok: true, value: 0 });
  await app.invoke('test_notification', { title: 'the end', body: 'x' });
  await waitFor(() => app.notifications().some((n) => n.summary === 'the end'), { message: 'the last notification' });
  assert.deepEqual(app.notifications().map((n) => n.summary), [TITLE, 'the end']);
});

test('a restart within 30 minutes works from the stored plan without asking the site', CASE, async (t) => {
  const at = secondsAhead(45_000);
  session.site.putFile(PLAN_PATH, JSON.stringify(planFor(at)));
  const first = await session.launch(t, { settings: SETTINGS });
  await first.waitForRequest((r) => r.path === PLAN_PATH, { message: 'the plan request' });
  await waitFor(() => first.eval('panel', "return localStorage.getItem('companion.plan') !== null"), {
    message: 'the plan to be stored',
  });
  await first.trayChoose('Quit');
  assert.deepEqual(await first.waitExit(), { code: 0, signal: null });

  // Had the second run asked, it would have found no plan at all.
  await session.site.respond(PLAN_PATH, { status: 503, body: 'down' });
  const second = await session.launch(t, { reuseHomeOf: first });
  const shown = await noteShown(second, at);
  assert.equal(shown.body, bodyFor(at));
  assert.deepEqual(planRequests(second), []);
});

test('a first run hints the browser\'s locale to the host', CASE, async (t) => {
  // WebKit takes the page's languages from the process's locale, which must
  // exist: built into a folder of this run's own, read through LOCPATH.
  const locales = path.join(session.dir, 'locales');
  fs.mkdirSync(locales, { recursive: true });
  try {
    // A few seconds on an idle machine.
    await runChecked('localedef', ['-i', 'ja_JP', '-f', 'UTF-8', path.join(locales, 'ja_JP.UTF-8')], { timeout: 60_000 });
  } catch (error) {
    t.skip(`no Japanese locale to run with: ${error.message}`);
    return;
  }
  const app = await session.launch(t, { env: { LOCPATH: locales, LANG: 'ja_JP.UTF-8' } });
  assert.deepEqual(await app.eval('panel', 'return navigator.languages.slice(0, 1)'), ['ja-JP']);
  // The tray speaks the hinted locale; without the hint it would say "Quit".
  await waitFor(async () => (await app.trayMenu()).some((entry) => entry.label === '終了'), {
    message: 'the tray to speak Japanese',
  });
  assert.equal((await app.invoke('get_settings')).settings.locale ?? null, null, 'the hint chose a locale');
  assert.deepEqual(planRequests(app), [], 'a first run fetched the plan');
});

test('"companion://recompute" sends the notes; the page\'s switch turns notifications off and empties the host\'s queue', CASE, async (t) => {
  const at = secondsAhead(10 * 60_000);
  session.site.putFile(PLAN_PATH, JSON.stringify(planFor(at)));
  const app = await session.launch(t, { settings: SETTINGS });
  await app.waitForRequest((r) => r.path === PLAN_PATH, { message: 'the plan request' });
  const bridge = await watchBridge(app);

  await app.emit('companion://recompute');
  const scheduled = await waitFor(async () => (await bridge.calls('schedule_notes'))[0], { message: 'a recomputation' });
  assert.deepEqual(scheduled.args.notes.map((n) => n.title), [TITLE]);
  assert.equal(scheduled.reply.value, 1, 'the host did not queue the note');

  // The settings window, as the user opens it: the note is listed as coming up.
  await app.trayChoose('Settings…');
  await app.waitForWindow('panel', (w) => w.visible, { message: 'the settings window to be shown' });
  await waitFor(() => app.eval('panel', `return document.getElementById('sec-notify')?.textContent.includes(${JSON.stringify(TITLE)})`), {
    message: 'the coming-up list to show the note',
  });
  await app.screenshot('alerts-coming-up', 'panel');

  await app.clickElement('panel', 'ctl-notify');
  const written = await waitFor(async () => (await bridge.calls('set_settings'))[0], { message: 'the settings write' });
  assert.equal(written.args.settings.notify, false);
  assert.equal(written.reply.value.settings.notify, false);
  const cleared = await waitFor(async () => (await bridge.calls('schedule_notes'))[1], { message: 'the recomputation after the write' });
  assert.deepEqual(cleared.args.notes, []);
  assert.equal(cleared.reply.value, 0, 'the host still holds notes');
  assert.equal(JSON.parse(fs.readFileSync(app.settingsFile, 'utf8')).notify, false);
  assert.equal(planRequests(app).length, 1, 'the plan was fetched again with notifications off');
  await app.screenshot('alerts-notify-off', 'panel');
});

test('a change of language does not show again a note already shown', CASE, async (t) => {
  // The same update on both servers: "en" plans for "kr", "ja" for "jp", so
  // after the change the note comes back under another key unless the page
  // leaves the past alone.
  const at = secondsAhead(30_000);
  const plan = planFor(at);
  plan.servers.jp = { ...plan.servers.kr, tz: 540 };
  plan.copy.ja = { 'srv.jp': 'Eldmere JP', 'zone.jp': 'JST', 'update.title': 'パッチノート', 'update.now': '{time} {zone} 公開' };
  session.site.putFile(PLAN_PATH, JSON.stringify(plan));
  const app = await session.launch(t, { settings: SETTINGS });
  await noteShown(app, at);

  const bridge = await watchBridge(app);
  const changedAt = Date.now();
  await app.eval('panel', `const list = document.getElementById('ctl-locale');
list.value = 'ja';
list.dispatchEvent(new Event('change', { bubbles: true }));`);
  const written = await waitFor(async () => (await bridge.calls('set_settings'))[0], { message: 'the settings write' });
  assert.equal(written.args.settings.locale, 'ja');
  const scheduled = await waitFor(async () => (await bridge.calls('schedule_notes'))[0], { message: 'the recomputation after the write' });
  assert.deepEqual(scheduled.args.notes.filter((n) => n.fireAt < changedAt), [], 'notes from before the change were sent again');
  assert.equal(scheduled.reply.value, 0, 'the host holds a note');

  await app.invoke('test_notification', { title: 'the end', body: 'x' });
  await waitFor(() => app.notifications().some((n) => n.summary === 'the end'), { message: 'the last notification' });
  assert.deepEqual(app.notifications().map((n) => n.summary), [TITLE, 'the end']);
});
