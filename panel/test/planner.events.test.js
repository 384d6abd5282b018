// Expansion of a server's rules into events, and the abyss openings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DAY, HOUR, MINUTE, abyssOpens, eventsBetween } from '../src/planner.js';

const T = (iso) => Date.parse(iso);

/** A plan with one server "x" built from `record` over a minimal base. */
function planWith(record) {
  return {
    v: 1,
    servers: { x: { tz: 0, reset: { hour: 0, weekday: 9 }, once: [], href: { en: '/x/' }, ...record } },
    copy: {},
  };
}

/** Events as compact [type, ISO instant] pairs. */
function brief(events) {
  return events.map((ev) => [ev.type, new Date(ev.at).toISOString()]);
}

test('local hours', async (t) => {
  const cases = [
    {
      name: 'UTC+9 hour 20 is 11:00 UTC',
      tz: 540, hour: 20, from: T('2026-12-13T00:00Z'), to: T('2026-12-15T00:00Z'),
      want: ['2026-12-13T11:00:00.000Z', '2026-12-14T11:00:00.000Z'],
    },
    {
      name: 'UTC-5 midnight is 05:00 UTC',
      tz: -300, hour: 0, from: T('2026-12-13T00:00Z'), to: T('2026-12-15T00:00Z'),
      want: ['2026-12-13T05:00:00.000Z', '2026-12-14T05:00:00.000Z'],
    },
    {
      name: 'window starting late in the local day still finds the next instant',
      tz: 540, hour: 5, from: T('2026-12-13T19:59Z'), to: T('2026-12-13T20:01Z'),
      want: ['2026-12-13T20:00:00.000Z'],
    },
    {
      name: 'before 1970',
      tz: 540, hour: 20, from: T('1960-03-01T00:00Z'), to: T('1960-03-03T00:00Z'),
      want: ['1960-03-01T11:00:00.000Z', '1960-03-02T11:00:00.000Z'],
    },
    {
      name: 'before 1970 west of UTC',
      tz: -300, hour: 23, from: T('1969-12-31T00:00Z'), to: T('1970-01-02T00:00Z'),
      want: ['1969-12-31T04:00:00.000Z', '1970-01-01T04:00:00.000Z'],
    },
    {
      name: 'half-hour zone',
      tz: 330, hour: 6, from: T('2026-12-13T00:00Z'), to: T('2026-12-14T00:00Z'),
      want: ['2026-12-13T00:30:00.000Z'],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const plan = planWith({ tz: c.tz, reset: { hour: c.hour, weekday: 9 } });
      const got = eventsBetween(plan, 'x', c.from, c.to).map((ev) => new Date(ev.at).toISOString());
      assert.deepEqual(got, c.want);
    });
  }
});

test('weekly reset follows the local weekday', async (t) => {
  const cases = [
    // UTC+9 Monday 05:00 is Sunday 20:00 UTC.
    { name: 'east of UTC', tz: 540, hour: 5, weekday: 1, want: '2026-12-13T20:00:00.000Z' },
    // UTC-5 Sunday 22:00 is Monday 03:00 UTC.
    { name: 'west of UTC', tz: -300, hour: 22, weekday: 0, want: '2026-12-14T03:00:00.000Z' },
    { name: 'UTC-5 midnight', tz: -300, hour: 0, weekday: 1, want: '2026-12-14T05:00:00.000Z' },
    // 1 January 1970 was a Thursday; 31 December 1969 a Wednesday.
    { name: 'before 1970', tz: 0, hour: 12, weekday: 3, want: '1969-12-31T12:00:00.000Z', from: '1969-12-27T00:00Z' },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const plan = planWith({ tz: c.tz, reset: { hour: c.hour, weekday: c.weekday } });
      const from = T(c.from ?? '2026-12-11T00:00Z');
      const events = eventsBetween(plan, 'x', from, from + 7 * DAY);
      const weekly = events.filter((ev) => ev.type === 'weekly');
      assert.deepEqual(weekly.map((ev) => new Date(ev.at).toISOString()), [c.want]);
      const i = events.indexOf(weekly[0]);
      assert.equal(events[i - 1].type, 'daily', 'weekly comes right after the daily event');
      assert.equal(events[i - 1].at, weekly[0].at);
    });
  }
});

test('every rule includes an instant at from and excludes one at to', () => {
  const from = T('2026-12-13T00:00Z');
  const to = from + DAY;
  const plan = planWith({
    tz: 0,
    reset: { hour: 0, weekday: 0 }, // 2026-12-13 is a Sunday
    boss: { hours: [0], liveMin: 15 },
    ward: 1,
    swap: { periodMin: 720, anchor: from },
    abyss: { kind: 'other', periodMin: 1440, windows: [from, to], windowMin: 60 },
    once: [
      { t: 'maint', at: from, id: 1 },
      { t: 'maint', at: to, id: 2 },
    ],
  });
  const events = eventsBetween(plan, 'x', from, to);
  const atFrom = events.filter((ev) => ev.at === from).map((ev) => ev.type);
  assert.deepEqual(atFrom, ['boss', 'ward', 'swap', 'daily', 'weekly', 'abyss', 'maint']);
  assert.ok(events.every((ev) => ev.at < to));
  assert.deepEqual(eventsBetween(plan, 'x', to, to), []);
  assert.deepEqual(eventsBetween(plan, 'x', to, from), []);
});

test('event records carry exactly their fields', () => {
  const from = T('2026-12-13T00:00Z');
  const plan = planWith({
    tz: 540,
    reset: { hour: 5, weekday: 9 },
    boss: { hours: [20], liveMin: 30 },
    swap: { periodMin: 1440, anchor: T('2026-12-13T01:00Z') },
    abyss: { kind: 'estimate', periodMin: 2880, windows: [T('2026-12-13T02:00Z')], windowMin: 90 },
    once: [
      { t: 'deadline', at: T('2026-12-13T03:00Z'), id: 'd1', what: 'Shop', en: 'Shop EN', end: 5, more: 2, kind: { a: 1 }, list: ['x'] },
      { t: 'update', at: T('2026-12-13T04:00Z'), id: 7 },
    ],
  });
  const events = eventsBetween(plan, 'x', from, from + 12 * HOUR);
  assert.deepEqual(events, [
    { key: 'x:swap:1797123600000', type: 'swap', server: 'x', at: 1797123600000 },
    { key: 'x:abyss:1797127200000', type: 'abyss', server: 'x', at: 1797127200000, end: 1797127200000 + 90 * MINUTE, est: true },
    {
      key: 'x:deadline:1797130800000:d1', type: 'deadline', server: 'x', at: 1797130800000,
      end: 5, what: 'Shop', en: 'Shop EN', kind: { a: 1 }, more: 2,
    },
    { key: 'x:update:1797134400000:7', type: 'update', server: 'x', at: 1797134400000 },
    { key: 'x:boss:1797159600000', type: 'boss', server: 'x', at: 1797159600000, end: 1797159600000 + 30 * MINUTE },
  ]);
});

test('ties keep the generation order, duplicates stay', () => {
  const from = T('2026-12-13T00:00Z');
  const plan = planWith({
    tz: 0,
    reset: { hour: 6, weekday: 9 },
    boss: { hours: [6, 6], liveMin: 10 },
    ward: true,
    swap: { periodMin: 360, anchor: from },
    abyss: { kind: 'server', periodMin: 360, windows: [from + 6 * HOUR], windowMin: 30 },
    once: [
      { t: 'update', at: from + 6 * HOUR, id: 'b' },
      { t: 'maint', at: from + 6 * HOUR, id: 'a' },
    ],
  });
  const at6 = eventsBetween(plan, 'x', from, from + DAY).filter((ev) => ev.at === from + 6 * HOUR);
  assert.deepEqual(at6.map((ev) => ev.type), ['boss', 'boss', 'ward', 'swap', 'daily', 'abyss', 'update', 'maint']);
  assert.equal(at6[0].key, at6[1].key);
});

test('swap series', async (t) => {
  const from = T('2026-12-13T00:00Z');
  const cases = [
    { name: 'anchor after the window', anchor: T('2027-02-01T01:00Z'), want: ['2026-12-13T01:00:00.000Z', '2026-12-13T09:00:00.000Z', '2026-12-13T17:00:00.000Z'] },
    { name: 'anchor before the window', anchor: T('2020-01-01T01:00Z'), want: ['2026-12-13T01:00:00.000Z', '2026-12-13T09:00:00.000Z', '2026-12-13T17:00:00.000Z'] },
    { name: 'anchor before 1970', anchor: T('1969-06-01T01:00Z'), want: ['2026-12-13T01:00:00.000Z', '2026-12-13T09:00:00.000Z', '2026-12-13T17:00:00.000Z'] },
    { name: 'anchor at from', anchor: from, want: ['2026-12-13T00:00:00.000Z', '2026-12-13T08:00:00.000Z', '2026-12-13T16:00:00.000Z'] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const plan = planWith({ reset: {}, swap: { periodMin: 480, anchor: c.anchor } });
      const got = eventsBetween(plan, 'x', from, from + DAY).map((ev) => new Date(ev.at).toISOString());
      assert.deepEqual(got, c.want);
    });
  }
});

test('an abyss opening before the window is not an event, though still open', () => {
  const from = T('2026-12-13T12:00Z');
  const server = { abyss: { kind: 'estimate', periodMin: 1440, windows: [from - 90 * MINUTE, from + 90 * MINUTE], windowMin: 90 } };
  assert.deepEqual(abyssOpens(server, from, from + DAY), [from + 90 * MINUTE]);
  assert.deepEqual(brief(eventsBetween(planWith({ reset: {}, ...server }), 'x', from, from + DAY)), [
    ['abyss', '2026-12-13T13:30:00.000Z'],
  ]);
});

test('unknown server ids give no events', () => {
  const plan = planWith({});
  for (const id of ['zz', 'constructor', '__proto__', 'toString']) {
    assert.deepEqual(eventsBetween(plan, id, 0, DAY), [], id);
  }
  assert.deepEqual(eventsBetween({}, 'x', 0, DAY), []);
  assert.deepEqual(abyssOpens({}, 0, DAY), []);
});

test('abyss live status', async (t) => {
  const P = 2880 * MINUTE;
  const from = T('2026-12-13T00:00Z');
  const to = from + 5 * DAY;
  const now = from + HOUR;
  const O = T('2026-12-14T13:00Z'); // live opening, 1 h later than the plan says
  const plain = [T('2026-12-12T12:00Z'), T('2026-12-14T12:00Z'), T('2026-12-16T12:00Z')];
  const iso = (ms) => new Date(ms).toISOString();
  const live = (over = {}) => ({ source: 'packet:v2', opensAt: iso(O), updatedAt: iso(now - HOUR), ...over });
  const server = (over = {}) => ({ abyss: { kind: 'server', periodMin: 2880, windows: plain, windowMin: 60, ...over } });

  const cases = [
    { name: 'no status: the plan windows', args: [server(), undefined], want: [plain[1], plain[2]] },
    { name: 'trusted status replaces nothing an hour away, adds its openings', args: [server(), live()], want: [plain[1], O, plain[2], O + P].sort((a, b) => a - b) },
    { name: 'kind other than server ignores it', args: [server({ kind: 'estimate' }), live()], want: [plain[1], plain[2]] },
    { name: 'source not beginning with packet', args: [server(), live({ source: 'manual' })], want: [plain[1], plain[2]] },
    { name: 'source read as text', args: [server(), live({ source: ['packet'] })], want: [plain[1], O, plain[2], O + P] },
    { name: 'unparsable opensAt', args: [server(), live({ opensAt: 'soon' })], want: [plain[1], plain[2]] },
    { name: 'date without time is not a date-time', args: [server(), live({ updatedAt: '2026-12-13' })], want: [plain[1], plain[2]] },
    { name: 'status exactly 3 days old', args: [server(), live({ updatedAt: iso(now - 3 * DAY) })], want: [plain[1], plain[2]] },
    { name: 'status just under 3 days old', args: [server(), live({ updatedAt: iso(now - 3 * DAY + 1) })], want: [plain[1], O, plain[2], O + P] },
    { name: 'opensAt exactly 2 periods from now', args: [server(), live({ opensAt: iso(now + 2 * P) })], want: [plain[1], plain[2]] },
    {
      name: 'restart between update and opening',
      args: [server({ restarts: [now] }), live()], want: [plain[1], plain[2]],
    },
    {
      name: 'plan window less than 2 minutes from a derived opening is replaced',
      args: [server({ windows: [O - 119_999, O + P + 120_000] }), live()], want: [O, O + P, O + P + 120_000],
    },
    {
      name: 'forward openings stop at the next restart',
      args: [server({ windows: [], restarts: [O + DAY] }), live()], want: [O],
    },
    {
      name: 'backward openings stop at a restart',
      args: [server({ windows: [], restarts: [O - P - HOUR] }), live({ updatedAt: iso(O - HOUR), opensAt: iso(O) })],
      now: O - HOUR, from: O - 3 * P, to: O + P, want: [O - P, O],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const [record, status] = c.args;
      assert.deepEqual(abyssOpens(record, c.from ?? from, c.to ?? to, status, c.now ?? now), c.want);
    });
  }
});

test('live status with a zone offset and without one', () => {
  const now = T('2026-12-13T12:00Z');
  const record = { abyss: { kind: 'server', periodMin: 1440, windows: [], windowMin: 60 } };
  const status = (opensAt) => ({ source: 'packet', opensAt, updatedAt: '2026-12-13T11:00:00Z' });
  assert.deepEqual(abyssOpens(record, now, now + DAY, status('2026-12-13T22:30:00+09:00'), now), [T('2026-12-13T13:30Z')]);
  assert.deepEqual(abyssOpens(record, now, now + DAY, status('2026-12-13T13:30:00.250'), now), [T('2026-12-13T13:30:00.250Z')]);
  assert.deepEqual(abyssOpens(record, now, now + DAY, status('2026-02-30T13:30:00Z'), now), []);
});

test('a rule whose numbers cannot drive it is skipped', async (t) => {
  const from = T('2026-12-13T00:00Z');
  const good = {
    tz: 0,
    reset: { hour: 0, weekday: 9 },
    boss: { hours: [12], liveMin: 10 },
    swap: { periodMin: 720, anchor: from },
    abyss: { kind: 'estimate', periodMin: 1440, windows: [from + HOUR], windowMin: 60 },
    once: [{ t: 'maint', at: from + 2 * HOUR, id: 1 }],
  };
  const types = (record) => eventsBetween(planWith(record), 'x', from, from + DAY).map((ev) => ev.type);
  assert.deepEqual(types(good), ['swap', 'daily', 'abyss', 'maint', 'boss', 'swap']);
  const cases = [
    { name: 'tz as text', over: { tz: '0' }, want: ['swap', 'abyss', 'maint', 'swap'] },
    { name: 'tz missing', over: { tz: undefined }, want: ['swap', 'abyss', 'maint', 'swap'] },
    { name: 'tz infinite', over: { tz: -Infinity }, want: ['swap', 'abyss', 'maint', 'swap'] },
    { name: 'tz huge', over: { tz: 1e300 }, want: ['swap', 'abyss', 'maint', 'swap'] },
    { name: 'reset hour as text', over: { reset: { hour: '0', weekday: 9 } }, want: ['swap', 'abyss', 'maint', 'boss', 'swap'] },
    { name: 'reset hour NaN', over: { reset: { hour: NaN } }, want: ['swap', 'abyss', 'maint', 'boss', 'swap'] },
    { name: 'reset hour hugely negative', over: { reset: { hour: -1e300 } }, want: ['swap', 'abyss', 'maint', 'boss', 'swap'] },
    { name: 'reset missing', over: { reset: null }, want: ['swap', 'abyss', 'maint', 'boss', 'swap'] },
    { name: 'boss hours of other kinds', over: { boss: { hours: ['12', null, {}, -Infinity, 12], liveMin: 10 } }, want: ['swap', 'daily', 'abyss', 'maint', 'boss', 'swap'] },
    { name: 'boss hours not a list', over: { boss: { hours: 12 } }, want: ['swap', 'daily', 'abyss', 'maint', 'swap'] },
    ...[0, -720, '720', NaN, Infinity, null].map((periodMin) => (
      { name: `swap period ${String(periodMin)}`, over: { swap: { periodMin, anchor: from } }, want: ['daily', 'abyss', 'maint', 'boss'] })),
    { name: 'swap anchor missing', over: { swap: { periodMin: 720 } }, want: ['daily', 'abyss', 'maint', 'boss'] },
    { name: 'swap period too small to move', over: { swap: { periodMin: 1e-300, anchor: 1e300 } }, want: ['daily', 'abyss', 'maint', 'boss'] },
    // Below a minute no real plan goes; 1e-6 would be 86 billion events a day.
    ...[1e-6, 0.5, 0.999].map((periodMin) => (
      { name: `swap period ${periodMin} minutes`, over: { swap: { periodMin, anchor: from } }, want: ['daily', 'abyss', 'maint', 'boss'] })),
    ...[0, -1440, 'x', NaN, Infinity, undefined].map((periodMin) => (
      { name: `abyss period ${String(periodMin)}`, over: { abyss: { ...good.abyss, periodMin } }, want: ['swap', 'daily', 'maint', 'boss', 'swap'] })),
    { name: 'abyss period below a minute', over: { abyss: { ...good.abyss, periodMin: 1e-6 } }, want: ['swap', 'daily', 'maint', 'boss', 'swap'] },
    { name: 'once instant as text', over: { once: [{ t: 'maint', at: String(from + 2 * HOUR), id: 1 }] }, want: ['swap', 'daily', 'abyss', 'boss', 'swap'] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.deepEqual(types({ ...good, ...c.over }), c.want));
  }
});

test('a rule that gives more events than a real plan could is skipped, and stays cheap', async (t) => {
  const from = T('2026-12-13T00:00Z');
  const to = from + DAY;
  // One a minute of the window plus 24: the most one rule may give.
  const limit = 24 * 60 + 24;
  const good = {
    tz: 0,
    reset: { hour: 0, weekday: 9 },
    boss: { hours: [12], liveMin: 10 },
    once: [{ t: 'maint', at: from + 2 * HOUR, id: 1 }],
  };
  const types = (record) => eventsBetween(planWith(record), 'x', from, to).map((ev) => ev.type);
  const onceAt = (n) => Array.from({ length: n }, (_, i) => ({ t: 'update', at: from + (i % 1440) * MINUTE, id: i }));
  const count = (list, type) => list.filter((x) => x === type).length;

  await t.test('once entries up to the limit are kept', () => {
    assert.equal(count(types({ ...good, once: onceAt(limit) }), 'update'), limit);
  });
  await t.test('one more makes the once list invalid; the other rules stay', () => {
    assert.deepEqual(types({ ...good, once: onceAt(limit + 1) }), ['daily', 'boss']);
  });
  await t.test('a swap every minute, the shortest period, is within the limit', () => {
    assert.equal(count(types({ ...good, swap: { periodMin: 1, anchor: from } }), 'swap'), 24 * 60);
  });
  await t.test('entries outside the window do not count', () => {
    const outside = Array.from({ length: 5000 }, (_, i) => ({ t: 'update', at: to + i, id: i }));
    assert.deepEqual(types({ ...good, once: [...outside, ...good.once] }), ['daily', 'maint', 'boss']);
  });
  const million = 1_000_000;
  const cases = [
    { name: 'a million once entries in the window', over: { once: onceAt(million) }, want: ['daily', 'boss'] },
    { name: 'a million boss hours', over: { boss: { hours: Array(million).fill(12), liveMin: 10 } }, want: ['daily', 'maint'] },
    {
      name: 'a million abyss windows in the window',
      over: { abyss: { kind: 'estimate', periodMin: 1, windowMin: 1, windows: Array.from({ length: million }, (_, i) => from + i) } },
      want: ['daily', 'maint', 'boss'],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.deepEqual(types({ ...good, ...c.over }), c.want));
  }
});
