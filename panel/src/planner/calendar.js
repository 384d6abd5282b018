// Calendar arithmetic on instants and fixed zone offsets: calendar dates,
// weekdays, series of instants, local hours, and ISO 8601 date-times.
import { floorMod } from './read.js';
import { DAY, HOUR, MINUTE } from './vocabulary.js';

/**
 * Calendar date of a day index (days since 1970-01-01), proleptic Gregorian.
 * Howard Hinnant's civil_from_days: http://howardhinnant.github.io/date_algorithms.html
 * @param {number} days
 * @returns {{y: number, m: number, d: number}}
 */
export function civilFromDays(days) {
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
export function weekdayIn(tz, t) {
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
 * @param {(t: number) => unknown} emit
 */
export function series(base, step, k0, from, to, emit) {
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
 * @param {(t: number) => unknown} emit
 */
export function localHours(tz, hour, from, to, emit) {
  const off = tz * MINUTE;
  const base = hour * HOUR - off;
  const first = Math.floor((from + off) / DAY) - 1;
  const reach = Math.ceil((from - base) / DAY) - 1;
  series(base, DAY, Math.max(first, reach), from, to, emit);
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
export function parseDateTime(value) {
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
