// The realistic plan and digests that the demo site serves: complete, well formed, and every note
// they give reads without leftover placeholders.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  DAY, HOUR, LANGS, SERVERS, TYPES, defaultPrefs, dueBetween, eventsBetween, noteFor, slotNotes, slotsBetween,
} from '../src/planner.js';

const fixture = (name) => JSON.parse(readFileSync(new URL(`../fixtures/${name}`, import.meta.url), 'utf8'));
const plan = fixture('plan.json');
const digests = Object.fromEntries(LANGS.map((lang) => [lang, fixture(`digest.${lang}.json`)]));

const EVENT_TYPES = TYPES.filter((type) => !['ending', 'mission', 'digest'].includes(type));
const NOTE_VALUES = ['time', 'zone', 'lead', 'date', 'what', 'end'];

/** Every copy key the planner and the panel look up, with the placeholders each may use. */
const COPY_KEYS = {
  ...Object.fromEntries(SERVERS.flatMap((id) => [[`srv.${id}`, []], [`zone.${id}`, []]])),
  ...Object.fromEntries(EVENT_TYPES.flatMap((type) => ['title', 'now', 'soon'].map((part) => [`${type}.${part}`, NOTE_VALUES]))),
  'boss.pre': NOTE_VALUES,
  'maint.until': NOTE_VALUES,
  'abyss.est': [],
  more: ['n'],
  'u.m': ['n'],
  'u.h': ['n'],
  'u.d': ['n'],
  'ending.title': ['n'],
  'ending.item': ['what', 'date', 'time'],
  'mission.title': ['n'],
  'mission.line': ['name', 'left', 'need', 'k'],
  'mission.line0': ['name', 'left', 'need', 'k'],
  'mission.lineOpen': ['name', 'left'],
  'digest.title': ['n'],
  'more.lines': ['n'],
  ...Object.fromEntries(TYPES.map((type) => [`ui.type.${type}`, []])),
  'ui.atTime': [],
  'ui.leadFmt': ['lead'],
  'ui.na.swap': [],
  'ui.na.abyss.jp': [],
};

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;
const FIRST = Date.parse('2026-12-01T00:00:00Z');
const LAST = Date.parse('2027-03-01T00:00:00Z');

test('copy is complete in every locale', async (t) => {
  assert.deepEqual(Object.keys(plan.copy).sort(), [...LANGS].sort());
  for (const lang of LANGS) {
    await t.test(lang, () => {
      const copy = plan.copy[lang];
      assert.deepEqual(Object.keys(copy).sort(), Object.keys(COPY_KEYS).sort());
      for (const [key, allowed] of Object.entries(COPY_KEYS)) {
        assert.equal(typeof copy[key], 'string', key);
        assert.notEqual(copy[key].trim(), '', key);
        for (const [, name] of copy[key].matchAll(PLACEHOLDER)) assert.ok(allowed.includes(name), `${lang} ${key} {${name}}`);
      }
    });
  }
});

test('the plan has every feature', () => {
  assert.equal(plan.v, 1);
  assert.deepEqual(Object.keys(plan.servers), SERVERS);
  const records = Object.values(plan.servers);
  assert.ok(records.every((s) => s.boss && Number.isInteger(s.tz) && Array.isArray(s.once)));
  assert.ok(records.some((s) => s.ward) && records.some((s) => !s.ward));
  assert.ok(records.some((s) => s.swap) && records.some((s) => !s.swap));
  assert.deepEqual(records.map((s) => s.abyss.kind).sort(), ['estimate', 'fixed', 'server']);
  assert.ok(records.some((s) => s.abyss.restarts?.length > 0));
  const onceTypes = new Set(records.flatMap((s) => s.once.map((e) => e.t)));
  for (const type of ['maint', 'update', 'deadline']) assert.ok(onceTypes.has(type), type);
  const entries = records.flatMap((s) => s.once);
  for (const field of ['what', 'en', 'end', 'more', 'list', 'listEn', 'kind']) {
    assert.ok(entries.some((e) => field in e), field);
  }
  assert.ok(records.every((s) => s.dailies.length > 0));
  const dailies = records.flatMap((s) => s.dailies);
  assert.ok(dailies.some((d) => d.need === null) && dailies.some((d) => d.todo) && dailies.some((d) => d.todoEn));
  for (const s of records) {
    for (const map of [s.href, s.latestHref, s.eventsHref]) assert.deepEqual(Object.keys(map).sort(), [...LANGS].sort());
  }
  assert.ok(records.some((s) => s.abyssHref));
});

test('instants are whole and the one-off entries spread over December to February', () => {
  const months = new Set();
  for (const server of Object.values(plan.servers)) {
    const instants = [
      ...server.once.flatMap((e) => [e.at, e.end ?? e.at]),
      ...server.dailies.flatMap((d) => [d.from, d.to]),
      ...server.abyss.windows,
      ...(server.abyss.restarts ?? []),
      server.swap?.anchor ?? 0,
    ];
    assert.ok(instants.every(Number.isInteger));
    for (const entry of server.once) {
      assert.ok(entry.at >= FIRST && entry.at < LAST, entry.id);
      months.add(new Date(entry.at).toISOString().slice(0, 7));
    }
  }
  assert.deepEqual([...months].sort(), ['2026-12', '2027-01', '2027-02']);
});

test('digests', async (t) => {
  const days = new Set();
  for (const lang of LANGS) {
    await t.test(lang, () => {
      const digest = digests[lang];
      assert.equal(digest.lang, lang);
      assert.equal(digest.items.length, digests.en.items.length);
      for (const item of digest.items) {
        assert.match(item.day, /^\d{4}-\d{2}-\d{2}$/);
        assert.ok(item.title && item.url.startsWith('/'));
        days.add(item.day);
      }
    });
  }
  assert.ok([...days].some((day) => day.startsWith('2026-12')));
});

/** Every text of a note reads without a leftover placeholder. */
function assertWorded(note, where) {
  for (const field of ['title', 'body', 'url']) {
    assert.equal(typeof note[field], 'string', where);
    assert.notEqual(note[field], '', `${where} ${field}`);
    assert.doesNotMatch(note[field], PLACEHOLDER, `${where} ${field}`);
  }
}

test('every alert and slot note is fully worded', async (t) => {
  for (const server of SERVERS) {
    for (const lang of LANGS) {
      await t.test(`${server} ${lang}`, () => {
        const types = new Set();
        for (const due of dueBetween(plan, server, FIRST, LAST)) {
          assertWorded(noteFor(plan, due, lang), due.k);
          types.add(due.ev.type);
        }
        assert.ok(types.has('boss') && types.has('deadline') && types.has('abyss'));

        const prefs = { ...defaultPrefs(server, lang, 540) };
        const kinds = new Set();
        for (const slot of slotsBetween(prefs, FIRST, LAST)) {
          for (const slotNote of slotNotes(plan, prefs, slot, digests[lang])) {
            assertWorded(slotNote.note, slotNote.k);
            kinds.add(slotNote.type);
          }
        }
        assert.deepEqual([...kinds].sort(), ['digest', 'ending', 'mission']);
      });
    }
  }
});

test('the demo shows upcoming events around mid-December 2026', () => {
  const now = Date.parse('2026-12-15T00:00:00Z');
  for (const server of SERVERS) {
    const events = eventsBetween(plan, server, now, now + 6 * HOUR);
    assert.ok(events.length > 0, server);
    assert.ok(eventsBetween(plan, server, now, now + 3 * DAY).some((ev) => ev.key.split(':').length === 4), server);
  }
});
