// Alert planner: expands the site's alert plan into events, picks the alerts the
// user wants and words them as notes. Pure functions only: no DOM, network,
// storage or clock, except that `now` defaults to the present instant.
//
// Instants are whole milliseconds since the Unix epoch (UTC); zones are fixed
// offsets in minutes east of UTC; durations inside the plan are minutes.
// Day arithmetic always floors, and every remainder is non-negative, so
// instants before 1970 and zones west of UTC behave like any other.

/**
 * @typedef {{hour: number, weekday: number}} Reset
 * @typedef {{hours: number[], liveMin: number}} Boss
 * @typedef {{periodMin: number, anchor: number}} Swap
 * @typedef {{kind?: string, periodMin: number, windows?: number[], windowMin: number, restarts?: number[]}} Abyss
 * @typedef {{t: string, at: number, id: string|number, what?: string, en?: string, end?: number,
 *   more?: number, list?: string[], listEn?: string[], kind?: unknown}} OnceEntry
 * @typedef {{from: number, to: number, name: string, en?: string, need?: number|null,
 *   todo?: string, todoEn?: string}} Daily
 * @typedef {Record<string, string>} HrefMap
 * @typedef {{tz: number, reset: Reset, boss?: Boss, ward?: unknown, swap?: Swap, abyss?: Abyss,
 *   once: OnceEntry[], dailies?: Daily[], href: HrefMap, abyssHref?: HrefMap,
 *   latestHref?: HrefMap, eventsHref?: HrefMap}} ServerRecord
 * @typedef {Record<string, string>} Copy
 * @typedef {{v: number, servers: Record<string, ServerRecord>, copy: Record<string, Copy>}} Plan
 * @typedef {{source?: unknown, opensAt?: unknown, updatedAt?: unknown}} LiveStatus
 * @typedef {{key: string, type: string, server: string, at: number, end?: number, est?: boolean,
 *   what?: string, en?: string, kind?: unknown, more?: number}} PlanEvent
 * @typedef {{ev: PlanEvent, lead: number, fireAt: number, k: string}} DueAlert
 * @typedef {{title: string, body: string, tag: string, url: string}} NoteTexts
 * @typedef {{k: string, type: string, note: NoteTexts}} SlotNote
 * @typedef {{v: number, r: string, l: string, t: Record<string, number>, q: [number, number]|null,
 *   h: number, m: boolean, s: boolean, z: number}} AlertPrefs
 * @typedef {{day?: string, title?: string, url?: string}} DigestItem
 * @typedef {{lang?: string, items?: DigestItem[]}} Digest
 */

export const MINUTE = 60_000;
export const HOUR = 3_600_000;
export const DAY = 86_400_000;

export const TYPES = Object.freeze([
  'boss', 'abyss', 'ward', 'swap', 'daily', 'weekly',
  'maint', 'update', 'deadline', 'ending', 'mission', 'digest',
]);
export const SLOT_TYPES = Object.freeze(['ending', 'mission', 'digest']);
export const SERVERS = Object.freeze(['tw', 'jp', 'kr']);
export const LANGS = Object.freeze(['zh-TW', 'ja', 'ko', 'en']);

/** @type {Readonly<Record<string, readonly number[]>>} */
export const LEADS = Object.freeze({
  boss: Object.freeze([0, 5, 10, 15, 30]),
  abyss: Object.freeze([0, 5, 10, 15, 30, 60]),
  ward: Object.freeze([0, 3, 5, 10]),
  swap: Object.freeze([0, 3, 5]),
  daily: Object.freeze([0, 30, 60]),
  weekly: Object.freeze([60, 180, 720]),
  maint: Object.freeze([0, 30, 60]),
  update: Object.freeze([0]),
  deadline: Object.freeze([60, 180, 1440]),
  ending: Object.freeze([0]),
  mission: Object.freeze([0]),
  digest: Object.freeze([0]),
});

/** @type {Readonly<Record<string, number>>} */
export const DEFAULT_LEADS = Object.freeze({
  boss: 10, abyss: 15, ward: 5, swap: 3, daily: 60, weekly: 180,
  maint: 30, update: 0, deadline: 60, ending: 0, mission: 0, digest: 0,
});

export const DEFAULT_QUIET = Object.freeze([0, 8]);
export const DEFAULT_DAILY_HOUR = 20;

// Events are generated this far past the window so that an alert with the
// longest lead still finds its event.
const REACH = Math.max(...Object.values(LEADS).flat()) * MINUTE;

// A live abyss status is trusted only while it is this fresh.
const LIVE_MAX_AGE = 3 * DAY;
// A plan window this close to a derived opening is the same opening.
const SAME_OPENING = 2 * MINUTE;
// The shortest period of a swap or abyss series. Real plans repeat every few
// hours or days; a shorter period is a fault of the plan, and a tiny one would
// make one window hold billions of events.
const MIN_PERIOD_MIN = 1;
// How many events one rule may give in a window: one a minute, plus one for
// every hour of a day. The densest real rule, the ward, gives one an hour, and
// real series are hours apart; a rule past this is invalid and gives none.
// This keeps the work of a recomputation bounded whatever the plan holds.
const RULE_EVENTS_PER_MINUTE = 1;
const RULE_EVENTS_SLACK = 24;

// ---------------------------------------------------------------------------
// Small readers

/**
 * Own property of a plain object, or undefined. Plan data is JSON, but a key
 * like "constructor" must not reach Object.prototype.
 * @param {unknown} obj
 * @param {string} key
 * @returns {any}
 */
function own(obj, key) {
  return obj !== null && typeof obj === 'object' && Object.hasOwn(obj, key)
    ? /** @type {any} */ (obj)[key]
    : undefined;
}

/** @param {unknown} v @returns {v is Record<string, any>} */
function isRecord(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

/**
 * A finite number: the only kind of value a time computation may start from.
 * @param {unknown} v
 * @returns {v is number}
 */
function isNum(v) {
  return typeof v === 'number' && Number.isFinite(v);
}

/**
 * "Set": present and neither null, false, 0 nor the empty text.
 * @param {unknown} v
 */
function isSet(v) {
  return v !== undefined && v !== null && v !== false && v !== 0 && v !== '';
}

/** @param {unknown} v @returns {any[]} */
function listOf(v) {
  return Array.isArray(v) ? v : [];
}

/** @param {number} a @param {number} b */
function floorMod(a, b) {
  return ((a % b) + b) % b;
}

/**
 * A number in plain decimal (no exponent for large whole numbers).
 * @param {unknown} v
 */
function decimal(v) {
  if (typeof v === 'number' && Number.isInteger(v) && Math.abs(v) >= 1e21) {
    return BigInt(v).toString();
  }
  return String(v);
}

/** @param {number} n @param {number} width */
function pad(n, width) {
  return String(n).padStart(width, '0');
}

// ---------------------------------------------------------------------------
// Copy texts

/**
 * Whether `name` is a placeholder name: letters, digits and underscores.
 * @param {string} name
 */
function isPlaceholderName(name) {
  if (name.length === 0) return false;
  for (let i = 0; i < name.length; i++) {
    const c = name.charCodeAt(i);
    const ok = (c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122) || c === 95;
    if (!ok) return false;
  }
  return true;
}

/**
 * Replaces every placeholder whose name is among `values` by that value's text
 * and removes every other placeholder. A hand-written scan: notes are filled
 * on every recomputation, and a regular expression with a callback costs
 * several times more.
 * @param {string} text
 * @param {Record<string, unknown>} [values]
 * @returns {string}
 */
export function fill(text, values = {}) {
  let open = text.indexOf('{');
  if (open < 0) return text;
  let out = '';
  let done = 0;
  while (open >= 0) {
    const close = text.indexOf('}', open + 1);
    if (close < 0) break;
    const name = text.slice(open + 1, close);
    if (isPlaceholderName(name)) {
      const value = values[name];
      // Only texts and numbers are values; this also keeps "{toString}" from
      // reaching Object.prototype.
      const replacement = typeof value === 'string' || typeof value === 'number' ? decimal(value) : '';
      out += text.slice(done, open) + replacement;
      done = close + 1;
      open = text.indexOf('{', done);
    } else {
      open = text.indexOf('{', open + 1);
    }
  }
  return out + text.slice(done);
}

/**
 * One locale's copy; `copy.en` stands in for a missing locale. A plan without
 * any copy gives an empty object, so every text falls back (see `text`).
 * @param {Plan} plan
 * @param {string} lang
 * @returns {Copy}
 */
export function copyFor(plan, lang) {
  const copies = own(plan, 'copy');
  const copy = own(copies, lang);
  if (isRecord(copy)) return copy;
  const en = own(copies, 'en');
  return isRecord(en) ? en : {};
}

/**
 * A copy text, or `fallback` when the copy lacks the key. Missing texts fall
 * back instead of failing: one gap in the site's copy should cost a few words
 * of one note, not every notification until the site is fixed.
 * @param {Copy} copy
 * @param {string} key
 * @param {string} fallback
 */
function text(copy, key, fallback) {
  // Copy keys hold a dot, and nothing inherited is a text: no own-property test needed.
  const value = copy[key];
  return typeof value === 'string' ? value : fallback;
}

// Stand-ins for texts that the plan's author must supply; language-neutral on
// purpose, since the locale that lacks them is unknown.
const FALLBACK = Object.freeze({
  'u.m': '{n}m',
  'u.h': '{n}h',
  'u.d': '{n}d',
  more: ' +{n}',
  'more.lines': '+{n}',
  'ending.item': '{date} {time} {what}',
  'mission.title': 'mission',
  'mission.line': '{name} {left}',
  'mission.line0': '{name} {left}',
  'mission.lineOpen': '{name} {left}',
  'digest.title': 'digest',
});

/**
 * "UTC+9", "UTC-3:30": stands in for a missing zone label.
 * @param {unknown} tz
 */
function zoneLabel(tz) {
  if (!isNum(tz)) return 'UTC';
  const sign = tz < 0 ? '-' : '+';
  const abs = Math.abs(Math.round(tz));
  const minutes = abs % 60;
  return `UTC${sign}${Math.floor(abs / 60)}${minutes ? `:${pad(minutes, 2)}` : ''}`;
}

/**
 * A URL from a locale map, else from `href.en`, else the empty text.
 * @param {(HrefMap|undefined)[]} maps in order of preference for `lang`
 * @param {HrefMap|undefined} href the server's `href`
 * @param {string} lang
 */
function pickUrl(maps, href, lang) {
  for (const map of maps) {
    const url = own(map, lang);
    if (typeof url === 'string') return url;
  }
  const en = own(href, 'en');
  return typeof en === 'string' ? en : '';
}

// ---------------------------------------------------------------------------
// Calendar arithmetic

/**
 * Calendar date of a day index (days since 1970-01-01), proleptic Gregorian.
 * Howard Hinnant's civil_from_days: http://howardhinnant.github.io/date_algorithms.html
 * @param {number} days
 * @returns {{y: number, m: number, d: number}}
 */
function civilFromDays(days) {
  const z = days + 719468;
  const era = Math.floor(z / 146097);
  const doe = z - era * 146097; // 0 … 146096
  const yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36524)
    - Math.floor(doe / 146096)) / 365); // 0 … 399
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100)); // 0 … 365
  const mp = Math.floor((5 * doy + 2) / 153); // 0 … 11, March first
  const d = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const m = mp < 10 ? mp + 3 : mp - 9;
  return { y: yoe + era * 400 + (m <= 2 ? 1 : 0), m, d };
}

/**
 * Local weekday of instant t in zone tz: 0 Sunday … 6 Saturday. Day index 0,
 * 1 January 1970, was a Thursday.
 * @param {number} tz
 * @param {number} t
 */
function weekdayIn(tz, t) {
  return (floorMod(Math.floor((t + tz * MINUTE) / DAY), 7) + 4) % 7;
}

/**
 * Calls `emit` for base + k × step, k = k0, k0 + 1, …, for each value in
 * [from, to). Stops at the first value ≥ to, and also when a value fails to
 * grow (NaN, or numbers so large that k + 1 no longer moves them): a bad plan
 * value must end the series, never loop. `emit` ends it early by returning false.
 * @param {number} base
 * @param {number} step
 * @param {number} k0
 * @param {number} from
 * @param {number} to
 * @param {(t: number) => boolean|void} emit
 */
function series(base, step, k0, from, to, emit) {
  let previous = -Infinity;
  for (let k = k0; ; k++) {
    const t = base + k * step;
    if (!(t < to) || !(t > previous)) return;
    previous = t;
    if (t >= from && emit(t) === false) return;
  }
}

/**
 * The instants of local hour H in zone tz within [from, to), ascending.
 * Day indices before the first one that can reach `from` are skipped; they
 * would give only instants before `from`.
 * @param {number} tz
 * @param {number} hour
 * @param {number} from
 * @param {number} to
 * @param {(t: number) => boolean|void} emit
 */
function localHours(tz, hour, from, to, emit) {
  const off = tz * MINUTE;
  const base = hour * HOUR - off;
  const first = Math.floor((from + off) / DAY) - 1;
  const reach = Math.ceil((from - base) / DAY) - 1;
  series(base, DAY, Math.max(first, reach), from, to, emit);
}

// ---------------------------------------------------------------------------
// Events

/**
 * Whether a period in minutes can drive a series: finite and at least a minute.
 * @param {unknown} periodMin
 * @returns {periodMin is number}
 */
function validPeriod(periodMin) {
  return isNum(periodMin) && periodMin >= MIN_PERIOD_MIN;
}

/**
 * ISO 8601 date-time, extended form: 2026-12-13T20:00:00.000+09:00. Without a
 * zone designator the text is read as UTC: the planner has no local clock.
 */
const ISO_DATE_TIME =
  /^(\d{4})-(\d{2})-(\d{2})[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(?:([Zz])|([+-])(\d{2}):?(\d{2}))?$/;

/**
 * An ISO 8601 date-time text as an instant, or NaN when it is anything else.
 * @param {unknown} value
 */
function parseDateTime(value) {
  if (typeof value !== 'string') return NaN;
  const m = ISO_DATE_TIME.exec(value.trim());
  if (!m) return NaN;
  const [year, month, day, hour, minute] = [m[1], m[2], m[3], m[4], m[5]].map(Number);
  const second = m[6] === undefined ? 0 : Number(m[6]);
  const ms = m[7] === undefined ? 0 : Number(m[7].slice(0, 3).padEnd(3, '0'));
  const offset = m[9] === undefined ? 0 : (m[9] === '-' ? -1 : 1) * (Number(m[10]) * 60 + Number(m[11]));
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return NaN;
  if (hour > 23 || minute > 59 || second > 59) return NaN;
  return daysFromCivil(year, month, day) * DAY + hour * HOUR + minute * MINUTE + second * 1000 + ms
    - offset * MINUTE;
}

/**
 * @param {number} year
 * @param {number} month 1 … 12
 */
function daysInMonth(year, month) {
  if (month !== 2) return [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][month - 1];
  const leap = year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0);
  return leap ? 29 : 28;
}

/**
 * Day index of a calendar date (inverse of civilFromDays).
 * @param {number} y
 * @param {number} m
 * @param {number} d
 */
function daysFromCivil(y, m, d) {
  const year = m <= 2 ? y - 1 : y;
  const era = Math.floor(year / 400);
  const yoe = year - era * 400;
  const mp = (m + 9) % 12;
  const doy = Math.floor((153 * mp + 2) / 5) + d - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

/**
 * Openings derived from a trusted live status, or null when the status does
 * not apply or is not trusted.
 * @param {Abyss} abyss
 * @param {number} period
 * @param {number} from
 * @param {number} to
 * @param {LiveStatus|null|undefined} live
 * @param {number|undefined} now
 * @returns {number[]|null}
 */
function liveOpenings(abyss, period, from, to, live, now) {
  if (live === undefined || live === null || abyss.kind !== 'server') return null;
  if (!String(own(live, 'source')).startsWith('packet')) return null;
  const opens = parseDateTime(own(live, 'opensAt'));
  const updated = parseDateTime(own(live, 'updatedAt'));
  if (Number.isNaN(opens) || Number.isNaN(updated)) return null;
  const present = now ?? Date.now();
  const restarts = listOf(abyss.restarts).filter(isNum);
  /** @param {number} a @param {number} b */
  const restartBetween = (a, b) => {
    const lo = Math.min(a, b);
    const hi = Math.max(a, b);
    return restarts.some((r) => lo < r && r < hi);
  };
  const trusted = present - updated < LIVE_MAX_AGE
    && Math.abs(opens - present) < 2 * period
    && !(updated < opens && restartBetween(updated, opens));
  if (!trusted) return null;

  /** @type {number[]} */
  const derived = [];
  // Forward: bounded by the window and by the next restart after the status.
  const since = Math.max(opens, updated);
  const bound = Math.min(to, ...restarts.filter((r) => r > since));
  // Openings more than SAME_OPENING before `from` touch nothing in the window.
  const skip = Math.max(0, Math.floor((from - SAME_OPENING - opens) / period) - 1);
  series(opens, period, skip, -Infinity, bound, (t) => derived.push(t));

  // Backward: each step must stay on the same side of every restart as the
  // status itself; the chain ends at the first that does not.
  const floor = from - period;
  let k = 1;
  // Openings far above the window touch nothing in it. Skip them in one go,
  // unless a restart would have ended the chain among them.
  const far = Math.floor((opens - to - SAME_OPENING) / period) - 1;
  if (far >= 1) {
    const lo = Math.min(opens - far * period, updated);
    const hi = Math.max(opens - period, updated);
    if (restarts.some((r) => lo < r && r < hi && r !== updated)) return derived;
    k = far + 1;
  }
  for (; ; k++) {
    const candidate = opens - k * period;
    if (!(candidate >= floor) || restartBetween(candidate, updated)) break;
    if (candidate === opens - (k - 1) * period) break; // precision exhausted
    derived.push(candidate);
  }
  return derived;
}

/**
 * The abyss opening instants of one server record in [from, to), ascending.
 * @param {ServerRecord} server
 * @param {number} from
 * @param {number} to
 * @param {LiveStatus|null} [live]
 * @param {number} [now] defaults to the present instant, read only when a live status applies
 * @returns {number[]}
 */
export function abyssOpens(server, from, to, live, now) {
  const abyss = own(server, 'abyss');
  if (!isRecord(abyss) || !validPeriod(abyss.periodMin) || !(from < to)) return [];
  const period = abyss.periodMin * MINUTE;
  let candidates = listOf(abyss.windows).filter((w) => isNum(w) && from - period <= w && w < to);
  // More windows than a real plan could list make the list invalid (and keep the sort cheap).
  if (candidates.length > ruleLimit(from - period, to)) return [];
  const derived = liveOpenings(/** @type {Abyss} */ (abyss), period, from, to, live, now);
  if (derived) {
    candidates = candidates.filter((w) => derived.every((d) => Math.abs(w - d) >= SAME_OPENING));
    candidates.push(...derived);
  }
  return candidates.filter((w) => from <= w && w < to).sort((a, b) => a - b);
}

/**
 * @param {string} server
 * @param {string} type
 * @param {number} at
 * @returns {PlanEvent}
 */
function event(server, type, at) {
  return { key: `${server}:${type}:${decimal(at)}`, type, server, at };
}

/**
 * The most events one rule of a real plan can give in [from, to).
 * @param {number} from
 * @param {number} to
 */
function ruleLimit(from, to) {
  return Math.floor((to - from) / MINUTE) * RULE_EVENTS_PER_MINUTE + RULE_EVENTS_SLACK;
}

/**
 * The events of one rule, up to the number a real plan could give in the
 * window. `add` returns false once the rule has given more: from then on the
 * rule is invalid and gives no events at all, like a rule with a bad period.
 * @param {number} from
 * @param {number} to
 */
function ruleEvents(from, to) {
  const limit = ruleLimit(from, to);
  /** @type {PlanEvent[]} */
  const list = [];
  let invalid = false;
  return {
    /** @param {PlanEvent} ev */
    add(ev) {
      if (invalid) return false;
      if (list.length >= limit) {
        invalid = true;
        list.length = 0;
        return false;
      }
      list.push(ev);
      return true;
    },
    get invalid() {
      return invalid;
    },
    list,
  };
}

/** @typedef {ReturnType<typeof ruleEvents>} RuleEvents */

/**
 * Boss events: every local instant of each listed hour, in list order.
 * @param {string} id
 * @param {Record<string, any>} server
 * @param {number} from
 * @param {number} to
 * @param {RuleEvents} out
 */
function bossEvents(id, server, from, to, out) {
  const boss = server.boss;
  if (!isSet(boss) || !isNum(server.tz)) return;
  const liveMin = own(boss, 'liveMin');
  for (const hour of listOf(own(boss, 'hours'))) {
    if (!isNum(hour)) continue;
    localHours(server.tz, hour, from, to, (at) => {
      const ev = event(id, 'boss', at);
      ev.end = at + liveMin * MINUTE;
      return out.add(ev);
    });
    if (out.invalid) return;
  }
}

/**
 * Ward events: every full local hour.
 * @param {string} id
 * @param {Record<string, any>} server
 * @param {number} from
 * @param {number} to
 * @param {RuleEvents} out
 */
function wardEvents(id, server, from, to, out) {
  if (!isSet(server.ward) || !isNum(server.tz)) return;
  for (let hour = 0; hour < 24; hour++) {
    localHours(server.tz, hour, from, to, (at) => out.add(event(id, 'ward', at)));
  }
}

/**
 * Swap events: the series anchor + k × period that falls in the window.
 * @param {string} id
 * @param {Record<string, any>} server
 * @param {number} from
 * @param {number} to
 * @param {RuleEvents} out
 */
function swapEvents(id, server, from, to, out) {
  const swap = server.swap;
  if (!isSet(swap) || !validPeriod(own(swap, 'periodMin')) || !isNum(own(swap, 'anchor'))) return;
  const period = swap.periodMin * MINUTE;
  series(swap.anchor, period, Math.ceil((from - swap.anchor) / period), from, to,
    (at) => out.add(event(id, 'swap', at)));
}

/**
 * Daily reset events, each followed by a weekly one on the weekly reset's weekday.
 * @param {string} id
 * @param {Record<string, any>} server
 * @param {number} from
 * @param {number} to
 * @param {RuleEvents} out
 */
function resetEvents(id, server, from, to, out) {
  const { tz } = server;
  const hour = own(server.reset, 'hour');
  if (!isNum(tz) || !isNum(hour)) return;
  const weekday = own(server.reset, 'weekday');
  localHours(tz, hour, from, to, (at) => out.add(event(id, 'daily', at))
    && (weekdayIn(tz, at) !== weekday || out.add(event(id, 'weekly', at))));
}

/**
 * Abyss events at the openings of `abyssOpens`.
 * @param {string} id
 * @param {Record<string, any>} server
 * @param {number} from
 * @param {number} to
 * @param {LiveStatus|null|undefined} live
 * @param {number|undefined} now
 * @param {RuleEvents} out
 */
function abyssEvents(id, server, from, to, live, now, out) {
  const abyss = server.abyss;
  if (!isRecord(abyss)) return;
  const est = abyss.kind === 'estimate';
  for (const at of abyssOpens(/** @type {ServerRecord} */ (server), from, to, live, now)) {
    const ev = event(id, 'abyss', at);
    ev.end = at + abyss.windowMin * MINUTE;
    ev.est = est;
    if (!out.add(ev)) return;
  }
}

/**
 * One-off events, in list order; optional fields are copied only when present.
 * @param {string} id
 * @param {Record<string, any>} server
 * @param {number} from
 * @param {number} to
 * @param {RuleEvents} out
 */
function onceEvents(id, server, from, to, out) {
  for (const entry of listOf(server.once)) {
    if (!isRecord(entry) || !isNum(entry.at) || !(from <= entry.at && entry.at < to)) continue;
    const ev = event(id, String(entry.t), entry.at);
    ev.key += `:${entry.id ?? ''}`;
    if (entry.end !== undefined) ev.end = entry.end;
    if (entry.what !== undefined) ev.what = entry.what;
    if (entry.en !== undefined) ev.en = entry.en;
    if (entry.kind !== undefined) ev.kind = entry.kind;
    if (entry.more !== undefined) ev.more = entry.more;
    if (!out.add(ev)) return;
  }
}

/**
 * The events of one server with from ≤ at < to, ascending by `at`; events at
 * the same instant keep the order boss, ward, swap, daily/weekly, abyss, once.
 *
 * A rule whose numbers cannot drive it (a zone, reset hour or boss hour that is
 * not a number, a swap or abyss period that is not a number of at least a
 * minute) is skipped, and so is a rule that gives more events than a real plan
 * could (more than one a minute of the window, plus 24); the other rules of the
 * server still give their events.
 * @param {Plan} plan
 * @param {string} serverId
 * @param {number} from
 * @param {number} to
 * @param {LiveStatus|null} [live]
 * @param {number} [now] defaults to the present instant
 * @returns {PlanEvent[]}
 */
export function eventsBetween(plan, serverId, from, to, live, now) {
  const server = own(own(plan, 'servers'), serverId);
  if (!isRecord(server) || !(from < to)) return [];
  /** @type {((out: RuleEvents) => void)[]} */
  const rules = [
    (out) => bossEvents(serverId, server, from, to, out),
    (out) => wardEvents(serverId, server, from, to, out),
    (out) => swapEvents(serverId, server, from, to, out),
    (out) => resetEvents(serverId, server, from, to, out),
    (out) => abyssEvents(serverId, server, from, to, live, now, out),
    (out) => onceEvents(serverId, server, from, to, out),
  ];
  /** @type {PlanEvent[]} */
  const events = [];
  for (const rule of rules) {
    const out = ruleEvents(from, to);
    rule(out);
    for (const ev of out.list) events.push(ev);
  }
  // Array.prototype.sort is stable: equal instants keep the generation order.
  return events.sort((a, b) => a.at - b.at);
}

// ---------------------------------------------------------------------------
// Preferences and due alerts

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

/**
 * Present and neither false, 0, the empty text nor null.
 * @param {unknown} v
 */
function truthy(v) {
  return v !== undefined && v !== false && v !== 0 && v !== '' && v !== null;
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
    m: truthy(src.m),
    s: Object.hasOwn(src, 's') ? truthy(src.s) : base.s,
    z: Number.isFinite(z) && Math.abs(z) <= 840 ? z + 0 : base.z,
  };
}

/** @type {ReadonlyArray<[string, {r: string, l: string}]>} */
const LANGUAGE_PREFIXES = [
  ['zh', { r: 'tw', l: 'zh-TW' }],
  ['ja', { r: 'jp', l: 'ja' }],
  ['ko', { r: 'kr', l: 'ko' }],
  ['en', { r: 'kr', l: 'en' }],
];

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
    if (match) return { ...match[1] };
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

// ---------------------------------------------------------------------------
// Formatting

/**
 * A lead time as words: whole days, else whole hours, else minutes.
 * @param {Copy} copy
 * @param {number} minutes
 */
export function leadText(copy, minutes) {
  if (minutes >= 1440 && minutes % 1440 === 0) {
    return fill(text(copy, 'u.d', FALLBACK['u.d']), { n: minutes / 1440 });
  }
  if (minutes >= 60 && minutes % 60 === 0) {
    return fill(text(copy, 'u.h', FALLBACK['u.h']), { n: minutes / 60 });
  }
  return fill(text(copy, 'u.m', FALLBACK['u.m']), { n: minutes });
}

/**
 * Time of day of t in zone tz, HH:MM, 24-hour; empty when either is not a
 * finite number (a plan without a usable zone has no local time to show).
 * @param {number} tz
 * @param {number} t
 */
export function clockIn(tz, t) {
  if (!isNum(tz) || !isNum(t)) return '';
  const minuteOfDay = floorMod(Math.floor((t + tz * MINUTE) / MINUTE), 1440);
  return `${pad(Math.floor(minuteOfDay / 60), 2)}:${pad(minuteOfDay % 60, 2)}`;
}

/**
 * Date of t in zone tz as month/day without leading zeros (12/5); empty when
 * either is not a finite number.
 * @param {number} tz
 * @param {number} t
 */
export function dateIn(tz, t) {
  if (!isNum(tz) || !isNum(t)) return '';
  const { m, d } = civilFromDays(Math.floor((t + tz * MINUTE) / DAY));
  return `${m}/${d}`;
}

// The site's content day runs in UTC+8 and begins at 06:05.
const CONTENT_DAY_SHIFT = 8 * HOUR - (6 * HOUR + 5 * MINUTE);

/**
 * The site's content day of instant t, YYYY-MM-DD.
 * @param {number} t
 */
export function contentDay(t) {
  const { y, m, d } = civilFromDays(Math.floor((t + CONTENT_DAY_SHIFT) / DAY));
  const year = y < 0 ? `-${pad(-y, 4)}` : pad(y, 4);
  return `${year}-${pad(m, 2)}-${pad(d, 2)}`;
}

/**
 * Site-relative path of the alerts page of a locale.
 * @param {string} lang
 */
export function alertsHref(lang) {
  return lang === 'zh-TW' ? '/alerts/' : `/${lang}/alerts/`;
}

// ---------------------------------------------------------------------------
// Notes

/**
 * The texts of one due alert in locale `lang`.
 * @param {Plan} plan
 * @param {DueAlert} due
 * @param {string} lang
 * @returns {NoteTexts}
 */
export function noteFor(plan, due, lang) {
  const ev = due.ev;
  const copy = copyFor(plan, lang);
  const server = own(own(plan, 'servers'), ev.server) ?? {};
  const tz = server.tz;
  const hasEnd = ev.end !== undefined && ev.end !== null;
  const values = {
    time: clockIn(tz, ev.at),
    zone: text(copy, `zone.${ev.server}`, zoneLabel(tz)),
    lead: leadText(copy, due.lead),
    date: dateIn(tz, ev.at),
    what: lang === 'en' && isSet(ev.en) ? ev.en : isSet(ev.what) ? ev.what : '',
    end: hasEnd ? clockIn(tz, /** @type {number} */ (ev.end)) : '',
  };
  const phase = due.lead > 0 ? 'soon' : 'now';
  const typeText = () => fill(text(copy, `${ev.type}.${phase}`, ''), values);

  let body;
  if (ev.type === 'maint' && isSet(ev.what)) {
    body = typeText();
    if (values.end !== '') body += fill(text(copy, 'maint.until', ''), values);
  } else if (ev.type === 'boss' && due.lead === 10) {
    // Without its own text the ten-minute warning reads like any other.
    body = fill(text(copy, 'boss.pre', text(copy, 'boss.soon', '')), values);
  } else {
    body = typeText();
  }
  if (ev.est === true) body += text(copy, 'abyss.est', '');
  if ((ev.type === 'deadline' || ev.type === 'update') && values.what !== '') {
    const more = isSet(ev.more) ? fill(text(copy, 'more', FALLBACK.more), { n: ev.more }) : '';
    body = `${decimal(values.what)}${more} — ${body}`;
  }

  const titlePart = fill(text(copy, `${ev.type}.title`, ev.type), values);
  const maps = ev.type === 'abyss' && isRecord(server.abyssHref) ? [server.abyssHref] : [server.href];
  return {
    title: `${text(copy, `srv.${ev.server}`, ev.server)} · ${titlePart}`,
    body,
    tag: `${ev.server}-${ev.type}`,
    url: pickUrl(maps, server.href, lang),
  };
}

/**
 * At most `max` lines; the rest becomes one "more.lines" line. Only the
 * items shown are worded: a plan may list many.
 * @template T
 * @param {T[]} items
 * @param {number} max
 * @param {Copy} copy
 * @param {(item: T) => string} toLine
 */
function shorten(items, max, copy, toLine) {
  const lines = items.slice(0, max).map(toLine);
  if (items.length <= max) return lines;
  return [...lines, fill(text(copy, 'more.lines', FALLBACK['more.lines']), { n: items.length - max })];
}

/**
 * Game day of instant t on a server: it changes at the daily reset.
 * @param {ServerRecord} server
 * @param {number} t
 */
function gameDay(server, t) {
  return Math.floor((t + server.tz * MINUTE - server.reset.hour * HOUR) / DAY);
}

/**
 * @typedef {{copy: Copy, server: ServerRecord, r: string, l: string, srv: string, en: boolean}} SlotContext
 */

/**
 * The ending note: deadlines of the coming day.
 * @param {SlotContext} ctx
 * @param {number} slot
 * @returns {SlotNote|null}
 */
function endingNote(ctx, slot) {
  const { copy, server, r, l, en } = ctx;
  /** @type {{what: unknown, entry: Record<string, any>}[]} */
  const lines = [];
  for (const entry of listOf(server.once)) {
    if (!isRecord(entry) || entry.t !== 'deadline' || !isNum(entry.at)) continue;
    if (!(slot < entry.at && entry.at <= slot + DAY)) continue;
    const listEn = en && Array.isArray(entry.listEn) && entry.listEn.length > 0 ? entry.listEn : null;
    const items = listEn ?? (Array.isArray(entry.list)
      ? entry.list
      : [en && isSet(entry.en) ? entry.en : isSet(entry.what) ? entry.what : '']);
    for (const item of items) {
      if (item === undefined || item === null || item === '') continue;
      lines.push({ what: item, entry });
    }
  }
  if (lines.length === 0) return null;
  /** @param {{what: unknown, entry: Record<string, any>}} line */
  const toLine = ({ what, entry }) => fill(text(copy, 'ending.item', FALLBACK['ending.item']),
    { what, date: dateIn(server.tz, entry.at), time: clockIn(server.tz, entry.at) });
  return {
    k: `${r}:ending:${decimal(slot)}`,
    type: 'ending',
    note: {
      title: `${ctx.srv} · ${fill(text(copy, 'ending.title', ''), { n: lines.length })}`,
      body: shorten(lines, 3, copy, toLine).join('\n'),
      tag: `${r}-ending`,
      url: pickUrl([server.latestHref, server.href], server.href, l),
    },
  };
}

/**
 * The mission note: running multi-day missions and the days they have left.
 * @param {SlotContext} ctx
 * @param {number} slot
 * @returns {SlotNote|null}
 */
function missionNote(ctx, slot) {
  const { copy, server, r, l, en } = ctx;
  const dailies = listOf(server.dailies);
  // Game days need the zone and the reset hour; without them the note is skipped.
  if (dailies.length === 0 || !isNum(server.tz) || !isNum(own(server.reset, 'hour'))) return null;
  const today = gameDay(server, slot);
  const running = dailies.filter((d) => isRecord(d) && d.from <= slot && slot < d.to);
  /** @param {Record<string, any>} mission */
  const toLine = (mission) => {
    const lastDay = gameDay(server, mission.to);
    const left = lastDay - today + 1;
    const name = en && isSet(mission.en) ? mission.en : mission.name;
    if (mission.need === undefined || mission.need === null) {
      return fill(text(copy, 'mission.lineOpen', FALLBACK['mission.lineOpen']), { name, left });
    }
    const spare = lastDay - gameDay(server, mission.from) + 1 - mission.need;
    const key = spare > 0 ? 'mission.line' : 'mission.line0';
    return fill(text(copy, key, FALLBACK[key]), { name, left, need: mission.need, k: Math.max(0, spare) });
  };
  if (running.length === 0) return null;

  let bodyLines = shorten(running, 4, copy, toLine);
  if (running.length === 1) {
    const only = running[0];
    const todo = en && isSet(only.todoEn) ? only.todoEn : only.todo;
    if (isSet(todo)) bodyLines = [decimal(todo), bodyLines[0]];
  }
  return {
    k: `${r}:mission:${decimal(slot)}`,
    type: 'mission',
    note: {
      title: `${ctx.srv} · ${fill(text(copy, 'mission.title', FALLBACK['mission.title']), { n: running.length })}`,
      body: bodyLines.join('\n'),
      tag: `${r}-mission`,
      url: pickUrl([server.eventsHref, server.href], server.href, l),
    },
  };
}

/**
 * The digest note: the site's news of the slot's content day.
 * @param {Copy} copy
 * @param {string} l
 * @param {number} slot
 * @param {Digest|null|undefined} digest
 * @returns {SlotNote|null}
 */
function digestNote(copy, l, slot, digest) {
  const day = contentDay(slot);
  const items = listOf(own(digest, 'items')).filter((item) => own(item, 'day') === day);
  if (items.length === 0) return null;
  // A feed without its own locale is taken to be in the user's.
  const lang = typeof own(digest, 'lang') === 'string' ? own(digest, 'lang') : l;
  const single = items.length === 1 && typeof items[0].url === 'string' ? items[0].url : null;
  return {
    k: `${lang}:digest:${day}`,
    type: 'digest',
    note: {
      title: fill(text(copy, 'digest.title', FALLBACK['digest.title']), { n: items.length }),
      body: shorten(items, 3, copy, (item) => String(item.title ?? '')).join('\n'),
      tag: `${lang}-digest`,
      url: single ?? `${alertsHref(l)}#new`,
    },
  };
}

/**
 * The slot notes for one daily slot instant: ending, mission and digest, each
 * only when it has content.
 * @param {Plan} plan
 * @param {AlertPrefs} prefs
 * @param {number} slot
 * @param {Digest|null} [digest]
 * @returns {SlotNote[]}
 */
export function slotNotes(plan, prefs, slot, digest) {
  const server = own(own(plan, 'servers'), prefs.r);
  if (prefs.m || !isRecord(server)) return [];
  const copy = copyFor(plan, prefs.l);
  // The ending title is the site's switch for all slot notes.
  if (typeof own(copy, 'ending.title') !== 'string') return [];
  /** @type {SlotContext} */
  const ctx = {
    copy,
    server: /** @type {ServerRecord} */ (server),
    r: prefs.r,
    l: prefs.l,
    srv: text(copy, `srv.${prefs.r}`, prefs.r),
    // English fields are used whenever the texts are not Korean on the Korean server.
    en: prefs.l !== 'ko' && prefs.r === 'kr',
  };
  const notes = [];
  const t = prefs.t ?? {};
  if (own(t, 'ending') === 0) notes.push(endingNote(ctx, slot));
  if (own(t, 'mission') === 0) notes.push(missionNote(ctx, slot));
  if (own(t, 'digest') === 0) notes.push(digestNote(copy, prefs.l, slot, digest));
  return /** @type {SlotNote[]} */ (notes.filter(Boolean));
}
