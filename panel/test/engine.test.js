// The settings page's engine with every outside part faked: the start
// sequence, recomputations and what they send to the host, settings writes
// and their debounce, and the host's events.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FETCH_DEADLINE_MS } from '../src/alert-feeds.js';
import {
  createEngine, RECOMPUTE_DEADLINE_MS, RECOMPUTE_EVERY_MS, RETRY_FIRST_MS, WRITE_DELAY_MS,
} from '../src/engine.js';
import { defaultPrefs, HOUR, MINUTE } from '../src/planner.js';
import { fakeFetch, fakeHost, fakeLog, fakeStorage, fakeTime, settingsView, settle } from './engine-fakes.js';

const ORIGIN = 'https://site.test';
const PLAN_URL = `${ORIGIN}/alerts/plan.json`;
// 15 December 2026, 09:00 UTC; the tests run with the computer's clock at UTC.
const T0 = Date.UTC(2026, 11, 15, 9, 0);

const update = (at, id) => ({ t: 'update', at, id, what: id });
const deadline = (at, id, list) => ({ t: 'deadline', at, id, what: id, list });

/**
 * A plan with one server, "kr", at UTC and its reset at midnight: its daily
 * and weekly alerts fall outside the morning windows these tests use, so
 * only the once entries give notes.
 */
function planOf(once = [], copy = {}) {
  return {
    v: 1,
    servers: { kr: { tz: 0, reset: { hour: 0, weekday: 0 }, once, href: { en: 'https://site.test/kr' } } },
    copy: {
      en: {
        'srv.kr': 'KR', 'update.title': 'Update', 'update.now': 'out now',
        'ending.item': '{what} ends {time}', 'more.lines': '+{n}', ...copy,
      },
    },
  };
}

/** The key of an update alert at lead 0. */
const updateKey = (at, id) => `kr:update:${at}:${id}@0`;

function setup({ settings, answers, routes = {}, entries, languages = ['en-US'], language, zone = 0 } = {}) {
  const time = fakeTime(T0);
  const trace = [];
  const host = fakeHost(settingsView(settings), answers, trace);
  const web = fakeFetch(routes);
  const storage = fakeStorage(entries);
  const log = fakeLog();
  const visibility = { visible: true, handlers: [] };
  const engine = createEngine({
    invoke: host.invoke,
    listen: host.listen,
    fetch: web.fetch,
    storage,
    now: time.now,
    setTimeout: time.setTimeout,
    clearTimeout: time.clearTimeout,
    setInterval: time.setInterval,
    isVisible: () => visibility.visible,
    onVisibilityChange: (handler) => visibility.handlers.push(handler),
    languages,
    language,
    zoneOffset: () => zone,
    origin: ORIGIN,
    log,
  });
  engine.setDrawing({
    drawPage: () => trace.push('drawPage'),
    drawNotifications: () => trace.push('drawNotifications'),
  });
  const sent = () => host.argsOf('schedule_notes').map((args) => args.notes);
  const keysSent = () => sent().map((notes) => notes.map((n) => n.key));
  return { engine, time, host, web, storage, log, trace, visibility, sent, keysSent };
}

/** How often the plan was fetched. */
const planRequests = (s) => s.web.requests.filter((r) => r.url === PLAN_URL).length;

const DIGEST_URL = `${ORIGIN}/alerts/digest.en.json`;
/** A plan the site serves, with an English digest of no news. */
const serving = (plan) => ({ [PLAN_URL]: { body: plan }, [DIGEST_URL]: { body: { lang: 'en', items: [] } } });

/** A promise the test settles itself. */
function deferred() {
  let resolve;
  const promise = new Promise((r) => { resolve = r; });
  return { promise, resolve };
}

// ---------------------------------------------------------------------------
// Start

test('start: settings, locale hint, page, events, first recomputation, then timer and visibility', async () => {
  // The hint is not awaited: a host that never answers it holds nothing up.
  const s = setup({ settings: { locale: null }, answers: { hint_locale: () => new Promise(() => {}) }, languages: ['ja-JP'] });
  await s.engine.start();
  assert.deepEqual(s.trace, [
    'invoke get_settings',
    'invoke hint_locale',
    'drawPage',
    'listen companion://settings',
    'listen companion://update',
    'listen companion://recompute',
    'invoke schedule_notes',
    'drawNotifications',
  ]);
  assert.deepEqual(s.host.argsOf('hint_locale'), [{ locale: 'ja' }]);
  assert.equal(s.engine.view.version, '0.1.0');

  s.trace.length = 0;
  await s.time.advance(RECOMPUTE_EVERY_MS - 1);
  assert.deepEqual(s.trace, []);
  await s.time.advance(1);
  assert.deepEqual(s.trace, ['invoke schedule_notes', 'drawNotifications']);

  s.trace.length = 0;
  s.visibility.visible = false;
  s.visibility.handlers.forEach((handler) => handler());
  assert.deepEqual(s.trace, []);
  s.visibility.visible = true;
  s.visibility.handlers.forEach((handler) => handler());
  assert.deepEqual(s.trace, ['drawNotifications']);
});

test('start: a stored locale is not hinted', async () => {
  const s = setup({ settings: { locale: 'ko' }, languages: ['ja'] });
  await s.engine.start();
  assert.deepEqual(s.host.argsOf('hint_locale'), []);
});

test('start: when get_settings fails nothing is drawn, listened to or scheduled', async () => {
  const s = setup({ answers: { get_settings: () => Promise.reject('not allowed') } });
  await s.engine.start();
  assert.deepEqual(s.trace, ['invoke get_settings']);
  assert.equal(s.engine.view, null);
  assert.equal(s.time.pending, 0);
  assert.match(s.log.errors.join('\n'), /get_settings.*not allowed/);
  await s.engine.recompute();
  await s.engine.changeSettings({ notify: false });
  assert.deepEqual(s.trace, ['invoke get_settings']);
});

test('browser locale: the first supported language of the list, else the single language, else "en"', () => {
  const cases = [
    [['fr-FR', 'ZH-hk', 'ja'], undefined, 'zh-TW'],
    [['de', 'ko-KR'], 'ja', 'ko'],
    [[], 'ja-JP', 'ja'],
    [['en-GB'], undefined, 'en'],
    [['de', 'fr'], undefined, 'en'],
    [[], undefined, 'en'],
  ];
  for (const [languages, language, want] of cases) {
    assert.equal(setup({ languages, language }).engine.browserLocale, want, JSON.stringify([languages, language]));
  }
});

test('effectivePrefs: server and language follow the locale, the zone the clock; never muted', () => {
  const { engine } = setup({ languages: ['ja'], zone: 540 });
  const jpDefaults = { ...defaultPrefs('jp', 'ja', 540), q: null };
  const cases = [
    ['no locale, no record: the browser locale and the defaults without quiet hours', { locale: null, alertPrefs: null }, jpDefaults],
    ['a locale', { locale: 'zh-TW', alertPrefs: null }, { ...defaultPrefs('tw', 'zh-TW', 540), q: null }],
    [
      'a stored record keeps only t, q, h and s',
      {
        locale: 'ko',
        alertPrefs: { v: 1, r: 'jp', l: 'en', t: { boss: -1 }, q: [22, 6], h: 7, m: true, s: false, z: -300 },
      },
      { ...defaultPrefs('kr', 'ko', 540), t: { ...defaultPrefs('kr', 'ko').t, boss: -1 }, q: [22, 6], h: 7, s: false },
    ],
    ['a record that is not one', { locale: 'ja', alertPrefs: 'x' }, jpDefaults],
  ];
  for (const [name, settings, want] of cases) {
    assert.deepEqual(engine.effectivePrefs({ ...settingsView().settings, ...settings }), want, name);
  }
});

// ---------------------------------------------------------------------------
// Recomputation

test('recompute: the first sends nothing from before now; later ones also the last 5 minutes', async () => {
  const past = T0 - 2 * MINUTE;
  const soon = T0 + MINUTE;
  // "past" lies exactly 5 minutes before the second recomputation, "older" 1 ms earlier.
  const plan = planOf([update(past - 1, 'older'), update(past, 'past'), update(T0, 'now'), update(soon, 'soon'), update(T0 + 7 * HOUR, 'beyond')]);
  const s = setup({ routes: serving(plan) });
  await s.engine.start();
  const firstKeys = [updateKey(T0, 'now'), updateKey(soon, 'soon')];
  assert.deepEqual(s.keysSent(), [firstKeys]);
  assert.deepEqual(s.engine.upcoming.map((n) => n.key), firstKeys);
  assert.deepEqual(s.sent()[0][1], {
    fireAt: soon, title: 'KR · Update', body: 'soon — out now', key: updateKey(soon, 'soon'),
  });
  assert.equal(s.engine.planStatus, 'ok');

  await s.time.advance(3 * MINUTE);
  s.host.emit('companion://recompute', null);
  await settle();
  // Both lie in [now − 5 min, now): sent again, but no longer coming up.
  assert.deepEqual(s.keysSent()[1], [updateKey(past, 'past'), ...firstKeys]);
  assert.deepEqual(s.engine.upcoming, []);
  assert.equal(planRequests(s), 1, 'the second recomputation fetched the cached plan again');
});

for (const [name, settings] of [['notifications off', { notify: false }], ['no locale', { locale: null }]]) {
  test(`recompute: with ${name} every trigger sends an empty list and nothing is fetched`, async () => {
    const s = setup({ settings, routes: serving(planOf([update(T0 + MINUTE, 'a')])) });
    await s.engine.start();
    s.host.emit('companion://recompute', null);
    await settle();
    await s.time.advance(RECOMPUTE_EVERY_MS);
    await s.engine.recompute(true);
    assert.deepEqual(s.sent(), [[], [], [], []]);
    assert.deepEqual(s.web.requests, []);
    assert.equal(s.engine.planStatus, 'loading');
    assert.deepEqual(s.engine.upcoming, []);
  });
}

const OLD_PLAN = planOf([update(T0 + MINUTE, 'cached')]);
const oldEntry = { 'companion.plan': JSON.stringify({ at: T0 - 3 * 86_400_000, plan: OLD_PLAN }) };
const failures = [
  ['status 500', { status: 500, body: 'oops' }],
  ['version 2', { body: { ...OLD_PLAN, v: 2 } }],
  ['a network error', new TypeError('Load failed')],
];
for (const [name, answer] of failures) {
  test(`recompute: a plan fetch with ${name} keeps a cached plan of any age`, async () => {
    const s = setup({ routes: { [PLAN_URL]: answer }, entries: oldEntry });
    await s.engine.start();
    assert.equal(s.engine.planStatus, 'ok');
    assert.deepEqual(s.keysSent(), [[updateKey(T0 + MINUTE, 'cached')]]);
  });

  test(`recompute: a plan fetch with ${name} and no cache schedules nothing`, async () => {
    const s = setup({ routes: { [PLAN_URL]: answer } });
    await s.engine.start();
    assert.equal(s.engine.planStatus, 'error');
    assert.equal(s.engine.plan, null);
    assert.deepEqual(s.sent(), []);
    assert.deepEqual(s.trace.slice(-1), ['drawNotifications']);
  });
}

test('recompute: Retry fetches past a fresh cache, and the status follows the last load', async () => {
  const s = setup({ routes: { [PLAN_URL]: { status: 502, body: '' } } });
  await s.engine.start();
  assert.equal(s.engine.planStatus, 'error');
  s.web.routes[PLAN_URL] = { body: planOf([update(T0 + MINUTE, 'fixed')]) };
  await s.engine.recompute(true);
  assert.equal(s.engine.planStatus, 'ok');
  assert.deepEqual(s.keysSent(), [[updateKey(T0 + MINUTE, 'fixed')]]);
  // Fresh now: an ordinary trigger does not fetch, a forced one does.
  await s.engine.recompute();
  assert.equal(planRequests(s), 2);
  await s.engine.recompute(true);
  assert.equal(planRequests(s), 3);
});

test('recompute: triggers that come while one runs are dropped, not queued', async () => {
  const gate = deferred();
  const s = setup({ routes: { [PLAN_URL]: () => gate.promise } });
  const started = s.engine.start();
  await settle();
  assert.equal(planRequests(s), 1);
  s.host.emit('companion://recompute', null);
  s.host.emit('companion://settings', settingsView({ locale: 'ja' }));
  const more = [s.engine.recompute(true), s.engine.changeSettings({ notify: true })];
  gate.resolve({ body: planOf([update(T0 + MINUTE, 'a')]) });
  await Promise.all([started, ...more]);
  await settle();
  assert.equal(planRequests(s), 1);
  assert.equal(s.sent().length, 1);
  // The next trigger runs again.
  s.host.emit('companion://recompute', null);
  await settle();
  assert.equal(s.sent().length, 2);
});

// A daily slot at 10:00 UTC (hour 10 at zone 0), an update alert at the same
// instant, and a deadline on the next morning for the ending note.
const SLOT = T0 + HOUR;
const slotPrefs = (extra = {}) => ({ v: 1, t: {}, h: 10, ...extra });
const slotPlan = (list, copy = { 'ending.title': 'Ending ({n})' }) =>
  planOf([update(SLOT, 'same-time'), deadline(SLOT + 20 * HOUR, 'shop', list)], copy);

const slotCases = [
  {
    name: 'with "ending.title" the ending note comes after the alert of the same instant',
    plan: slotPlan(['Shop']),
    keys: [updateKey(SLOT, 'same-time'), `kr:ending:${SLOT}`],
  },
  { name: 'without "ending.title" there are no slot notes', plan: slotPlan(['Shop'], {}), keys: [updateKey(SLOT, 'same-time')] },
  {
    name: 'a failure in the slot notes keeps the alert notes',
    plan: slotPlan(['Shop']),
    // A news title that cannot become a text makes the digest note fail.
    digest: { lang: 'en', items: [{ day: '2026-12-15', title: { toString: 0 } }] },
    keys: [updateKey(SLOT, 'same-time')],
    logged: /slot notes failed/,
  },
];
for (const c of slotCases) {
  test(`recompute: ${c.name}`, async () => {
    const routes = { ...serving(c.plan), [`${ORIGIN}/alerts/digest.en.json`]: { body: c.digest ?? { items: [] } } };
    const s = setup({ settings: { alertPrefs: slotPrefs() }, routes });
    await s.engine.start();
    assert.deepEqual(s.keysSent(), [c.keys]);
    if (c.logged) assert.match(s.log.errors.join('\n'), c.logged);
    else assert.deepEqual(s.log.errors, []);
  });
}

test('recompute: the ending note reads from the plan and the digest feed is asked for', async () => {
  const s = setup({ settings: { alertPrefs: slotPrefs() }, routes: serving(slotPlan(['Shop', 'Pass'])) });
  await s.engine.start();
  const ending = s.sent()[0].find((n) => n.key === `kr:ending:${SLOT}`);
  assert.deepEqual(ending, { fireAt: SLOT, title: 'KR · Ending (2)', body: 'Shop ends 06:00\nPass ends 06:00', key: `kr:ending:${SLOT}` });
  assert.deepEqual(s.web.requests.map((r) => r.url), [PLAN_URL, `${ORIGIN}/alerts/digest.en.json`]);
});

test('recompute: quiet hours drop alert and slot notes from the list and from upcoming', async () => {
  const plan = planOf(
    [update(T0 + 30 * MINUTE, 'before'), update(SLOT + 30 * MINUTE, 'quiet'), update(SLOT + HOUR, 'after'),
      deadline(SLOT + 20 * HOUR, 'shop', ['Shop'])],
    { 'ending.title': 'Ending' },
  );
  const s = setup({ settings: { alertPrefs: slotPrefs({ q: [10, 11] }) }, routes: serving(plan) });
  await s.engine.start();
  const kept = [updateKey(T0 + 30 * MINUTE, 'before'), updateKey(SLOT + HOUR, 'after')];
  assert.deepEqual(s.keysSent(), [kept]);
  assert.deepEqual(s.engine.upcoming.map((n) => n.key), kept);
});

test('recompute: every fireAt is a whole number of milliseconds, sorted', async () => {
  const plan = planOf([update(T0 + 2 * MINUTE + 0.6, 'odd'), update(T0 + MINUTE, 'even')]);
  const s = setup({ routes: serving(plan) });
  await s.engine.start();
  assert.deepEqual(s.sent()[0].map((n) => n.fireAt), [T0 + MINUTE, T0 + 2 * MINUTE + 1]);
});

test('recompute: a failure is logged and the next trigger runs again', async () => {
  let refuse = true;
  const s = setup({
    routes: serving(planOf([update(T0 + MINUTE, 'a')])),
    answers: { schedule_notes: (args) => (refuse ? Promise.reject('invalid notes') : args.notes.length) },
  });
  await s.engine.start();
  assert.match(s.log.errors.join('\n'), /recompute failed.*invalid notes/);
  assert.deepEqual(s.trace.slice(-1), ['drawNotifications']);
  refuse = false;
  await s.engine.recompute();
  assert.equal(s.sent().length, 2);
});

// ---------------------------------------------------------------------------
// A site that hangs, fails or serves what no real plan holds

/** A route that never answers (the request still gives up when aborted). */
const hanging = () => new Promise(() => {});

/** Starts the engine while the clock moves past the request deadline. */
async function startPastDeadline(s) {
  const started = s.engine.start();
  await settle();
  await s.time.advance(FETCH_DEADLINE_MS);
  await started;
}

const recoveryTriggers = [
  ['"companion://recompute"', async (s) => { s.host.emit('companion://recompute', null); await settle(); }],
  ['a new locale', async (s) => { s.host.emit('companion://settings', settingsView({ locale: 'ko' })); await settle(); }],
  ['Retry', (s) => s.engine.recompute(true)],
];
for (const [name, trigger] of recoveryTriggers) {
  test(`recompute: a plan request that never answers is given up; then ${name} loads again`, async () => {
    const s = setup({ routes: { [PLAN_URL]: hanging } });
    await startPastDeadline(s);
    assert.equal(s.engine.planStatus, 'error');
    assert.equal(s.web.requests[0].init.signal.aborted, true);
    Object.assign(s.web.routes, serving(planOf([update(T0 + HOUR, 'a')])));
    await trigger(s);
    assert.equal(planRequests(s), 2);
    assert.equal(s.engine.planStatus, 'ok');
    assert.deepEqual(s.keysSent(), [[updateKey(T0 + HOUR, 'a')]]);
  });
}

test('recompute: while the site hangs every 15 minutes still asks again', async () => {
  const s = setup({ routes: { [PLAN_URL]: hanging } });
  await startPastDeadline(s);
  const times = [];
  s.web.routes[PLAN_URL] = () => { times.push(s.time.now() - T0); return hanging(); };
  await s.time.advance(4 * RECOMPUTE_EVERY_MS);
  // Early retries first, then the 15-minute cycle, which began when the first
  // request was given up; each request is given up after its deadline.
  const cycles = times.filter((t) => (t - FETCH_DEADLINE_MS) % RECOMPUTE_EVERY_MS === 0);
  assert.deepEqual(cycles, [0, 1, 2, 3].map((n) => FETCH_DEADLINE_MS + n * RECOMPUTE_EVERY_MS).slice(1).concat(FETCH_DEADLINE_MS + 4 * RECOMPUTE_EVERY_MS));
});

test('recompute: one that never ends frees the next trigger after its deadline and changes nothing later', async () => {
  // A body that stalls where no abort reaches it, as a broken fetch could.
  let feed;
  const stalled = new Response(new ReadableStream({ start(controller) { feed = controller; } }));
  const s = setup({ routes: { [PLAN_URL]: stalled } });
  const started = s.engine.start();
  await settle();
  s.host.emit('companion://recompute', null);
  await s.time.advance(RECOMPUTE_DEADLINE_MS - 1);
  assert.equal(planRequests(s), 1, 'a trigger while it runs is dropped');
  await s.time.advance(1);
  await started;
  assert.match(s.log.errors.join('\n'), /recompute gave no answer/);

  Object.assign(s.web.routes, serving(planOf([update(T0 + HOUR, 'new')])));
  s.host.emit('companion://recompute', null);
  await settle();
  assert.equal(planRequests(s), 2);
  assert.deepEqual(s.keysSent(), [[updateKey(T0 + HOUR, 'new')]]);

  // The stalled one ends at last: its old plan replaces nothing and is not sent.
  feed.enqueue(new TextEncoder().encode(JSON.stringify(planOf([update(T0 + HOUR, 'old')]))));
  feed.close();
  await settle();
  assert.deepEqual(s.keysSent(), [[updateKey(T0 + HOUR, 'new')]]);
  assert.deepEqual(s.engine.plan.servers.kr.once.map((e) => e.id), ['new']);
});

test('recompute: a failed load is tried again after 30 s, doubling, until the 15-minute cycle takes over', async () => {
  const times = [];
  const s = setup({ routes: { [PLAN_URL]: () => { times.push(s.time.now() - T0); return Promise.resolve({ status: 503, body: '' }); } } });
  await s.engine.start();
  await s.time.advance(2 * RECOMPUTE_EVERY_MS);
  const s30 = RETRY_FIRST_MS;
  assert.deepEqual(times, [0, s30, 3 * s30, 7 * s30, 15 * s30, RECOMPUTE_EVERY_MS, 2 * RECOMPUTE_EVERY_MS]);

  // A success starts over: the next failure, once the plan is no longer
  // fresh, is tried again after 30 s.
  Object.assign(s.web.routes, serving(planOf()));
  await s.engine.recompute(true);
  s.web.routes[PLAN_URL] = () => { times.push(s.time.now() - T0); return Promise.resolve(new TypeError('offline')); };
  times.length = 0;
  await s.time.advance(2 * RECOMPUTE_EVERY_MS + s30);
  assert.deepEqual(times, [4 * RECOMPUTE_EVERY_MS, 4 * RECOMPUTE_EVERY_MS + s30]);
});

test('recompute: a failed digest load is tried again early too; a fresh plan is not fetched for it', async () => {
  const s = setup({ routes: { ...serving(planOf()), [DIGEST_URL]: { status: 500, body: '' } } });
  await s.engine.start();
  Object.assign(s.web.routes, serving(planOf()));
  await s.time.advance(RETRY_FIRST_MS);
  assert.deepEqual(s.web.requests.map((r) => r.url), [PLAN_URL, DIGEST_URL, DIGEST_URL]);
  assert.equal(s.time.pending, 1, 'only the 15-minute timer is left');
});

test('recompute: rules no real plan has are skipped, cheaply, and the rest is scheduled', { timeout: 30_000 }, async () => {
  const plan = planOf(Array.from({ length: 5000 }, (_, i) => update(T0 + HOUR + i, `flood${i}`)));
  plan.servers.kr.boss = { hours: [12], liveMin: 30 };
  plan.servers.kr.swap = { periodMin: 1e-6, anchor: T0 };
  const s = setup({ routes: serving(plan) });
  await s.engine.start();
  assert.deepEqual(s.keysSent(), [[`kr:boss:${T0 + 3 * HOUR}@10`]]);
});

test('recompute: a language change sends no note from before it again, in the new language', async () => {
  const digest = (lang) => ({ lang, items: [{ day: '2026-12-15', title: `news (${lang})`, url: '/n' }] });
  const plan = planOf([update(SLOT + HOUR, 'later')], { 'ending.title': 'Ending', 'digest.title': 'News' });
  const routes = {
    ...serving(plan),
    [DIGEST_URL]: { body: digest('en') },
    [`${ORIGIN}/alerts/digest.ko.json`]: { body: digest('ko') },
  };
  const s = setup({ settings: { alertPrefs: slotPrefs() }, routes });
  await s.engine.start();
  const atSlot = (notes) => notes.filter((n) => n.fireAt === SLOT).map((n) => n.key);
  assert.deepEqual(atSlot(s.sent()[0]), ['en:digest:2026-12-15']);

  // Two minutes after the daily slot fired in English, the user picks Korean.
  await s.time.advance(SLOT - T0 + 2 * MINUTE);
  s.host.emit('companion://settings', settingsView({ locale: 'ko', alertPrefs: slotPrefs() }));
  await settle();
  const inKorean = s.sent().at(-1);
  assert.deepEqual(atSlot(inKorean), [], 'the news just shown in English is not sent again in Korean');
  assert.deepEqual(inKorean.map((n) => n.key), [updateKey(SLOT + HOUR, 'later')]);
  // Nor by any later recomputation while it is within the look-back.
  await s.time.advance(2 * MINUTE);
  s.host.emit('companion://recompute', null);
  await settle();
  assert.deepEqual(atSlot(s.sent().at(-1)), []);
});

// ---------------------------------------------------------------------------
// Settings writes

test('changeSettings: ten debounced moves give one write, 120 ms after the last, without drawing', async () => {
  const s = setup({ settings: { notify: false } });
  await s.engine.start();
  s.trace.length = 0;
  for (let i = 0; i < 10; i++) {
    s.engine.changeSettings({ opacity: 0.5 + i / 20 }, { debounce: true, render: false });
    assert.equal(s.engine.view.settings.opacity, 0.5 + i / 20, 'the change is not local at once');
    await s.time.advance(WRITE_DELAY_MS - 20);
  }
  assert.deepEqual(s.host.argsOf('set_settings'), []);
  await s.time.advance(19);
  assert.deepEqual(s.host.argsOf('set_settings'), []);
  await s.time.advance(1);
  assert.deepEqual(s.host.argsOf('set_settings').map((a) => a.settings.opacity), [0.95]);
  assert.deepEqual(s.trace, ['invoke set_settings']);
});

test('a write the host could not keep marks the saves failing until one is kept; other failures do not', async () => {
  let answer = () => { throw 'settings not saved: rename /c/settings.json.tmp: Is a directory'; };
  const s = setup({ settings: { notify: false }, answers: { set_settings: (args) => answer(args) } });
  await s.engine.start();
  assert.equal(s.engine.savesFailing, false);
  await s.engine.changeSettings({ opacity: 0.5 });
  assert.equal(s.engine.savesFailing, true);
  assert.equal(s.engine.view.settings.opacity, 0.5, 'the change is gone from the page');
  await s.engine.changeSettings({ opacity: 0.6 });
  assert.equal(s.engine.savesFailing, true);

  answer = (args) => settingsView(args.settings);
  await s.engine.changeSettings({ opacity: 0.7 });
  assert.equal(s.engine.savesFailing, false);
  answer = () => { throw 'cannot create window companion'; };
  await s.engine.changeSettings({ locale: 'ja' });
  assert.equal(s.engine.savesFailing, false);
});

test('changeSettings: a direct change cancels the pending write and carries its value', async () => {
  const s = setup({ settings: { notify: false } });
  await s.engine.start();
  s.engine.changeSettings({ opacity: 0.6 }, { debounce: true, render: false });
  await s.time.advance(50);
  s.engine.changeSettings({ opacity: 0.7 }, { debounce: true, render: false });
  await s.time.advance(50);
  await s.engine.changeSettings({ alwaysOnTop: false });
  await s.time.advance(1000);
  assert.deepEqual(
    s.host.argsOf('set_settings').map(({ settings }) => [settings.opacity, settings.alwaysOnTop]),
    [[0.7, false]],
  );
});

test('changeSettings: the whole settings are sent and the answer becomes the view', async () => {
  const s = setup({
    answers: { set_settings: ({ settings }) => ({ ...settingsView(settings), clickThrough: true, update: '9.9.9' }) },
    settings: { notify: false },
  });
  await s.engine.start();
  await s.engine.changeSettings({ alwaysOnTop: false });
  assert.deepEqual(s.host.argsOf('set_settings'), [{ settings: { ...settingsView({ notify: false }).settings, alwaysOnTop: false } }]);
  assert.equal(s.engine.view.clickThrough, true);
  assert.equal(s.engine.view.update, '9.9.9');
});

const writeCases = [
  { patch: { notify: false }, recompute: true },
  { patch: { alertPrefs: { v: 1, h: 9 } }, recompute: true },
  { patch: { locale: 'ja' }, recompute: true },
  { patch: { opacity: 0.5 }, recompute: false },
  { patch: { alwaysOnTop: false, clickThrough: true }, recompute: false },
  { patch: { locale: 'ko' }, options: { render: false }, recompute: true },
];
for (const { patch, options, recompute } of writeCases) {
  for (const fails of [false, true]) {
    const what = `${JSON.stringify(patch)}${options ? ` ${JSON.stringify(options)}` : ''}`;
    test(`changeSettings ${what}${fails ? ', write refused' : ''}: draws${recompute ? ', recomputes' : ''}`, async () => {
      const s = setup({
        routes: serving(planOf()),
        answers: fails ? { set_settings: () => Promise.reject('disk full') } : {},
      });
      await s.engine.start();
      s.trace.length = 0;
      await s.engine.changeSettings(patch, options);
      const want = ['invoke set_settings'];
      if (options?.render !== false) want.push('drawPage');
      if (recompute) want.push('invoke schedule_notes', 'drawNotifications');
      assert.deepEqual(s.trace, want);
      // Refused or not, the change stays in the view.
      assert.deepEqual(s.engine.view.settings, { ...settingsView().settings, ...patch });
      if (fails) assert.match(s.log.errors.join('\n'), /set_settings failed.*disk full/);
    });
  }
}

test('changeSettings: a write that carries a cancelled alertPrefs change recomputes', async () => {
  const s = setup({ routes: serving(planOf()) });
  await s.engine.start();
  s.engine.changeSettings({ alertPrefs: { v: 1, h: 9 } }, { debounce: true });
  await s.engine.changeSettings({ opacity: 0.5 });
  assert.equal(s.sent().length, 2);
  assert.equal(s.host.argsOf('set_settings')[0].settings.alertPrefs.h, 9);
});

test('savePrefs: writes the record with its keys in order, marked as the user\'s own', async () => {
  const s = setup({ settings: { notify: false } });
  await s.engine.start();
  const prefs = { ...defaultPrefs('jp', 'ja', 540), m: true, s: true, q: [22, 6], h: 7 };
  await s.engine.savePrefs(prefs);
  const [{ settings }] = s.host.argsOf('set_settings');
  assert.deepEqual(Object.keys(settings.alertPrefs), ['v', 'r', 'l', 't', 'q', 'h', 'm', 's', 'z']);
  assert.deepEqual(settings.alertPrefs, { v: 1, r: 'jp', l: 'ja', t: prefs.t, q: [22, 6], h: 7, m: false, s: false, z: 540 });
});

// ---------------------------------------------------------------------------
// Host events

test('"companion://settings": a new locale recomputes at once, other changes wait', async () => {
  const s = setup({ routes: serving(planOf([update(T0 + MINUTE, 'a')])) });
  await s.engine.start();
  s.trace.length = 0;
  s.host.emit('companion://settings', settingsView({ notify: false, opacity: 0.5 }));
  await settle();
  assert.deepEqual(s.trace, ['drawPage']);
  assert.equal(s.engine.view.settings.opacity, 0.5);

  s.trace.length = 0;
  s.host.emit('companion://settings', settingsView({ locale: 'ja', notify: false }));
  await settle();
  assert.deepEqual(s.trace, ['drawPage', 'invoke schedule_notes', 'drawNotifications']);
  assert.deepEqual(s.sent().at(-1), [], 'the recomputation did not see notifications off');
});

test('"companion://update" puts the version into the view and draws', async () => {
  const s = setup({ settings: { notify: false } });
  await s.engine.start();
  s.trace.length = 0;
  s.host.emit('companion://update', '0.2.0');
  assert.equal(s.engine.view.update, '0.2.0');
  assert.deepEqual(s.trace, ['drawPage']);
});

test('a drawing that fails is logged and the schedule goes on', async () => {
  const s = setup({ routes: serving(planOf([update(T0 + MINUTE, 'a')])) });
  s.engine.setDrawing({ drawPage: () => { throw new Error('boom'); }, drawNotifications() {} });
  await s.engine.start();
  assert.equal(s.sent().length, 1);
  assert.match(s.log.errors.join('\n'), /drawPage failed.*boom/);
});
