// The planner's vocabulary: the shapes of the site's alert plan and of the
// user's alert preferences, the alert types, servers and locales, and the
// lead times each type offers.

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

/**
 * The game server that serves each locale's players.
 * @type {Readonly<Record<string, string>>}
 */
export const SERVER_OF_LOCALE = Object.freeze({ 'zh-TW': 'tw', ja: 'jp', ko: 'kr', en: 'kr' });
