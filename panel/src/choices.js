// What the settings page offers, as plain data: the locale it speaks, the
// site's links, the rows of the alert types with their labels, choices and
// availability, the hour lists and the quiet-hours rule, the Coming up lines.
// Pure functions: the drawing code (page.js) turns these into controls.
import { DEFAULT_QUIET, LANGS, LEADS, SLOT_TYPES, TYPES, fill, leadText } from './planner.js';
import { localCopy } from './planner/copy.js';
import { isSet } from './planner/read.js';
import { text } from './texts.js';

/**
 * @typedef {import('./planner.js').AlertPrefs} AlertPrefs
 * @typedef {import('./planner.js').Plan} Plan
 * @typedef {import('./planner.js').Copy} Copy
 * @typedef {{value: string, label: string, lang?: string}} Choice
 * @typedef {{type: string, label: string, note: string | null, disabled: boolean,
 *   choices: Choice[], selected: string}} TypeRow
 */

/** The page's locales, in the order the choices list them. */
export const LOCALES = LANGS;

/** Quiet hours given when the user turns them on. */
export const QUIET_ON = DEFAULT_QUIET;

/** The site's path for each locale, appended to the site origin. */
const SITE_PATHS = Object.freeze({ 'zh-TW': '/', ja: '/ja/', ko: '/ko/', en: '/en/' });

/**
 * The page's locale: the stored one, else the browser's.
 * @param {{settings?: {locale?: string | null}} | null | undefined} view
 * @param {string} browserLocale
 */
export function currentLocale(view, browserLocale) {
  const stored = view?.settings?.locale;
  return LANGS.includes(stored) ? stored : browserLocale;
}

/**
 * The site pages the page links to, for one locale.
 * @param {string} origin the site origin, without a trailing slash
 * @param {string} locale
 */
export function siteLinks(origin, locale) {
  const home = origin + (SITE_PATHS[locale] ?? SITE_PATHS.en);
  return { home, privacy: `${home}privacy/`, download: `${home}companion/download/` };
}

/**
 * The plan's copy for the locale, else its English copy, else none.
 * @type {(plan: Plan | null | undefined, locale: string) => Copy | null}
 */
export const planCopy = localCopy;

/**
 * A copy text, or null when the copy lacks the key.
 * @param {Copy | null} copy
 * @param {string} key
 */
function copyText(copy, key) {
  const value = copy && Object.hasOwn(copy, key) ? copy[key] : undefined;
  return typeof value === 'string' ? value : null;
}

/**
 * A type's label: its "ui.type." text, else its ".title" text, else its id,
 * without placeholders and without blanks at either end.
 * @param {string} type
 * @param {Copy | null} copy
 */
export function typeLabel(type, copy) {
  const label = copyText(copy, `ui.type.${type}`) ?? copyText(copy, `${type}.title`) ?? type;
  return fill(label).trim();
}

/**
 * The choices of a type's row: off, then each lead the type offers.
 * @param {string} type
 * @param {Copy | null} copy
 * @param {string} locale
 * @returns {Choice[]}
 */
export function leadChoices(type, copy, locale) {
  const on = text(locale, 'on');
  const slot = SLOT_TYPES.includes(type);
  const leadLabel = (lead) => {
    if (slot) return on;
    if (lead === 0) return copyText(copy, 'ui.atTime') ?? on;
    if (!copy) return String(lead);
    const format = copyText(copy, 'ui.leadFmt') ?? '{lead}';
    return format.replace('{lead}', () => leadText(copy, lead));
  };
  return [
    { value: '-1', label: text(locale, 'off') },
    ...LEADS[type].map((lead) => ({ value: String(lead), label: leadLabel(lead) })),
  ];
}

/**
 * Whether the server offers the type: "ok", "disabled" (shown greyed with a
 * note) or "none" (no row).
 * @param {string} type
 * @param {Record<string, unknown>} server the plan's server record
 */
function availability(type, server) {
  if (type === 'boss' && !isSet(server.boss)) return 'none';
  if (type === 'ward' && !isSet(server.ward)) return 'none';
  if (type === 'swap' && !isSet(server.swap)) return 'disabled';
  if (type === 'abyss' && !isSet(server.abyss)) return 'disabled';
  return 'ok';
}

/** The note of a disabled row, from the copy. */
const UNAVAILABLE_NOTE = Object.freeze({ swap: 'ui.na.swap', abyss: 'ui.na.abyss.jp' });

/**
 * One select row per alert type that the user's server offers, in the order
 * of the types. A disabled row shows "off" and leaves the stored lead alone.
 * @param {Plan} plan
 * @param {AlertPrefs} prefs
 * @param {string} locale
 * @returns {TypeRow[]}
 */
export function typeRows(plan, prefs, locale) {
  const servers = plan?.servers;
  const server = servers && Object.hasOwn(servers, prefs.r) ? servers[prefs.r] : null;
  if (!server || typeof server !== 'object') return [];
  const copy = planCopy(plan, locale);
  const rows = [];
  for (const type of TYPES) {
    const state = availability(type, server);
    if (state === 'none') continue;
    if (SLOT_TYPES.includes(type) && copyText(copy, `ui.type.${type}`) === null) continue;
    const note = state === 'disabled' ? copyText(copy, UNAVAILABLE_NOTE[type]) : null;
    if (state === 'disabled' && note === null) continue;
    const disabled = state === 'disabled';
    rows.push({
      type,
      label: typeLabel(type, copy),
      note,
      disabled,
      choices: leadChoices(type, copy, locale),
      selected: disabled ? '-1' : String(prefs.t[type]),
    });
  }
  return rows;
}

/**
 * The 24 hours of the day as choices: "0" labelled "00:00" to "23" "23:00".
 * @returns {Choice[]}
 */
export function hourChoices() {
  return Array.from({ length: 24 }, (_, h) => ({ value: String(h), label: `${String(h).padStart(2, '0')}:00` }));
}

/**
 * Whether the daily reminder time applies: some slot type is on.
 * @param {AlertPrefs} prefs
 */
export function showsDailyAt(prefs) {
  return SLOT_TYPES.some((type) => prefs.t[type] === 0);
}

/**
 * Quiet hours after choosing `hour` for one end (0 the start, 1 the end);
 * null when the choice is refused because it equals the other end.
 * @param {[number, number]} q
 * @param {0 | 1} end
 * @param {number} hour
 * @returns {[number, number] | null}
 */
export function chooseQuietHour(q, end, hour) {
  if (hour === q[1 - end]) return null;
  return end === 0 ? [hour, q[1]] : [q[0], hour];
}

/**
 * The computer's local time of an instant, HH:MM.
 * @param {number} t
 */
export function localClock(t) {
  const d = new Date(t);
  return `${String(d.getHours()).padStart(2, '0')}:${String(d.getMinutes()).padStart(2, '0')}`;
}

/** How many upcoming notes the page lists. */
const COMING_UP = 4;

/**
 * The lines of the Coming up list: the first notes, as they are (a note
 * whose time has passed stays until the next recomputation).
 * @param {{fireAt: number, title: string, key: string}[]} upcoming
 * @returns {{key: string, time: string, title: string}[]}
 */
export function comingUp(upcoming) {
  return upcoming.slice(0, COMING_UP).map((note) => ({ key: note.key, time: localClock(note.fireAt), title: note.title }));
}
