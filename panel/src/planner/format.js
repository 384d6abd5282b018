// Lead times, clock times, dates and the site's content day as the notes
// show them.
import { civilFromDays } from './calendar.js';
import { FALLBACK, fill, text } from './copy.js';
import { floorMod, isNum, pad } from './read.js';
import { DAY, HOUR, MINUTE } from './vocabulary.js';

/**
 * @typedef {import('./vocabulary.js').Copy} Copy
 */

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
