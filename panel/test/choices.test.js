// What the page offers: its locale, the site links, the alert type rows with
// their availability, labels and choices, the hours, the quiet-hours rule and
// the Coming up lines.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  chooseQuietHour, comingUp, currentLocale, hourChoices, leadChoices, localClock, planCopy, showsDailyAt,
  siteLinks, typeLabel, typeRows,
} from '../src/choices.js';
import { DEFAULT_LEADS, defaultPrefs } from '../src/planner.js';

const plan = JSON.parse(readFileSync(new URL('../fixtures/plan.json', import.meta.url), 'utf8'));

/** A plan with one server record and one copy, both small. */
function smallPlan(server, copy) {
  return { v: 1, servers: { kr: { tz: 540, reset: { hour: 5, weekday: 1 }, once: [], href: {}, ...server } }, copy: { en: copy } };
}
const prefs = (over = {}) => ({ ...defaultPrefs('kr', 'en', 540), ...over });
const withLeads = (t) => prefs({ t: { ...DEFAULT_LEADS, ...t } });

test('currentLocale: the stored locale, else the browser\'s', () => {
  const cases = [
    [{ settings: { locale: 'ko' } }, 'ja', 'ko'],
    [{ settings: { locale: null } }, 'ja', 'ja'],
    [{ settings: {} }, 'en', 'en'],
    [null, 'zh-TW', 'zh-TW'],
    [{ settings: { locale: 'fr' } }, 'en', 'en'],
  ];
  for (const [view, browser, want] of cases) assert.equal(currentLocale(view, browser), want, JSON.stringify(view));
});

test('siteLinks: home, privacy and download pages per locale', () => {
  const cases = [
    ['zh-TW', 'https://s.test/', 'https://s.test/privacy/', 'https://s.test/companion/download/'],
    ['ja', 'https://s.test/ja/', 'https://s.test/ja/privacy/', 'https://s.test/ja/companion/download/'],
    ['ko', 'https://s.test/ko/', 'https://s.test/ko/privacy/', 'https://s.test/ko/companion/download/'],
    ['en', 'https://s.test/en/', 'https://s.test/en/privacy/', 'https://s.test/en/companion/download/'],
  ];
  for (const [locale, home, privacy, download] of cases) {
    assert.deepEqual(siteLinks('https://s.test', locale), { home, privacy, download }, locale);
  }
});

test('planCopy: the locale\'s copy, else English, else none', () => {
  assert.equal(planCopy(plan, 'ja'), plan.copy.ja);
  assert.equal(planCopy({ copy: { en: plan.copy.en } }, 'ko'), plan.copy.en);
  assert.equal(planCopy({ copy: { ko: 'broken', en: plan.copy.en } }, 'ko'), plan.copy.en);
  assert.equal(planCopy({ copy: {} }, 'ko'), null);
  assert.equal(planCopy({}, 'en'), null);
  assert.equal(planCopy(null, 'en'), null);
});

test('typeLabel: "ui.type.", then ".title", then the id; placeholders removed, trimmed', () => {
  const cases = [
    [{ 'ui.type.boss': 'World boss', 'boss.title': 'Boss {time}' }, 'World boss'],
    [{ 'boss.title': ' Boss at {time} ' }, 'Boss at'],
    [{ 'ui.type.boss': '{n} Boss' }, 'Boss'],
    [{}, 'boss'],
    [null, 'boss'],
  ];
  for (const [copy, want] of cases) assert.equal(typeLabel('boss', copy), want, JSON.stringify(copy));
});

test('leadChoices: off, then each lead, labelled by the copy', async (t) => {
  const en = plan.copy.en;
  const cases = [
    { name: 'weekly: the lead format with hours', type: 'weekly', copy: en,
      want: [['-1', 'Off'], ['60', '1 h before'], ['180', '3 h before'], ['720', '12 h before']] },
    { name: 'boss: at the time, then minutes', type: 'boss', copy: en,
      want: [['-1', 'Off'], ['0', 'When it starts'], ['5', '5 min before'], ['10', '10 min before'],
        ['15', '15 min before'], ['30', '30 min before']] },
    { name: 'deadline: a day', type: 'deadline', copy: en,
      want: [['-1', 'Off'], ['60', '1 h before'], ['180', '3 h before'], ['1440', '1 d before']] },
    { name: 'a slot type is on or off', type: 'digest', copy: en, want: [['-1', 'Off'], ['0', 'On']] },
    { name: 'ja copy, ja texts', type: 'daily', copy: plan.copy.ja, locale: 'ja',
      want: [['-1', 'オフ'], ['0', '開始時'], ['30', '30分前'], ['60', '1時間前']] },
    { name: 'without "ui.atTime" and "ui.leadFmt"', type: 'ward', copy: { 'u.m': '{n} min' },
      want: [['-1', 'Off'], ['0', 'On'], ['3', '3 min'], ['5', '5 min'], ['10', '10 min']] },
    { name: 'only the first {lead} is replaced', type: 'swap', copy: { 'u.m': '{n}m', 'ui.leadFmt': '{lead} / {lead}' },
      want: [['-1', 'Off'], ['0', 'On'], ['3', '3m / {lead}'], ['5', '5m / {lead}']] },
    { name: 'no copy: bare numbers', type: 'maint', copy: null,
      want: [['-1', 'Off'], ['0', 'On'], ['30', '30'], ['60', '60']] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      assert.deepEqual(leadChoices(c.type, c.copy, c.locale ?? 'en').map((x) => [x.value, x.label]), c.want);
    });
  }
});

test('typeRows: availability on the user\'s server', async (t) => {
  const full = { 'ui.type.ending': 'E', 'ui.type.mission': 'M', 'ui.type.digest': 'D', 'ui.na.swap': 'no swap',
    'ui.na.abyss.jp': 'no abyss' };
  const allTypes = { boss: { hours: [20], liveMin: 30 }, ward: true, swap: { periodMin: 60, anchor: 0 },
    abyss: { periodMin: 60, windows: [] } };
  const rowsOf = (server, copy = full, p = prefs()) =>
    typeRows(smallPlan(server, copy), p, 'en').map((r) => [r.type, r.disabled, r.note, r.selected]);
  const enabled = (type) => [type, false, null, String(DEFAULT_LEADS[type])];
  const rest = ['daily', 'weekly', 'maint', 'update', 'deadline', 'ending', 'mission', 'digest'].map(enabled);
  const cases = [
    { name: 'every rule set', server: allTypes,
      want: [enabled('boss'), enabled('abyss'), enabled('ward'), enabled('swap'), ...rest] },
    { name: 'no boss, no ward: no rows', server: { ...allTypes, boss: null, ward: 0 },
      want: [enabled('abyss'), enabled('swap'), ...rest] },
    { name: 'no swap, no abyss: disabled with the copy\'s notes, shown off',
      server: { ...allTypes, swap: undefined, abyss: false },
      want: [enabled('boss'), ['abyss', true, 'no abyss', '-1'], enabled('ward'), ['swap', true, 'no swap', '-1'], ...rest] },
    { name: 'no swap and no note for it: no row', server: { ...allTypes, swap: '' },
      copy: { ...full, 'ui.na.swap': undefined },
      want: [enabled('boss'), enabled('abyss'), enabled('ward'), ...rest] },
    { name: 'slot types without "ui.type." keys: no rows', server: allTypes, copy: { 'ui.na.swap': 'x' },
      want: [enabled('boss'), enabled('abyss'), enabled('ward'), enabled('swap'),
        ...['daily', 'weekly', 'maint', 'update', 'deadline'].map(enabled)] },
    { name: 'the user\'s leads are selected', server: allTypes, prefs: withLeads({ boss: -1, weekly: 720 }),
      want: [['boss', false, null, '-1'], enabled('abyss'), enabled('ward'), enabled('swap'), enabled('daily'),
        ['weekly', false, null, '720'], ...rest.slice(2)] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.deepEqual(rowsOf(c.server, c.copy, c.prefs), c.want));
  }
  await t.test('no record for the user\'s server: no rows', () => {
    assert.deepEqual(typeRows({ ...plan, servers: { tw: plan.servers.tw } }, prefs(), 'en'), []);
    assert.deepEqual(typeRows({ ...plan, servers: null }, prefs(), 'en'), []);
  });
  await t.test('the fixture plan per server', () => {
    const types = (r, l) => typeRows(plan, { ...defaultPrefs(r, l, 540) }, l).map((row) => row.type + (row.disabled ? '(off)' : ''));
    assert.deepEqual(types('kr', 'en'), ['boss', 'abyss', 'ward', 'swap(off)', 'daily', 'weekly', 'maint', 'update',
      'deadline', 'ending', 'mission', 'digest']);
    assert.deepEqual(types('jp', 'ja'), ['boss', 'abyss', 'swap', 'daily', 'weekly', 'maint', 'update', 'deadline',
      'ending', 'mission', 'digest']);
  });
});

test('hourChoices, the daily reminder time and quiet hours', () => {
  const hours = hourChoices();
  assert.equal(hours.length, 24);
  assert.deepEqual([hours[0], hours[9], hours[23]],
    [{ value: '0', label: '00:00' }, { value: '9', label: '09:00' }, { value: '23', label: '23:00' }]);

  const daily = [
    [{}, true],
    [{ ending: -1, mission: -1, digest: -1 }, false],
    [{ ending: -1, mission: 0, digest: -1 }, true],
  ];
  for (const [t, want] of daily) assert.equal(showsDailyAt(withLeads(t)), want, JSON.stringify(t));

  const quiet = [
    [[0, 8], 0, 22, [22, 8]],
    [[0, 8], 1, 6, [0, 6]],
    [[0, 8], 0, 8, null],
    [[0, 8], 1, 0, null],
    [[22, 6], 0, 0, [0, 6]],
    [[22, 6], 1, 22, null],
  ];
  for (const [q, end, hour, want] of quiet) assert.deepEqual(chooseQuietHour(q, end, hour), want, `${q} ${end} ${hour}`);
});

test('comingUp: the first 4 notes at the computer\'s clock, passed ones kept', () => {
  process.env.TZ = 'Asia/Tokyo';
  const at = (iso) => Date.parse(iso);
  assert.equal(localClock(at('2026-12-14T00:05:00Z')), '09:05');
  assert.equal(localClock(at('2026-12-14T14:59:00Z')), '23:59');
  process.env.TZ = 'America/New_York';
  assert.equal(localClock(at('2026-12-14T00:05:00Z')), '19:05');
  process.env.TZ = 'UTC';
  const notes = ['01', '02', '03', '04', '05'].map((h, i) => ({ fireAt: at(`2026-12-14T${h}:00:00Z`), title: `n${i}`, key: `k${i}` }));
  assert.deepEqual(comingUp(notes), [
    { key: 'k0', time: '01:00', title: 'n0' }, { key: 'k1', time: '02:00', title: 'n1' },
    { key: 'k2', time: '03:00', title: 'n2' }, { key: 'k3', time: '04:00', title: 'n3' },
  ]);
  assert.deepEqual(comingUp([]), []);
});
