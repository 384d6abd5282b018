// The events of one server: boss, ward, swap, resets, abyss openings (from
// the plan's windows and a trusted live status) and one-off entries.
import { localHours, parseDateTime, series, weekdayIn } from './calendar.js';
import { decimal, isNum, isRecord, isSet, listOf, own } from './read.js';
import { DAY, MINUTE } from './vocabulary.js';

/**
 * @typedef {import('./vocabulary.js').Abyss} Abyss
 * @typedef {import('./vocabulary.js').LiveStatus} LiveStatus
 * @typedef {import('./vocabulary.js').Plan} Plan
 * @typedef {import('./vocabulary.js').PlanEvent} PlanEvent
 * @typedef {import('./vocabulary.js').ServerRecord} ServerRecord
 */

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

/**
 * Whether a period in minutes can drive a series: finite and at least a minute.
 * @param {unknown} periodMin
 * @returns {periodMin is number}
 */
function validPeriod(periodMin) {
  return isNum(periodMin) && periodMin >= MIN_PERIOD_MIN;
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
