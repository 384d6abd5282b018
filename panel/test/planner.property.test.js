// Random valid and invalid plans and windows: every call returns or throws promptly, and the results of
// valid plans keep their invariants. The cases run in a worker so that a call that never returns is
// caught by a watchdog instead of hanging the suite.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import * as planner from '../src/planner.js';

const { DAY, HOUR, MINUTE, LEADS, TYPES } = planner;

const CASES = 3000;
// A case that makes no progress for this long is taken to hang.
const STUCK_MS = 20_000;

/** Deterministic generator (mulberry32). */
function generator(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  const pick = (list) => list[int(0, list.length - 1)];
  const chance = (p) => next() < p;
  return { next, int, pick, chance };
}

const BAD_NUMBERS = ['540', NaN, Infinity, -Infinity, null, undefined, 1e300, -1e300, {}, true, [], 'x'];
const BAD_PERIODS = [0, -5, '60', NaN, Infinity, -Infinity, null, undefined, 1e-300, {}, -1e-9];

const FULL_COPY = {
  'srv.tw': 'TW', 'srv.jp': 'JP', 'srv.kr': 'KR', 'zone.tw': 'UTC+8', 'zone.jp': 'JST', 'zone.kr': 'KST',
  ...Object.fromEntries(TYPES.flatMap((type) => [
    [`${type}.title`, `${type} {date}`], [`${type}.now`, `${type} now {time} {end}`], [`${type}.soon`, `${type} in {lead} {zone} {what}`],
  ])),
  'boss.pre': 'pre {time}', 'maint.until': ' until {end}', 'abyss.est': ' (est)', more: ' +{n}',
  'u.m': '{n}m', 'u.h': '{n}h', 'u.d': '{n}d', 'ending.title': '{n} ending', 'ending.item': '{what} {date} {time}',
  'mission.title': '{n} missions', 'mission.line': '{name} {left} {need} {k}', 'mission.line0': '{name} {left} {need} {k}!',
  'mission.lineOpen': '{name} {left}', 'digest.title': '{n} news', 'more.lines': '+{n} {unknown}',
};

/** A random copy: all keys, some keys or none. */
function randomCopy(g) {
  const keys = Object.keys(FULL_COPY).filter(() => g.chance(0.8));
  return Object.fromEntries(keys.map((key) => [key, FULL_COPY[key]]));
}

/** A random server record; with `valid` false some of its numbers are garbage. */
function randomServer(g, valid, around) {
  const num = (good) => (valid || g.chance(0.7) ? good : g.pick(BAD_NUMBERS));
  const period = (good) => (valid || g.chance(0.6) ? good : g.pick(BAD_PERIODS));
  const instant = () => around + g.int(-10, 10) * DAY + g.int(0, 1439) * MINUTE;
  const server = {
    tz: num(g.pick([g.int(-14, 14) * 60, g.int(-840, 840), 330, 0])),
    reset: { hour: num(g.chance(0.8) ? g.int(0, 23) : g.int(0, 47) / 2), weekday: g.int(0, 7) },
    once: [],
    href: { en: '/en/', ja: '/ja/' },
  };
  if (g.chance(0.7)) {
    const hours = Array.from({ length: g.int(0, 4) }, () => num(g.int(0, 23)));
    server.boss = { hours, liveMin: g.int(5, 60) };
  }
  if (g.chance(0.5)) server.ward = g.pick([true, 1, 'yes', 0]);
  if (g.chance(0.6)) {
    server.swap = { periodMin: period(g.pick([15, 45, 240, 360, 480, 1440, 10080, g.int(10, 3000)])), anchor: num(instant() + g.int(-5000, 5000) * DAY) };
  }
  if (g.chance(0.7)) {
    const windows = Array.from({ length: g.int(0, 12) }, instant).sort((a, b) => a - b);
    if (!valid && g.chance(0.3)) windows.push('soon', null, NaN);
    server.abyss = {
      kind: g.pick(['estimate', 'server', 'server', 'other', undefined]),
      periodMin: period(g.pick([60, 720, 1440, 2880, 4320, g.int(1, 20000)])),
      windows,
      windowMin: g.int(30, 240),
      restarts: Array.from({ length: g.int(0, 3) }, instant),
    };
  }
  const types = [...TYPES, 'oddity'];
  server.once = Array.from({ length: g.int(0, 8) }, (_, i) => {
    const entry = { t: g.pick(types), at: instant(), id: g.chance(0.9) ? `e${i}` : i };
    if (g.chance(0.5)) entry.what = g.pick(['Shop', '', 'Patch']);
    if (g.chance(0.4)) entry.en = 'EN';
    if (g.chance(0.3)) entry.end = entry.at + g.int(1, 600) * MINUTE;
    if (g.chance(0.3)) entry.more = g.int(0, 4);
    if (g.chance(0.3)) entry.list = Array.from({ length: g.int(0, 6) }, (_, k) => (k === 1 ? '' : `item${k}`));
    if (g.chance(0.2)) entry.listEn = ['A', 'B'];
    if (!valid && g.chance(0.2)) entry.at = g.pick(BAD_NUMBERS);
    return entry;
  });
  if (g.chance(0.6)) {
    server.dailies = Array.from({ length: g.int(0, 6) }, (_, i) => {
      const from = instant();
      return {
        from, to: from + g.int(1, 20) * DAY, name: `m${i}`, en: `M${i}`,
        need: g.pick([null, undefined, g.int(1, 20)]), todo: g.chance(0.5) ? 'todo' : undefined,
      };
    });
  }
  return server;
}

function randomCase(g) {
  const valid = g.chance(0.6);
  const around = g.pick([0, -3e12, 1.8e12, g.int(-4e12, 4e12)]);
  const plan = { v: 1, servers: {}, copy: {} };
  for (const id of ['tw', 'jp', 'kr']) if (g.chance(0.8)) plan.servers[id] = randomServer(g, valid, around);
  for (const lang of ['zh-TW', 'ja', 'ko', 'en']) if (g.chance(0.7)) plan.copy[lang] = randomCopy(g);
  const from = around + g.int(-3, 3) * DAY + g.int(0, 86_399_999);
  const to = g.chance(0.05) ? from - g.int(0, DAY) : from + g.int(0, 7 * DAY);
  const now = from + g.int(-5, 12) * DAY + g.int(0, 1439) * MINUTE;
  const server = g.pick(['tw', 'jp', 'kr']);
  const lang = g.pick(['zh-TW', 'ja', 'ko', 'en']);
  let live;
  if (g.chance(0.4)) {
    // Mostly statuses that can be trusted: an opening within about two periods of now, updated lately.
    const periodMin = plan.servers[server]?.abyss?.periodMin;
    const reach = typeof periodMin === 'number' && periodMin > 0 && periodMin < 1e6 ? Math.round(2.2 * periodMin) : 3000;
    const at = (offsetMin) => new Date(now + offsetMin * MINUTE).toISOString();
    live = {
      source: g.pick(['packet', 'packet-7', 'packet', 'manual', undefined]),
      opensAt: g.chance(0.9) ? at(g.int(-reach, reach)) : g.pick(['garbage', undefined]),
      updatedAt: g.pick([at(g.int(-5000, 100)), at(g.int(-600, 0)), at(-4320), '2026-13-40T00:00Z']),
    };
    const abyss = plan.servers[server]?.abyss;
    if (abyss && g.chance(0.5)) abyss.restarts.push(now + g.int(-3 * reach, 3 * reach) * MINUTE);
  }
  const rawPrefs = g.pick([undefined, null, { t: { boss: 0, deadline: 1440, ward: -1 } }, { r: server, l: lang, q: [22, 6], z: g.int(-900, 900), h: g.int(-2, 25), m: g.chance(0.1) }]);
  return { valid, plan, server, lang, from, to, now, live, rawPrefs };
}

/** Reference for the daily instants: every day's local reset hour, brute force. */
function referenceDaily(tz, hour, from, to) {
  const out = [];
  for (let d = Math.floor(from / DAY) - 3; d <= Math.ceil(to / DAY) + 3; d++) {
    const at = d * DAY + hour * HOUR - tz * MINUTE;
    if (at >= from && at < to) out.push(at);
  }
  return out.sort((a, b) => a - b);
}

/** Reference for the abyss openings: the steps as plainly as they can be written, without shortcuts. */
function referenceAbyssOpens(record, from, to, live, now) {
  const abyss = record?.abyss;
  if (!abyss) return [];
  const P = abyss.periodMin * MINUTE;
  let openings = abyss.windows.filter((w) => from - P <= w && w < to);
  if (live && abyss.kind === 'server' && String(live.source).startsWith('packet')) {
    const O = Date.parse(live.opensAt);
    const U = Date.parse(live.updatedAt);
    const restarts = abyss.restarts ?? [];
    const between = (a, b) => restarts.some((r) => Math.min(a, b) < r && r < Math.max(a, b));
    if (!Number.isNaN(O) && !Number.isNaN(U) && now - U < 3 * DAY && Math.abs(O - now) < 2 * P && !(U < O && between(U, O))) {
      const derived = [];
      const bound = Math.min(Infinity, ...restarts.filter((r) => r > Math.max(O, U)));
      for (let t = O; t < to && t < bound; t += P) derived.push(t);
      for (let t = O - P; t >= from - P && !between(t, U); t -= P) derived.push(t);
      openings = openings.filter((w) => derived.every((d) => Math.abs(w - d) >= 2 * MINUTE));
      openings.push(...derived);
    }
  }
  return openings.filter((w) => from <= w && w < to).sort((a, b) => a - b);
}

/** A server-kind abyss with a live status that is usually trusted, and a window near it. */
function randomAbyssCase(g) {
  const periodMin = g.pick([60, 180, 720, 1440, 2880, g.int(10, 5000)]);
  const P = periodMin * MINUTE;
  const now = g.int(-2e12, 2e12);
  const near = (periods) => now + Math.round((g.next() - 0.5) * 2 * periods * P);
  const opensAt = near(2.2);
  // Instants on the derived series, or just beside it: the edges where an off-by-one would show.
  const beside = () => opensAt + g.int(-8, 8) * P + g.pick([0, 0, -1, 1, -2 * MINUTE, 2 * MINUTE, 1 - 2 * MINUTE, 2 * MINUTE - 1]);
  const from = g.chance(0.5) ? beside() : near(6);
  const to = g.chance(0.5) ? Math.max(from, beside()) : from + g.int(0, 7 * DAY);
  const record = {
    abyss: {
      kind: 'server',
      periodMin,
      windows: Array.from({ length: g.int(0, 10) }, () => (g.chance(0.5) ? beside() : near(6))).sort((a, b) => a - b),
      windowMin: 60,
      restarts: Array.from({ length: g.int(0, 3) }, () => (g.chance(0.5) ? beside() : near(6))),
    },
  };
  const live = {
    source: g.chance(0.9) ? 'packet' : 'cache',
    opensAt: new Date(opensAt).toISOString(),
    updatedAt: new Date(now - g.int(0, 4 * DAY)).toISOString(),
  };
  return { record, from, to, live, now };
}

/** Checks that only hold for valid plans; throws an AssertionError on the first that fails. */
function checkValid(c) {
  const { plan, server, from, to, now, live } = c;
  const events = planner.eventsBetween(plan, server, from, to, live, now);
  for (let i = 0; i < events.length; i++) {
    const ev = events[i];
    assert.ok(from <= ev.at && ev.at < to, 'event in the window');
    assert.ok(i === 0 || events[i - 1].at <= ev.at, 'ascending');
    assert.ok(ev.key.startsWith(`${server}:${ev.type}:${ev.at}`), 'key');
  }
  const record = plan.servers[server];
  if (record) {
    // Rule events have three key parts; one-off entries of the same type have four.
    const ruled = (type) => events.filter((ev) => ev.type === type && ev.key.split(':').length === 3);
    const daily = ruled('daily').map((ev) => ev.at);
    assert.deepEqual(daily, referenceDaily(record.tz, record.reset.hour, from, to), 'daily instants');
    for (const ev of ruled('weekly')) {
      assert.equal(new Date(ev.at + record.tz * MINUTE).getUTCDay(), record.reset.weekday, 'weekly weekday');
    }
  }
  if (record?.abyss && from < to) {
    const want = referenceAbyssOpens(record, from, to, live, now);
    assert.deepEqual(planner.abyssOpens(record, from, to, live, now), want, 'abyss openings');
  }
  if (!live && from < to) {
    // Splitting the window changes nothing: no rule depends on where the window starts.
    const mid = from + Math.floor((to - from) / 2);
    const joined = [...planner.eventsBetween(plan, server, from, mid), ...planner.eventsBetween(plan, server, mid, to)];
    assert.deepEqual(joined, events, 'split window');
  }
  const due = planner.dueBetween(plan, server, from, to, live, now);
  for (const alert of due) {
    assert.ok(from <= alert.fireAt && alert.fireAt < to, 'due in the window');
    assert.equal(alert.fireAt, alert.ev.at - alert.lead * MINUTE);
    assert.ok(LEADS[alert.ev.type].includes(alert.lead), 'lead offered');
    assert.equal(alert.k, `${alert.ev.key}@${alert.lead}`);
  }
  const prefs = planner.sanitizePrefs(c.rawPrefs, planner.defaultPrefs(server, c.lang, 0));
  const wanted = planner.wantedBetween(plan, prefs, from, to, live, now);
  if (prefs.r === server) {
    // Exactly the due alerts at the chosen leads, in the same order.
    const chosen = prefs.m ? [] : due.filter((alert) => alert.lead === prefs.t[alert.ev.type]);
    assert.deepEqual(wanted, chosen, 'wanted is due at the chosen lead');
  }
  for (const alert of wanted) {
    assert.equal(alert.lead, prefs.t[alert.ev.type], 'chosen lead');
    const note = planner.noteFor(plan, alert, prefs.l);
    for (const text of [note.title, note.body]) assert.doesNotMatch(text, /\{[A-Za-z0-9_]+\}/, 'filled');
  }
  for (const slot of planner.slotsBetween(prefs, from, to)) {
    assert.ok(from <= slot && slot < to, 'slot in the window');
    for (const note of planner.slotNotes(plan, prefs, slot, { lang: prefs.l, items: [{ day: planner.contentDay(slot), title: 'x', url: '/u' }] })) {
      assert.ok(planner.SLOT_TYPES.includes(note.type));
      assert.doesNotMatch(note.note.title + note.note.body, /\{[A-Za-z0-9_]+\}/, 'filled');
    }
  }
}

/** Every entry point on any case: it may throw, it must return. */
function exercise(c) {
  const { plan, server, from, to, now, live } = c;
  const attempt = (fn) => { try { fn(); } catch { /* failing is allowed, hanging is not */ } };
  let prefs = planner.defaultPrefs(server, c.lang, 0);
  attempt(() => { prefs = planner.sanitizePrefs(c.rawPrefs, prefs); });
  attempt(() => planner.eventsBetween(plan, server, from, to, live, now));
  attempt(() => planner.abyssOpens(plan.servers[server], from, to, live, now));
  attempt(() => {
    for (const alert of planner.wantedBetween(plan, prefs, from, to, live, now)) planner.noteFor(plan, alert, c.lang);
  });
  attempt(() => planner.dueBetween(plan, server, from, to, live, now).length);
  attempt(() => {
    for (const slot of planner.slotsBetween(prefs, from, to)) planner.slotNotes(plan, prefs, slot, { lang: c.lang, items: [] });
  });
}

function runCases({ seed, count, progress }) {
  const step = new Int32Array(progress);
  const g = generator(seed);
  const failures = [];
  let valid = 0;
  for (let i = 0; i < count; i++) {
    Atomics.store(step, 0, i);
    const c = randomCase(g);
    exercise(c);
    if (c.valid) {
      valid++;
      try {
        checkValid(c);
      } catch (error) {
        if (failures.length < 5) failures.push(`case ${i}: ${error.message}`);
      }
    }
  }
  for (let i = 0; i < count; i++) {
    Atomics.store(step, 0, count + i);
    const { record, from, to, live, now } = randomAbyssCase(g);
    try {
      const want = referenceAbyssOpens(record, from, to, live, now);
      assert.deepEqual(planner.abyssOpens(record, from, to, live, now), want, 'abyss openings');
    } catch (error) {
      if (failures.length < 5) failures.push(`abyss case ${i}: ${error.message}`);
    }
  }
  Atomics.store(step, 0, 2 * count);
  return { failures, valid };
}

if (isMainThread) {
  test(`${CASES} random plans and windows, ${CASES} random live abyss statuses`, async () => {
    const progress = new SharedArrayBuffer(4);
    const step = new Int32Array(progress);
    const seed = 20261213;
    const worker = new Worker(new URL(import.meta.url), { workerData: { seed, count: CASES, progress } });
    let last = -1;
    let lastChange = 0;
    let ticks = 0;
    const result = await new Promise((resolve, reject) => {
      const watchdog = setInterval(() => {
        ticks++;
        const now = Atomics.load(step, 0);
        if (now !== last) {
          last = now;
          lastChange = ticks;
        } else if ((ticks - lastChange) * 250 >= STUCK_MS) {
          clearInterval(watchdog);
          worker.terminate();
          reject(new Error(`case ${now} of seed ${seed} does not return`));
        }
      }, 250);
      worker.once('message', (message) => { clearInterval(watchdog); resolve(message); });
      worker.once('error', (error) => { clearInterval(watchdog); reject(error); });
    });
    await worker.terminate();
    assert.deepEqual(result.failures, []);
    assert.ok(result.valid > CASES / 3, 'enough valid plans');
  });
} else {
  parentPort.postMessage(runCases(workerData));
}
