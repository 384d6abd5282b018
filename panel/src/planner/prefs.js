// The user's alert preferences (defaults, reading a stored record, the first
// guess from the browser's languages) and the due alerts they pick.
import { series } from './calendar.js';
import { eventsBetween } from './events.js';
import { floorMod, isRecord, isSet, own } from './read.js';
import {
  DAY, DEFAULT_DAILY_HOUR, DEFAULT_LEADS, DEFAULT_QUIET, HOUR, LANGS, LEADS, MINUTE, SERVERS, SERVER_OF_LOCALE, TYPES,
} from './vocabulary.js';

/**
 * @typedef {import('./vocabulary.js').AlertPrefs} AlertPrefs
 * @typedef {import('./vocabulary.js').DueAlert} DueAlert
 * @typedef {import('./vocabulary.js').LiveStatus} LiveStatus
 * @typedef {import('./vocabulary.js').Plan} Plan
 */

// Events are generated this far past the window so that an alert with the
// longest lead still finds its event.
const REACH = Math.max(...Object.values(LEADS).flat()) * MINUTE;

/**
 * A new preferences record with the defaults.
 * @param {string} r server id
 * @param {string} l locale
 * @param {number} [z] the user's zone, minutes east of UTC
 * @returns {AlertPrefs}
 */
export function defaultPrefs(r, l, z = 0) {
  return {
    v: 1,
    r,
    l,
    t: { ...DEFAULT_LEADS },
    q: [DEFAULT_QUIET[0], DEFAULT_QUIET[1]],
    h: DEFAULT_DAILY_HOUR,
    m: false,
    s: true,
    z: z ?? 0,
  };
}

const DECIMAL = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?$/;

/**
 * A stored value read as a number: numbers as they are, decimal texts (blanks
 * around allowed; a blank text is 0), true 1, false and null 0; anything else
 * NaN. "0x10", "Infinity" and the like are not decimal.
 * @param {unknown} v
 */
function readNumber(v) {
  if (typeof v === 'number') return v;
  if (typeof v === 'string') {
    const trimmed = v.trim();
    if (trimmed === '') return 0;
    return DECIMAL.test(trimmed) ? Number(trimmed) : NaN;
  }
  if (v === true) return 1;
  if (v === false || v === null) return 0;
  return NaN;
}

/** @param {number} v @param {number} lo @param {number} hi */
function within(v, lo, hi) {
  return v >= lo && v <= hi;
}

/**
 * A valid preferences record from any stored value: every field that is
 * missing or invalid takes the default's value (`q` becomes null).
 * @param {unknown} raw
 * @param {AlertPrefs} defaults
 * @returns {AlertPrefs}
 */
export function sanitizePrefs(raw, defaults) {
  // Callers always pass defaults; without them the record still comes out whole.
  const base = isRecord(defaults) ? defaults : defaultPrefs('kr', 'en', 0);
  const src = isRecord(raw) ? raw : {};

  const r = SERVERS.includes(src.r) ? src.r : base.r;
  const l = LANGS.includes(src.l) ? src.l : base.l;

  /** @type {Record<string, number>} */
  const t = {};
  const rawT = isRecord(src.t) ? src.t : null;
  for (const type of TYPES) {
    t[type] = own(base.t, type);
    if (!rawT || !Object.hasOwn(rawT, type)) continue;
    const lead = readNumber(rawT[type]);
    if (lead === -1 || LEADS[type].includes(lead)) t[type] = lead + 0; // -0 becomes 0
  }

  /** @type {[number, number]|null} */
  let q = null;
  if (!Object.hasOwn(src, 'q') && Array.isArray(base.q)) q = [base.q[0], base.q[1]];
  if (Array.isArray(src.q) && src.q.length === 2) {
    const a = Math.floor(readNumber(src.q[0]));
    const b = Math.floor(readNumber(src.q[1]));
    if (within(a, 0, 23) && within(b, 0, 23) && a !== b) q = [a + 0, b + 0];
  }

  const h = Math.floor(readNumber(src.h));
  // Math.round rounds halves toward +∞: -2.5 gives -2.
  const z = Math.round(readNumber(src.z));

  return {
    v: 1,
    r,
    l,
    t,
    q,
    h: Object.hasOwn(src, 'h') && within(h, 0, 23) ? h + 0 : base.h,
    m: isSet(src.m),
    s: Object.hasOwn(src, 's') ? isSet(src.s) : base.s,
    z: Number.isFinite(z) && Math.abs(z) <= 840 ? z + 0 : base.z,
  };
}

/** The locale of each language tag prefix, in the order they are tried. */
const LANGUAGE_PREFIXES = Object.freeze([['zh', 'zh-TW'], ['ja', 'ja'], ['ko', 'ko'], ['en', 'en']]);

/**
 * Server and locale for a list of preferred language tags.
 * @param {readonly string[]|null|undefined} languages
 * @param {string} [fallback] the single language used when the list is empty
 * @returns {{r: string, l: string}}
 */
export function fromLanguages(languages, fallback) {
  let tags = [];
  if (Array.isArray(languages) && languages.length > 0) tags = languages;
  else if (fallback !== undefined && fallback !== null) tags = [fallback];
  for (const tag of tags) {
    if (typeof tag !== 'string') continue;
    const lower = tag.toLowerCase();
    const match = LANGUAGE_PREFIXES.find(([prefix]) => lower.startsWith(prefix));
    if (match) return { r: SERVER_OF_LOCALE[match[1]], l: match[1] };
  }
  return { r: 'kr', l: 'en' };
}

/**
 * Walks the events up to the longest lead past `to` and calls `take` with
 * every (event, lead, fireAt) whose fireAt lies in [from, to), for the leads
 * that `leadsOf` gives, in event order then lead order.
 * @param {Plan} plan
 * @param {string} serverId
 * @param {number} from
 * @param {number} to
 * @param {LiveStatus|null|undefined} live
 * @param {number|undefined} now
 * @param {(type: string) => readonly number[]} leadsOf
 * @param {number} reach how far past `to` events are needed, in ms
 * @returns {DueAlert[]}
 */
function alertsBetween(plan, serverId, from, to, live, now, leadsOf, reach) {
  /** @type {DueAlert[]} */
  const alerts = [];
  for (const ev of eventsBetween(plan, serverId, from, to + reach, live, now)) {
    for (const lead of leadsOf(ev.type)) {
      const fireAt = ev.at - lead * MINUTE;
      if (from <= fireAt && fireAt < to) alerts.push({ ev, lead, fireAt, k: `${ev.key}@${lead}` });
    }
  }
  return alerts;
}

/** @param {string} type @returns {readonly number[]} */
function leadsOfType(type) {
  // A once entry whose type has no lead list gives no alerts rather than
  // failing the whole schedule.
  return own(LEADS, type) ?? [];
}

/**
 * Every due alert with fireAt in [from, to), for every lead of every event's type.
 * @param {Plan} plan
 * @param {string} serverId
 * @param {number} from
 * @param {number} to
 * @param {LiveStatus|null} [live]
 * @param {number} [now] defaults to the present instant
 * @returns {DueAlert[]}
 */
export function dueBetween(plan, serverId, from, to, live, now) {
  return alertsBetween(plan, serverId, from, to, live, now, leadsOfType, REACH);
}

/**
 * The due alerts the user wants: at most one per event, at the chosen lead.
 * @param {Plan} plan
 * @param {AlertPrefs} prefs
 * @param {number} from
 * @param {number} to
 * @param {LiveStatus|null} [live]
 * @param {number} [now] defaults to the present instant
 * @returns {DueAlert[]}
 */
export function wantedBetween(plan, prefs, from, to, live, now) {
  if (prefs.m) return [];
  /** @type {Map<string, readonly number[]>} */
  const chosen = new Map();
  let longest = 0;
  for (const type of TYPES) {
    const lead = own(prefs.t, type);
    if (!LEADS[type].includes(lead)) continue;
    chosen.set(type, [lead]);
    longest = Math.max(longest, lead);
  }
  // Without a live status the events of a shorter window are exactly the
  // first events of a longer one, so the reach can end at the longest chosen
  // lead. A live status can move openings near the window's end; then the
  // full reach keeps the result the same as filtering `dueBetween`.
  const reach = live === undefined || live === null ? longest * MINUTE : REACH;
  return alertsBetween(plan, prefs.r, from, to, live, now, (type) => chosen.get(type) ?? [], reach);
}

/**
 * Whether instant t falls in the user's quiet hours.
 * @param {AlertPrefs} prefs
 * @param {number} t
 */
export function inQuietHours(prefs, t) {
  if (!Array.isArray(prefs.q)) return false;
  const hour = Math.floor(floorMod(t + prefs.z * MINUTE, DAY) / HOUR);
  const [a, b] = prefs.q;
  return a < b ? a <= hour && hour < b : hour >= a || hour < b;
}

/**
 * The minute of the UTC day at which the user's local hour `h` begins.
 * @param {AlertPrefs} prefs
 */
export function slotMinute(prefs) {
  return floorMod(prefs.h * 60 - prefs.z, 1440);
}

/**
 * The daily slot instants in [from, to), ascending.
 * @param {AlertPrefs} prefs
 * @param {number} from
 * @param {number} to
 * @returns {number[]}
 */
export function slotsBetween(prefs, from, to) {
  /** @type {number[]} */
  const slots = [];
  series(slotMinute(prefs) * MINUTE, DAY, Math.floor(from / DAY) - 1, from, to, (t) => slots.push(t));
  return slots;
}
