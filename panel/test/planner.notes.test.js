// Formatting helpers, the texts of event notes and the slot notes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  DAY, HOUR, MINUTE, alertsHref, clockIn, contentDay, dateIn, defaultPrefs, fill, leadText,
  noteFor, slotNotes,
} from '../src/planner.js';

const T = (iso) => Date.parse(iso);

test('fill', async (t) => {
  const cases = [
    { text: 'in {lead} at {time}', values: { lead: '5 min', time: '20:00' }, want: 'in 5 min at 20:00' },
    { text: '{n} left, {unknown} gone', values: { n: 3 }, want: '3 left,  gone' },
    { text: '{n}{n}', values: { n: 1.5 }, want: '1.51.5' },
    { text: '{a b} {} {ü} stay', values: {}, want: '{a b} {} {ü} stay' },
    { text: 'no rescan: {a}', values: { a: '{b}', b: 'x' }, want: 'no rescan: {b}' },
    { text: '{big}', values: { big: 1e21 }, want: '1000000000000000000000' },
    { text: '{toString}', values: {}, want: '' },
  ];
  for (const c of cases) {
    await t.test(c.text, () => assert.equal(fill(c.text, c.values), c.want));
  }
});

test('leadText', async (t) => {
  const copy = { 'u.m': '{n} min', 'u.h': '{n} h', 'u.d': '{n} d' };
  const cases = [[0, '0 min'], [5, '5 min'], [60, '1 h'], [90, '90 min'], [720, '12 h'], [1440, '1 d'], [2880, '2 d'], [2160, '36 h']];
  for (const [minutes, want] of cases) {
    await t.test(String(minutes), () => assert.equal(leadText(copy, minutes), want));
  }
  await t.test('missing unit texts fall back', () => {
    assert.deepEqual([leadText({}, 30), leadText({}, 180), leadText({}, 1440)], ['30m', '3h', '1d']);
  });
});

test('clockIn, dateIn and contentDay', async (t) => {
  const cases = [
    { name: 'UTC+9 midnight', tz: 540, t: T('2026-12-13T15:00Z'), clock: '00:00', date: '12/14' },
    { name: 'UTC-5 evening', tz: -300, t: T('2026-12-05T01:30Z'), clock: '20:30', date: '12/4' },
    { name: '5 December', tz: 0, t: T('2026-12-05T09:07Z'), clock: '09:07', date: '12/5' },
    { name: 'before 1970', tz: 0, t: -1, clock: '23:59', date: '12/31' },
    { name: 'leap day', tz: 540, t: T('2028-02-28T15:00Z'), clock: '00:00', date: '2/29' },
    { name: 'long before 1970', tz: 60, t: T('1900-03-01T00:00Z'), clock: '01:00', date: '3/1' },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      assert.equal(clockIn(c.tz, c.t), c.clock);
      assert.equal(dateIn(c.tz, c.t), c.date);
    });
  }
  await t.test('agrees with the Date calendar over many instants', () => {
    let seed = 7;
    const random = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
    for (let i = 0; i < 2000; i++) {
      const at = Math.round((random() - 0.5) * 2 * 5e12);
      const tz = Math.round((random() - 0.5) * 1680);
      const local = new Date(at + tz * MINUTE);
      assert.equal(dateIn(tz, at), `${local.getUTCMonth() + 1}/${local.getUTCDate()}`, String(at));
      const shifted = new Date(at + 115 * MINUTE).toISOString().slice(0, 10);
      assert.equal(contentDay(at), shifted, String(at));
    }
  });
  await t.test('content day turns at 22:05 UTC', () => {
    assert.equal(contentDay(T('2026-12-13T22:04:59.999Z')), '2026-12-13');
    assert.equal(contentDay(T('2026-12-13T22:05:00Z')), '2026-12-14');
    assert.equal(contentDay(T('1969-12-31T22:05:00Z')), '1970-01-01');
  });
  await t.test('no zone, no time', () => {
    assert.equal(clockIn(undefined, 0), '');
    assert.equal(dateIn('540', 0), '');
    assert.equal(clockIn(0, NaN), '');
  });
});

test('alertsHref', () => {
  assert.deepEqual(['zh-TW', 'ja', 'ko', 'en'].map(alertsHref), ['/alerts/', '/ja/alerts/', '/ko/alerts/', '/en/alerts/']);
});

/** Copy whose texts show which key made them. */
const COPY_EN = {
  'srv.kr': 'Korea',
  'zone.kr': 'KST',
  'boss.title': 'Boss {date}',
  'boss.now': 'now {time}-{end}',
  'boss.soon': 'soon {lead} {time} {zone}',
  'boss.pre': 'pre {time}',
  'abyss.title': 'Abyss',
  'abyss.soon': 'abyss {lead}',
  'abyss.est': ' est {time}',
  'maint.title': 'Maint',
  'maint.now': 'maint now {what}',
  'maint.soon': 'maint soon {what}',
  'maint.until': ' until {end}',
  'deadline.soon': 'ends {date} {time}',
  'update.now': 'live',
  more: ' (+{n})',
  'u.m': '{n} min',
  'u.h': '{n} h',
  'u.d': '{n} d',
  'ending.title': '{n} ending',
  'ending.item': '{what} @ {date} {time}',
  'mission.title': '{n} missions',
  'mission.line': '{name}: {left} left, {need} needed, {k} spare',
  'mission.line0': '{name}: {left} left, {need} needed, no spare {k}',
  'mission.lineOpen': '{name}: {left} left',
  'digest.title': '{n} new',
  'more.lines': '+{n} more',
};

function notePlan(serverOver = {}, copy = {}) {
  return {
    v: 1,
    servers: {
      kr: {
        tz: 540,
        reset: { hour: 6, weekday: 3 },
        once: [],
        href: { en: '/en/kr/', ko: '/ko/kr/' },
        abyssHref: { en: '/en/kr/abyss/' },
        ...serverOver,
      },
    },
    copy: { en: { ...COPY_EN, ...copy }, ko: { 'srv.kr': '한국', 'boss.soon': '{lead} 후' } },
  };
}

const AT = T('2026-12-13T11:00Z'); // 20:00 KST

function due(ev, lead) {
  return { ev: { key: 'k', server: 'kr', at: AT, ...ev }, lead, fireAt: AT - lead * MINUTE, k: `k@${lead}` };
}

test('noteFor', async (t) => {
  const cases = [
    { name: 'boss at lead 0', ev: { type: 'boss', end: AT + 30 * MINUTE }, lead: 0, title: 'Korea · Boss 12/13', body: 'now 20:00-20:30' },
    { name: 'boss at lead 5', ev: { type: 'boss' }, lead: 5, body: 'soon 5 min 20:00 KST' },
    { name: 'boss at lead 10 uses boss.pre', ev: { type: 'boss' }, lead: 10, body: 'pre 20:00' },
    { name: 'boss at lead 15', ev: { type: 'boss' }, lead: 15, body: 'soon 15 min 20:00 KST' },
    { name: 'boss at lead 30', ev: { type: 'boss' }, lead: 30, body: 'soon 30 min 20:00 KST' },
    { name: 'boss.pre missing', ev: { type: 'boss' }, lead: 10, copy: { 'boss.pre': undefined }, body: 'soon 10 min 20:00 KST' },
    { name: 'maint with what and end', ev: { type: 'maint', what: 'Patch', end: AT + 4 * HOUR }, lead: 30, body: 'maint soon Patch until 00:00' },
    { name: 'maint with what at lead 0', ev: { type: 'maint', what: 'Patch' }, lead: 0, body: 'maint now Patch' },
    { name: 'maint without what never appends until', ev: { type: 'maint', end: AT + HOUR }, lead: 30, body: 'maint soon ' },
    {
      name: 'maint without what and without its text',
      ev: { type: 'maint', end: AT + HOUR }, lead: 60, copy: { 'maint.soon': undefined }, body: '',
    },
    { name: 'estimated abyss appends abyss.est unfilled', ev: { type: 'abyss', est: true }, lead: 60, body: 'abyss 1 h est {time}', url: '/en/kr/abyss/' },
    { name: 'abyss not estimated', ev: { type: 'abyss', est: false }, lead: 15, body: 'abyss 15 min', url: '/en/kr/abyss/' },
    {
      name: 'deadline with what and more',
      ev: { type: 'deadline', what: 'Shop', en: 'Shop EN', more: 2 }, lead: 1440, body: 'Shop EN (+2) — ends 12/13 20:00',
    },
    {
      name: 'deadline with the default more text',
      ev: { type: 'deadline', what: 'Shop', more: 2 }, lead: 60, copy: { more: undefined }, body: 'Shop +2 — ends 12/13 20:00',
    },
    { name: 'deadline with more 0', ev: { type: 'deadline', what: 'Shop', more: 0 }, lead: 60, body: 'Shop — ends 12/13 20:00' },
    { name: 'update with what', ev: { type: 'update', what: 'Winter' }, lead: 0, title: 'Korea · update', body: 'Winter — live' },
    { name: 'update without what', ev: { type: 'update' }, lead: 0, body: 'live' },
    { name: 'update with an empty body', ev: { type: 'update', what: 'Winter' }, lead: 0, copy: { 'update.now': undefined }, body: 'Winter — ' },
    { name: 'unknown type', ev: { type: 'ward' }, lead: 3, title: 'Korea · ward', body: '' },
    {
      name: 'missing server name and zone fall back',
      ev: { type: 'boss' }, lead: 5, copy: { 'srv.kr': undefined, 'zone.kr': undefined }, title: 'kr · Boss 12/13', body: 'soon 5 min 20:00 UTC+9',
    },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const note = noteFor(notePlan({}, c.copy), due(c.ev, c.lead), 'en');
      if (c.title) assert.equal(note.title, c.title);
      assert.equal(note.body, c.body);
      assert.equal(note.tag, `kr-${c.ev.type}`);
      assert.equal(note.url, c.url ?? '/en/kr/');
      assert.deepEqual(Object.keys(note), ['title', 'body', 'tag', 'url']);
    });
  }
  await t.test('what: en only for the locale en', () => {
    const plan = notePlan();
    plan.copy.ja = { 'deadline.soon': '{what}' };
    const ev = { type: 'deadline', what: '店', en: 'Shop' };
    assert.equal(noteFor(plan, due(ev, 60), 'ja').body, '店 — 店');
    assert.equal(noteFor(plan, due({ type: 'deadline', en: 'Shop' }, 60), 'ja').body, '');
  });
  await t.test('a locale without copy uses en; urls follow the locale', () => {
    const plan = notePlan();
    assert.equal(noteFor(plan, due({ type: 'boss' }, 5), 'ja').title, 'Korea · Boss 12/13');
    assert.equal(noteFor(plan, due({ type: 'boss' }, 5), 'ja').url, '/en/kr/');
    const ko = noteFor(plan, due({ type: 'boss' }, 5), 'ko');
    assert.deepEqual([ko.title, ko.body, ko.url], ['한국 · boss', '5m 후', '/ko/kr/']);
    // An abyss note whose locale lacks an abyssHref entry takes href.en, not href.ko.
    assert.equal(noteFor(plan, due({ type: 'abyss' }, 5), 'ko').url, '/en/kr/');
  });
});

test('slotNotes', async (t) => {
  const slot = T('2026-12-13T11:00Z'); // 20:00 KST
  const prefs = (over = {}) => ({ ...defaultPrefs('kr', 'en', 540), ...over });
  const deadline = (at, over) => ({ t: 'deadline', at, id: String(at), ...over });
  // The same texts for the Korean locale, where English fields are not used.
  const korean = (plan) => ({ ...plan, copy: { ...plan.copy, ko: COPY_EN } });

  await t.test('ending note: shortened to 3 lines, n counts all', () => {
    const plan = notePlan({
      once: [
        deadline(slot + HOUR, { list: ['a', 'b'], listEn: ['A', 'B', ''] }),
        deadline(slot + DAY, { what: 'w', en: 'W' }),
        deadline(slot + 2 * HOUR, { list: ['c'], listEn: [] }),
        deadline(slot + 3 * HOUR, { what: 'x' }),
        deadline(slot, { what: 'at the slot itself' }),
        deadline(slot + DAY + 1, { what: 'too late' }),
        { t: 'maint', at: slot + HOUR, id: 'm', what: 'not a deadline' },
      ],
      latestHref: { en: '/en/kr/latest/' },
    });
    const notes = slotNotes(plan, prefs({ t: { ...prefs().t, mission: -1 } }), slot, null);
    assert.deepEqual(notes, [{
      k: `kr:ending:${slot}`,
      type: 'ending',
      note: {
        title: 'Korea · 5 ending',
        body: 'A @ 12/13 21:00\nB @ 12/13 21:00\nW @ 12/14 20:00\n+2 more',
        tag: 'kr-ending',
        url: '/en/kr/latest/',
      },
    }]);
  });

  await t.test('ending items without English', () => {
    const plan = notePlan({ once: [deadline(slot + HOUR, { list: ['a'], listEn: ['A'] }), deadline(slot + HOUR, { what: 'w', en: 'W' })] });
    const notes = slotNotes(korean(plan), prefs({ l: 'ko' }), slot, null);
    assert.equal(notes[0].note.body, 'a @ 12/13 21:00\nw @ 12/13 21:00');
    assert.equal(notes[0].note.url, '/ko/kr/');
  });

  await t.test('ending note with default more.lines', () => {
    const once = ['a', 'b', 'c', 'd', 'e'].map((what, i) => deadline(slot + i + 1, { what }));
    const notes = slotNotes(notePlan({ once }, { 'more.lines': undefined }), prefs(), slot, null);
    assert.equal(notes[0].note.body.split('\n').at(-1), '+2');
  });

  const dailies = (n, over = {}) => Array.from({ length: n }, (_, i) => ({
    from: slot - DAY, to: slot + 5 * DAY, name: `m${i}`, en: `M${i}`, need: 3, ...over,
  }));

  await t.test('mission note with one mission and a todo text', () => {
    const plan = notePlan({ dailies: dailies(1, { todo: 'do it', todoEn: 'Do it' }), eventsHref: { en: '/en/kr/events/' } });
    const [note] = slotNotes(plan, prefs({ t: { ...prefs().t, ending: -1 } }), slot, null);
    // Game days change at 06:00 KST: the slot is on 12/13, `to` (20:00 on 12/18) on 12/18.
    assert.deepEqual(note, {
      k: `kr:mission:${slot}`,
      type: 'mission',
      note: { title: 'Korea · 1 missions', body: 'Do it\nM0: 6 left, 3 needed, 4 spare', tag: 'kr-mission', url: '/en/kr/events/' },
    });
  });

  await t.test('mission note with five missions', () => {
    const [note] = slotNotes(notePlan({ dailies: dailies(5, { todo: 'x' }) }), prefs(), slot, null);
    assert.equal(note.note.title, 'Korea · 5 missions');
    assert.deepEqual(note.note.body.split('\n'), [
      'M0: 6 left, 3 needed, 4 spare', 'M1: 6 left, 3 needed, 4 spare', 'M2: 6 left, 3 needed, 4 spare',
      'M3: 6 left, 3 needed, 4 spare', '+1 more',
    ]);
  });

  await t.test('mission lines: no spare days, open missions, not running, four unshortened', () => {
    const list = [
      { from: slot - DAY, to: slot + DAY, name: 'tight', need: 3 }, // 3 game days
      { from: slot - DAY, to: slot + DAY, name: 'over', need: 9 },
      { from: slot, to: slot + 2 * DAY, name: 'open', need: null },
      { from: slot, to: slot + 2 * DAY, name: 'open2' },
      { from: slot + 1, to: slot + DAY, name: 'later' },
      { from: slot - DAY, to: slot, name: 'over already' },
    ];
    const [note] = slotNotes(korean(notePlan({ dailies: list })), prefs({ l: 'ko' }), slot, null);
    assert.deepEqual(note.note.body.split('\n'), [
      'tight: 2 left, 3 needed, no spare 0', 'over: 2 left, 9 needed, no spare 0', 'open: 3 left', 'open2: 3 left',
    ]);
  });

  await t.test('mission game days before the reset', () => {
    // 05:00 KST on 12/14 is still game day 12/13; the mission runs game days 12/12 to 12/15.
    const early = T('2026-12-13T20:00Z');
    const list = [{ from: early - DAY, to: T('2026-12-14T22:00Z'), name: 'm', need: 1 }];
    const [note] = slotNotes(korean(notePlan({ dailies: list })), prefs({ l: 'ko' }), early, null);
    assert.equal(note.note.body, 'm: 3 left, 1 needed, 3 spare');
  });

  const digest = {
    lang: 'en',
    items: [
      { day: '2026-12-13', title: 'One', url: '/en/news/1/' },
      { day: '2026-12-14', title: 'Two', url: '/en/news/2/' },
      { day: '2026-12-14', title: 'Three', url: '/en/news/3/' },
    ],
  };

  await t.test('digest note', async (t2) => {
    const plan = notePlan();
    const only = prefs({ t: { ...prefs().t, ending: -1, mission: -1 } });
    await t2.test('one item links to it', () => {
      assert.deepEqual(slotNotes(plan, only, slot, digest), [{
        k: 'en:digest:2026-12-13', type: 'digest', note: { title: '1 new', body: 'One', tag: 'en-digest', url: '/en/news/1/' },
      }]);
    });
    await t2.test('several items link to the alerts page', () => {
      const [note] = slotNotes(plan, { ...only, l: 'zh-TW' }, T('2026-12-14T11:00Z'), digest);
      assert.deepEqual(note.note, { title: '2 new', body: 'Two\nThree', tag: 'en-digest', url: '/alerts/#new' });
    });
    await t2.test('no item of the day', () => {
      assert.deepEqual(slotNotes(plan, only, T('2026-12-15T11:00Z'), digest), []);
      assert.deepEqual(slotNotes(plan, only, slot, null), []);
      assert.deepEqual(slotNotes(plan, only, slot, { lang: 'en', items: [] }), []);
    });
    await t2.test('digest off', () => {
      assert.deepEqual(slotNotes(plan, { ...only, t: { ...only.t, digest: -1 } }, slot, digest), []);
    });
  });

  await t.test('order ending, mission, digest', () => {
    const plan = notePlan({ once: [deadline(slot + HOUR, { what: 'w' })], dailies: dailies(1) });
    assert.deepEqual(slotNotes(plan, prefs(), slot, digest).map((n) => n.type), ['ending', 'mission', 'digest']);
  });

  await t.test('English fields whenever the server is kr and the locale not ko', () => {
    const plan = notePlan({ once: [deadline(slot + HOUR, { what: 'w', en: 'W' })], dailies: dailies(1) });
    plan.copy.ja = { ...COPY_EN, 'srv.kr': '韓国' };
    const notes = slotNotes(plan, prefs({ l: 'ja' }), slot, null);
    assert.deepEqual(notes.map((n) => n.note.body), ['W @ 12/13 21:00', 'M0: 6 left, 3 needed, 4 spare']);
    assert.equal(notes[0].note.title, '韓国 · 1 ending');
  });

  await t.test('nothing when muted, without a server record or without ending.title', () => {
    const plan = notePlan({ once: [deadline(slot + HOUR, { what: 'w' })] });
    assert.deepEqual(slotNotes(plan, prefs({ m: true }), slot, digest), []);
    assert.deepEqual(slotNotes(plan, prefs({ r: 'tw' }), slot, digest), []);
    assert.deepEqual(slotNotes(notePlan({}, { 'ending.title': undefined }), prefs(), slot, digest), []);
  });
});
