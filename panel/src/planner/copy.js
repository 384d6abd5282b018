// The plan's copy texts: one locale's copy, its placeholders filled, a text
// with its stand-in when the copy lacks it, and the site links of a server.
import { decimal, isNum, isRecord, own, pad } from './read.js';

/**
 * @typedef {import('./vocabulary.js').Plan} Plan
 * @typedef {import('./vocabulary.js').Copy} Copy
 * @typedef {import('./vocabulary.js').HrefMap} HrefMap
 */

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
 * One locale's copy, else the English copy, else null.
 * @param {Plan | null | undefined} plan
 * @param {string} lang
 * @returns {Copy | null}
 */
export function localCopy(plan, lang) {
  const copies = own(plan, 'copy');
  for (const l of [lang, 'en']) {
    const copy = own(copies, l);
    if (isRecord(copy)) return copy;
  }
  return null;
}

/**
 * One locale's copy; `copy.en` stands in for a missing locale. A plan without
 * any copy gives an empty object, so every text falls back (see `text`).
 * @param {Plan} plan
 * @param {string} lang
 * @returns {Copy}
 */
export function copyFor(plan, lang) {
  return localCopy(plan, lang) ?? {};
}

/**
 * A copy text, or `fallback` when the copy lacks the key. Missing texts fall
 * back instead of failing: one gap in the site's copy should cost a few words
 * of one note, not every notification until the site is fixed.
 * @param {Copy} copy
 * @param {string} key
 * @param {string} fallback
 */
export function text(copy, key, fallback) {
  // Copy keys hold a dot, and nothing inherited is a text: no own-property test needed.
  const value = copy[key];
  return typeof value === 'string' ? value : fallback;
}

// Stand-ins for texts that the plan's author must supply; language-neutral on
// purpose, since the locale that lacks them is unknown.
export const FALLBACK = Object.freeze({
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
export function zoneLabel(tz) {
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
export function pickUrl(maps, href, lang) {
  for (const map of maps) {
    const url = own(map, lang);
    if (typeof url === 'string') return url;
  }
  const en = own(href, 'en');
  return typeof en === 'string' ? en : '';
}
