// Alert planner: expands the site's alert plan into events, picks the alerts the
// user wants and words them as notes. Pure functions only: no DOM, network,
// storage or clock, except that `now` defaults to the present instant.
//
// Instants are whole milliseconds since the Unix epoch (UTC); zones are fixed
// offsets in minutes east of UTC; durations inside the plan are minutes.
// Day arithmetic always floors, and every remainder is non-negative, so
// instants before 1970 and zones west of UTC behave like any other.
//
// This module is the planner's public face; the work is done in planner/:
//   vocabulary.js  the plan's and the preferences' shapes, types, servers, leads
//   read.js        small readers of plan and stored values
//   copy.js        the plan's copy texts and placeholders
//   calendar.js    calendar arithmetic, local hours, ISO 8601 date-times
//   events.js      the events of one server
//   prefs.js       alert preferences and the due alerts they pick
//   format.js      lead times, clock times, dates, the content day
//   notes.js       the notes of due alerts and of the daily slot

/**
 * @typedef {import('./planner/vocabulary.js').Reset} Reset
 * @typedef {import('./planner/vocabulary.js').Boss} Boss
 * @typedef {import('./planner/vocabulary.js').Swap} Swap
 * @typedef {import('./planner/vocabulary.js').Abyss} Abyss
 * @typedef {import('./planner/vocabulary.js').OnceEntry} OnceEntry
 * @typedef {import('./planner/vocabulary.js').Daily} Daily
 * @typedef {import('./planner/vocabulary.js').HrefMap} HrefMap
 * @typedef {import('./planner/vocabulary.js').ServerRecord} ServerRecord
 * @typedef {import('./planner/vocabulary.js').Copy} Copy
 * @typedef {import('./planner/vocabulary.js').Plan} Plan
 * @typedef {import('./planner/vocabulary.js').LiveStatus} LiveStatus
 * @typedef {import('./planner/vocabulary.js').PlanEvent} PlanEvent
 * @typedef {import('./planner/vocabulary.js').DueAlert} DueAlert
 * @typedef {import('./planner/vocabulary.js').NoteTexts} NoteTexts
 * @typedef {import('./planner/vocabulary.js').SlotNote} SlotNote
 * @typedef {import('./planner/vocabulary.js').AlertPrefs} AlertPrefs
 * @typedef {import('./planner/vocabulary.js').DigestItem} DigestItem
 * @typedef {import('./planner/vocabulary.js').Digest} Digest
 */

export {
  DAY, DEFAULT_DAILY_HOUR, DEFAULT_LEADS, DEFAULT_QUIET, HOUR, LANGS, LEADS, MINUTE, SERVERS, SLOT_TYPES, TYPES,
} from './planner/vocabulary.js';
export { copyFor, fill } from './planner/copy.js';
export { abyssOpens, eventsBetween } from './planner/events.js';
export {
  defaultPrefs, dueBetween, fromLanguages, inQuietHours, sanitizePrefs, slotMinute, slotsBetween, wantedBetween,
} from './planner/prefs.js';
export { alertsHref, clockIn, contentDay, dateIn, leadText } from './planner/format.js';
export { noteFor, slotNotes } from './planner/notes.js';
