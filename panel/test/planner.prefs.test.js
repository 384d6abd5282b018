// Alert preferences, quiet hours, the daily slot and the choice of alerts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  DAY, DEFAULT_LEADS, HOUR, MINUTE, defaultPrefs, dueBetween, fromLanguages, inQuietHours,
  sanitizePrefs, slotMinute, slotsBetween, wantedBetween,
} from '../src/planner.js';

const T = (iso) => Date.parse(iso);

test('defaultPrefs', () => {
  const prefs = defaultPrefs('jp', 'ja', 540);
  assert.deepEqual(prefs, {
    v: 1, r: 'jp', l: 'ja', t: { ...DEFAULT_LEADS }, q: [0, 8], h: 20, m: false, s: true, z: 540,
  });
  assert.deepEqual(Object.keys(prefs), ['v', 'r', 'l', 't', 'q', 'h', 'm', 's', 'z']);
  assert.equal(defaultPrefs('kr', 'en').z, 0);
  // Each record owns its lists: changing one leaves the defaults alone.
  prefs.t.boss = -1;
  prefs.q[0] = 22;
  assert.equal(defaultPrefs('jp', 'ja').t.boss, 10);
  assert.deepEqual(defaultPrefs('jp', 'ja').q, [0, 8]);
});

test('sanitizePrefs', async (t) => {
  const defaults = defaultPrefs('kr', 'en');
  const withT = (over) => ({ ...defaults, t: { ...defaults.t, ...over } });
  const cases = [
    { name: 'nothing', raw: undefined, want: defaults },
    { name: 'null', raw: null, want: defaults },
    { name: 'a list', raw: [1, 2], want: defaults },
    { name: 'a text', raw: '{"r":"jp"}', want: defaults },
    { name: 'q null', raw: { q: null }, want: { ...defaults, q: null } },
    { name: 'q equal ends', raw: { q: [8, 8] }, want: { ...defaults, q: null } },
    { name: 'q hour 24', raw: { q: [0, 24] }, want: { ...defaults, q: null } },
    { name: 'q three values', raw: { q: [1, 2, 3] }, want: { ...defaults, q: null } },
    { name: 'q read as numbers, rounded down', raw: { q: [22.7, '6'] }, want: { ...defaults, q: [22, 6] } },
    { name: 'q from blank and null', raw: { q: [' ', null] }, want: { ...defaults, q: null } },
    { name: 'q with a negative fraction', raw: { q: [-0.5, 6] }, want: { ...defaults, q: null } },
    { name: 'q hex text', raw: { q: ['0x10', 6] }, want: { ...defaults, q: null } },
    { name: 'z too far east', raw: { z: 841 }, want: defaults },
    { name: 'z far west', raw: { z: -840 }, want: { ...defaults, z: -840 } },
    { name: 'z halves upward', raw: { z: -2.5 }, want: { ...defaults, z: -2 } },
    { name: 'z 839.5 rounds to 840', raw: { z: 839.5 }, want: { ...defaults, z: 840 } },
    { name: 'z -840.5 rounds to -840', raw: { z: -840.5 }, want: { ...defaults, z: -840 } },
    { name: 'z 840.5 rounds out of range', raw: { z: 840.5 }, want: defaults },
    { name: 'z decimal text with blanks', raw: { z: ' 540 ' }, want: { ...defaults, z: 540 } },
    { name: 'z exponent text', raw: { z: '5.4e2' }, want: { ...defaults, z: 540 } },
    { name: 'z true', raw: { z: true }, want: { ...defaults, z: 1 } },
    { name: 'z hex text', raw: { z: '0x10' }, want: defaults },
    { name: 'z Infinity text', raw: { z: 'Infinity' }, want: defaults },
    { name: 'z a list', raw: { z: [60] }, want: defaults },
    { name: 'weekly 0 is not offered', raw: { t: { weekly: 0 } }, want: defaults },
    { name: 'boss off', raw: { t: { boss: -1 } }, want: withT({ boss: -1 }) },
    { name: 'leads read as numbers', raw: { t: { boss: '-1', ward: ' 3 ', daily: null, swap: '' } }, want: withT({ boss: -1, ward: 3, daily: 0, swap: 0 }) },
    { name: 'leads not offered keep the default', raw: { t: { boss: 7, deadline: 0, abyss: '1e1x' } }, want: defaults },
    { name: 'unknown types dropped', raw: { t: { nope: 5, constructor: 1 } }, want: defaults },
    { name: 'h 24', raw: { h: 24 }, want: defaults },
    { name: 'h rounded down', raw: { h: 7.9 }, want: { ...defaults, h: 7 } },
    { name: 'h from text', raw: { h: '0' }, want: { ...defaults, h: 0 } },
    { name: 'h empty text is 0', raw: { h: '' }, want: { ...defaults, h: 0 } },
    { name: 'h negative', raw: { h: -1 }, want: defaults },
    { name: 'r and l exact', raw: { r: 'tw', l: 'zh-TW' }, want: { ...defaults, r: 'tw', l: 'zh-TW' } },
    { name: 'r and l not exact', raw: { r: 'TW', l: 'zh-tw' }, want: defaults },
    { name: 'm truthy', raw: { m: 'yes' }, want: { ...defaults, m: true } },
    { name: 'm zero', raw: { m: 0 }, want: defaults },
    { name: 's present and false', raw: { s: false }, want: { ...defaults, s: false } },
    { name: 's present and empty text', raw: { s: '' }, want: { ...defaults, s: false } },
    { name: 'v always 1', raw: { v: 7 }, want: defaults },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const got = sanitizePrefs(c.raw, defaults);
      assert.deepEqual(got, c.want);
      assert.deepEqual(Object.keys(got), ['v', 'r', 'l', 't', 'q', 'h', 'm', 's', 'z']);
    });
  }
  await t.test('defaults without quiet hours', () => {
    const noQuiet = { ...defaults, q: null };
    assert.equal(sanitizePrefs({}, noQuiet).q, null);
    assert.deepEqual(sanitizePrefs({ q: [1, 2] }, noQuiet).q, [1, 2]);
  });
  await t.test('the result shares no list with its inputs', () => {
    const raw = { t: { boss: 5 }, q: [1, 2] };
    const got = sanitizePrefs(raw, defaults);
    assert.notEqual(got.t, defaults.t);
    assert.notEqual(got.q, defaults.q);
    assert.notEqual(got.q, raw.q);
  });
});

test('fromLanguages', async (t) => {
  const cases = [
    { langs: ['zh-HK', 'en'], want: { r: 'tw', l: 'zh-TW' } },
    { langs: ['fr-FR', 'JA-jp'], want: { r: 'jp', l: 'ja' } },
    { langs: ['ko-KR'], want: { r: 'kr', l: 'ko' } },
    { langs: ['en-GB', 'ja'], want: { r: 'kr', l: 'en' } },
    { langs: ['de', 'fr'], want: { r: 'kr', l: 'en' } },
    { langs: [], fallback: 'ja', want: { r: 'jp', l: 'ja' } },
    { langs: ['de'], fallback: 'ja', want: { r: 'kr', l: 'en' } },
    { langs: [], want: { r: 'kr', l: 'en' } },
    { langs: undefined, fallback: 'zh', want: { r: 'tw', l: 'zh-TW' } },
    { langs: [42, null, 'ko'], want: { r: 'kr', l: 'ko' } },
  ];
  for (const c of cases) {
    await t.test(`${JSON.stringify(c.langs)} ${c.fallback ?? ''}`, () => {
      assert.deepEqual(fromLanguages(c.langs, c.fallback), c.want);
    });
  }
});

test('inQuietHours', async (t) => {
  const day = T('2026-12-13T00:00Z');
  const at = (h, m = 0) => day + h * HOUR + m * MINUTE;
  const cases = [
    { name: '[22, 6] 05:59', q: [22, 6], t: at(5, 59), want: true },
    { name: '[22, 6] 06:00', q: [22, 6], t: at(6), want: false },
    { name: '[22, 6] 22:00', q: [22, 6], t: at(22), want: true },
    { name: '[22, 6] 21:59', q: [22, 6], t: at(21, 59), want: false },
    { name: '[0, 8] 00:00', q: [0, 8], t: at(0), want: true },
    { name: '[0, 8] 07:59', q: [0, 8], t: at(7, 59), want: true },
    { name: '[0, 8] 08:00', q: [0, 8], t: at(8), want: false },
    { name: 'null', q: null, t: at(3), want: false },
    // UTC+9: 15:00 UTC is local midnight.
    { name: 'zone east', q: [0, 8], z: 540, t: at(15), want: true },
    { name: 'zone east, before', q: [0, 8], z: 540, t: at(14, 59), want: false },
    // UTC-5 before 1970: 1969-12-31T04:00Z is 23:00 local.
    { name: 'zone west before 1970', q: [23, 1], z: -300, t: T('1969-12-31T04:00Z'), want: true },
    { name: 'zone west before 1970, after', q: [23, 1], z: -300, t: T('1969-12-31T06:00Z'), want: false },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const prefs = { ...defaultPrefs('kr', 'en', c.z ?? 0), q: c.q };
      assert.equal(inQuietHours(prefs, c.t), c.want);
    });
  }
});

test('slotMinute and slotsBetween', async (t) => {
  const cases = [
    { h: 20, z: 480, minute: 720 },
    { h: 0, z: 540, minute: 900 },
    { h: 20, z: -300, minute: 60 },
    { h: 0, z: 0, minute: 0 },
    { h: 23, z: -840, minute: 1380 + 840 - 1440 },
  ];
  for (const c of cases) {
    await t.test(`h ${c.h} z ${c.z}`, () => {
      const prefs = { ...defaultPrefs('kr', 'en', c.z), h: c.h };
      assert.equal(slotMinute(prefs), c.minute);
      const from = T('2026-12-13T00:00Z');
      const slots = slotsBetween(prefs, from, from + 2 * DAY);
      assert.deepEqual(slots, [from + c.minute * MINUTE, from + DAY + c.minute * MINUTE]);
    });
  }
  await t.test('bounds and days before 1970', () => {
    const prefs = { ...defaultPrefs('kr', 'en', 540), h: 0 }; // 15:00 UTC
    const slot = T('1969-12-30T15:00Z');
    assert.deepEqual(slotsBetween(prefs, slot, slot + DAY), [slot]);
    assert.deepEqual(slotsBetween(prefs, slot + 1, slot + DAY + 1), [slot + DAY]);
    assert.deepEqual(slotsBetween(prefs, slot, slot), []);
  });
});

/** One server with one deadline and a boss; copy is not needed here. */
function smallPlan() {
  const start = T('2026-12-13T00:00Z');
  return {
    start,
    plan: {
      v: 1,
      servers: {
        kr: {
          tz: 0,
          reset: { hour: 6, weekday: 9 },
          boss: { hours: [12], liveMin: 30 },
          once: [
            { t: 'deadline', at: start + DAY + 6 * HOUR, id: 'd' },
            { t: 'oddity', at: start + 8 * HOUR, id: 'o' },
          ],
          href: { en: '/kr/' },
        },
      },
      copy: {},
    },
  };
}

test('dueBetween', async (t) => {
  const { plan, start } = smallPlan();
  await t.test('every lead, in event order then lead order', () => {
    const due = dueBetween(plan, 'kr', start, start + DAY);
    const daily = start + 6 * HOUR;
    const boss = start + 12 * HOUR;
    const deadline = start + DAY + 6 * HOUR;
    assert.deepEqual(due.map((a) => a.k), [
      `kr:daily:${daily}@0`, `kr:daily:${daily}@30`, `kr:daily:${daily}@60`,
      `kr:boss:${boss}@0`, `kr:boss:${boss}@5`, `kr:boss:${boss}@10`, `kr:boss:${boss}@15`, `kr:boss:${boss}@30`,
      `kr:deadline:${deadline}:d@1440`,
    ]);
    for (const a of due) assert.equal(a.fireAt, a.ev.at - a.lead * MINUTE);
  });
  await t.test('a deadline a day after the window start, lead 1440, fires at the start', () => {
    const from = start + 6 * HOUR;
    const due = dueBetween(plan, 'kr', from, from + HOUR).filter((a) => a.ev.type === 'deadline');
    assert.deepEqual(due.map((a) => [a.lead, a.fireAt]), [[1440, from]]);
    assert.ok(due[0].ev.at > from + HOUR);
  });
  await t.test('a type without a lead list gives no alerts', () => {
    assert.ok(dueBetween(plan, 'kr', start, start + DAY).every((a) => a.ev.type !== 'oddity'));
  });
});

test('wantedBetween', async (t) => {
  const { plan, start } = smallPlan();
  const prefs = defaultPrefs('kr', 'en');
  await t.test('one alert per event at the chosen lead', () => {
    const wanted = wantedBetween(plan, prefs, start, start + DAY);
    assert.deepEqual(wanted.map((a) => a.k), [`kr:daily:${start + 6 * HOUR}@60`, `kr:boss:${start + 12 * HOUR}@10`]);
  });
  await t.test('a type set to -1 gives none', () => {
    const off = { ...prefs, t: { ...prefs.t, boss: -1, daily: -1 } };
    assert.deepEqual(wantedBetween(plan, off, start, start + DAY), []);
  });
  await t.test('deadline at 1440', () => {
    const day = { ...prefs, t: { ...prefs.t, deadline: 1440 } };
    const keys = wantedBetween(plan, day, start, start + DAY).map((a) => a.k);
    assert.ok(keys.includes(`kr:deadline:${start + DAY + 6 * HOUR}:d@1440`));
  });
  await t.test('the chosen lead reaches past the window end', () => {
    const deadlineAt = start + DAY + 6 * HOUR;
    const cases = [
      { name: 'deadline 1440', lead: { deadline: 1440 }, to: deadlineAt - DAY + 1, want: [`kr:deadline:${deadlineAt}:d@1440`] },
      { name: 'deadline 1440, window ends at the alert', lead: { deadline: 1440 }, to: deadlineAt - DAY, want: [] },
      { name: 'deadline 180', lead: { deadline: 180 }, to: deadlineAt - 180 * MINUTE + 1, want: [`kr:deadline:${deadlineAt}:d@180`] },
    ];
    for (const c of cases) {
      const chosen = { ...prefs, t: { ...prefs.t, boss: -1, daily: -1, ...c.lead } };
      const from = c.to - HOUR;
      assert.deepEqual(wantedBetween(plan, chosen, from, c.to).map((a) => a.k), c.want, c.name);
    }
  });
  await t.test('muted gives nothing', () => {
    assert.deepEqual(wantedBetween(plan, { ...prefs, m: true }, start, start + DAY), []);
  });
  await t.test('the server of the record', () => {
    assert.deepEqual(wantedBetween(plan, { ...prefs, r: 'tw' }, start, start + DAY), []);
  });
});
