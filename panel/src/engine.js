// The settings page's engine: it keeps the settings view, loads the alert
// plan and the digest, recomputes the notes of the next 6 hours on every
// trigger and hands them to the host, and is the one path by which the page
// changes settings. No DOM here: the bridge, fetch, storage, clock, timers,
// visibility and languages are all handed in, so tests drive every path.

import { createAlertFeeds } from './alert-feeds.js';
import {
  copyFor,
  defaultPrefs,
  fromLanguages,
  inQuietHours,
  noteFor,
  sanitizePrefs,
  slotNotes,
  slotsBetween,
  wantedBetween,
} from './planner.js';
import { SERVER_OF_LOCALE } from './planner/vocabulary.js';

/** The notes of a recomputation reach this far ahead. */
export const HORIZON_MS = 21_600_000;
/** A later recomputation also sends the notes of this much of the past. */
export const LOOK_BACK_MS = 300_000;
export const RECOMPUTE_EVERY_MS = 900_000;
/** A failed plan or digest load is tried again after this, then twice as long each time. */
export const RETRY_FIRST_MS = 30_000;
/**
 * A recomputation that has not ended after this long no longer holds back the
 * next trigger. Its two requests have their own deadlines; this also covers a
 * host command that never answers.
 */
export const RECOMPUTE_DEADLINE_MS = 60_000;
/** A debounced settings write waits this long after the last change. */
export const WRITE_DELAY_MS = 120;

/** The game server that serves each locale's players. */
export { SERVER_OF_LOCALE };

/** How the host's answer to a settings write begins when the file could not be written. */
export const SAVE_FAILURE_PREFIX = 'settings not saved';

/** Settings fields whose change changes the notes. */
const NOTE_FIELDS = ['notify', 'alertPrefs', 'locale'];

/**
 * @typedef {import('./planner.js').AlertPrefs} AlertPrefs
 * @typedef {import('./planner.js').Plan} Plan
 * @typedef {{fireAt: number, title: string, body: string, key: string}} Note
 * @typedef {{locale: string|null, alwaysOnTop: boolean, opacity: number, clickThrough: boolean,
 *   notify: boolean, alertPrefs: unknown}} Settings
 * @typedef {{id: string, keys: string, ok: boolean}} Shortcut
 * @typedef {{settings: Settings, clickThrough: boolean, version: string, platform: string,
 *   shortcuts: Shortcut[], update: string|null, selfUpdate?: boolean, autostart?: boolean}} SettingsView
 * @typedef {{drawPage: () => void, drawNotifications: () => void}} Drawing
 */

/**
 * @typedef {object} EngineDeps
 * @property {(cmd: string, args?: object) => Promise<any>} invoke a host command
 * @property {(event: string, handler: (payload: any) => void) => unknown} listen a host event
 * @property {typeof fetch} fetch
 * @property {{getItem(key: string): string|null, setItem(key: string, value: string): void}} storage
 *   the page's local storage (its calls may throw)
 * @property {() => number} now the present instant, ms since the epoch
 * @property {(fn: () => void, ms: number) => unknown} setTimeout
 * @property {(id: unknown) => void} clearTimeout
 * @property {(fn: () => void, ms: number) => unknown} setInterval
 * @property {() => boolean} isVisible whether the page is visible
 * @property {(handler: () => void) => void} onVisibilityChange
 * @property {readonly string[]} languages the browser's preferred languages
 * @property {string} [language] the browser's language, used when the list is empty
 * @property {() => number} zoneOffset the computer's present offset from UTC, minutes east
 * @property {string} origin the site origin
 * @property {{error: (...args: unknown[]) => void}} log
 */

/**
 * @param {EngineDeps} deps
 */
export function createEngine(deps) {
  const { invoke, listen, now, log } = deps;
  const feeds = createAlertFeeds(deps);
  const browserLocale = fromLanguages(deps.languages, deps.language).l;

  /** @type {SettingsView|null} */
  let view = null;
  /** @type {Plan|null} */
  let plan = null;
  /** @type {'loading'|'ok'|'error'} */
  let planStatus = 'loading';
  /** @type {unknown} */
  let digest = null;
  /** The last settings write took effect but could not be kept in the settings file. */
  let savesFailing = false;
  /** @type {Note[]} */
  let upcoming = [];
  let firstRecompute = true;
  let recomputing = false;
  /** Numbers the recomputations; one that is no longer the latest changes nothing. */
  let runs = 0;
  /**
   * The language of the notes sent and the instant of the first list in it
   * after a change of language; null before the first list. Notes before that
   * instant were the host's to fire in the language of their time, so no later
   * list reaches back before it: a language change must not bring back a note
   * already shown, now in another language and under another key.
   * @type {{l: string, since: number}|null}
   */
  let sentIn = null;
  /** The wait before the next early retry of a failed load; 0 after a success. */
  let retryDelay = 0;
  /** @type {unknown} */
  let retryTimer = null;
  /** @type {Drawing} */
  let drawing = { drawPage() {}, drawNotifications() {} };
  /**
   * The debounced write waiting to run: its timer and the patch fields it stands for.
   * @type {{timer: unknown, fields: Set<string>}|null}
   */
  let pending = null;

  /** @param {'drawPage'|'drawNotifications'} which */
  function draw(which) {
    // A fault in drawing must not stop the schedule.
    try {
      drawing[which]();
    } catch (error) {
      log.error(`${which} failed:`, error);
    }
  }

  /**
   * The alert preferences a recomputation uses: the stored choices of
   * types, quiet hours and daily hour; server and language from the locale,
   * the zone from the computer's clock, never muted.
   * @param {Settings} settings
   * @returns {AlertPrefs}
   */
  function effectivePrefs(settings) {
    const l = Object.hasOwn(SERVER_OF_LOCALE, settings?.locale) ? settings.locale : browserLocale;
    const r = SERVER_OF_LOCALE[l];
    const z = deps.zoneOffset();
    // Quiet hours stay off until the user turns them on.
    const defaults = { ...defaultPrefs(r, l, z), q: null };
    const prefs = sanitizePrefs(settings?.alertPrefs ?? undefined, defaults);
    return { ...prefs, r, l, z, m: false };
  }

  /**
   * The notes of [from, to) for a plan, before quiet hours and sorting.
   * @param {Plan} plan
   * @param {AlertPrefs} prefs
   * @param {number} from
   * @param {number} to
   * @param {number} at the present instant
   */
  function notesBetween(plan, prefs, from, to, at) {
    /** @type {Note[]} */
    const notes = [];
    for (const alert of wantedBetween(plan, prefs, from, to, null, at)) {
      const { title, body } = noteFor(plan, alert, prefs.l);
      notes.push({ fireAt: alert.fireAt, title, body, key: alert.k });
    }
    // The site switches all slot notes on with the ending title.
    if (Object.hasOwn(copyFor(plan, prefs.l), 'ending.title')) {
      // The slot notes are extras: a fault in them costs only them.
      try {
        const slotted = [];
        for (const slot of slotsBetween(prefs, from, to)) {
          for (const { k, note } of slotNotes(plan, prefs, slot, digest)) {
            slotted.push({ fireAt: slot, title: note.title, body: note.body, key: k });
          }
        }
        notes.push(...slotted);
      } catch (error) {
        log.error('slot notes failed:', error);
      }
    }
    // The host refuses a whole list for one fractional instant; a plan with
    // odd minutes must not cost every note.
    for (const note of notes) note.fireAt = Math.round(note.fireAt);
    return notes;
  }

  /**
   * @param {boolean} force
   * @param {() => boolean} current whether this recomputation is still the latest
   */
  async function recomputeSteps(force, current) {
    const settings = /** @type {SettingsView} */ (view).settings;
    if (!settings.locale || settings.notify === false) {
      upcoming = [];
      await invoke('schedule_notes', { notes: [] });
      return;
    }
    const loaded = await feeds.loadPlan(force);
    if (!current()) return;
    plan = loaded;
    planStatus = plan ? 'ok' : 'error';
    if (!plan) return; // the host keeps its queue
    const prefs = effectivePrefs(settings);
    const loadedDigest = await feeds.loadDigest(prefs);
    if (!current()) return;
    digest = loadedDigest;

    const at = now();
    // The first list starts at now; later ones also take the last 5 minutes,
    // but never what came before a change of language.
    if (sentIn?.l !== prefs.l) sentIn = { l: prefs.l, since: firstRecompute ? -Infinity : at };
    const from = Math.max(firstRecompute ? at : at - LOOK_BACK_MS, sentIn.since);
    firstRecompute = false;
    let notes = notesBetween(plan, prefs, from, at + HORIZON_MS, at);
    if (prefs.q) notes = notes.filter((note) => !inQuietHours(prefs, note.fireAt));
    notes.sort((a, b) => a.fireAt - b.fireAt); // stable: ties keep alerts before slot notes
    upcoming = notes.filter((note) => note.fireAt >= at);
    await invoke('schedule_notes', { notes });
  }

  /**
   * One recomputation. A trigger that comes while one runs is dropped.
   * @param {boolean} [force] fetch the plan even when the cached one is fresh
   */
  async function recompute(force = false) {
    if (view === null || recomputing) return;
    recomputing = true;
    const run = ++runs;
    const failedBefore = feeds.failedFetches;
    let watchdog;
    const late = new Promise((resolve) => {
      watchdog = deps.setTimeout(() => resolve(true), RECOMPUTE_DEADLINE_MS);
    });
    const steps = recomputeSteps(force === true, () => run === runs).then(
      () => false,
      (error) => {
        log.error('recompute failed:', error);
        return false;
      },
    );
    const timedOut = await Promise.race([steps, late]);
    deps.clearTimeout(watchdog);
    if (timedOut) log.error(`recompute gave no answer within ${RECOMPUTE_DEADLINE_MS} ms`);
    // Whatever happened, the next trigger may run; one left running changes nothing more.
    runs++;
    recomputing = false;
    retryAfter(timedOut || feeds.failedFetches > failedBefore);
    draw('drawNotifications');
  }

  /**
   * After a failed load the next try comes 30 s later, then 1, 2, 4 and 8
   * minutes; from there on the 15-minute cycle tries. A success starts over.
   * @param {boolean} failed
   */
  function retryAfter(failed) {
    if (retryTimer !== null) deps.clearTimeout(retryTimer);
    retryTimer = null;
    if (!failed) {
      retryDelay = 0;
      return;
    }
    retryDelay = retryDelay === 0 ? RETRY_FIRST_MS : retryDelay * 2;
    if (retryDelay >= RECOMPUTE_EVERY_MS) {
      retryDelay = RECOMPUTE_EVERY_MS;
      return;
    }
    retryTimer = deps.setTimeout(() => {
      retryTimer = null;
      recompute();
    }, retryDelay);
  }

  /**
   * Sends the whole settings; the answer becomes the view.
   * @param {Set<string>} fields the patch fields this write stands for
   * @param {boolean} render
   */
  async function write(fields, render) {
    try {
      view = await invoke('set_settings', { settings: /** @type {SettingsView} */ (view).settings });
      savesFailing = false;
    } catch (error) {
      // The local change stays; the next write sends it again. A failed
      // save was applied all the same, but is gone at the next start.
      if (String(error).startsWith(SAVE_FAILURE_PREFIX)) savesFailing = true;
      log.error('set_settings failed:', error);
    }
    if (render) draw('drawPage');
    if (NOTE_FIELDS.some((field) => fields.has(field))) await recompute();
  }

  /**
   * Changes settings fields at once and writes the whole settings, now or
   * (debounced) 120 ms after the last such call.
   * @param {Partial<Settings>} patch
   * @param {{debounce?: boolean, render?: boolean}} [options]
   */
  async function changeSettings(patch, { debounce = false, render = true } = {}) {
    if (view === null) return;
    view = { ...view, settings: { ...view.settings, ...patch } };
    const fields = new Set(Object.keys(patch));
    if (pending) {
      deps.clearTimeout(pending.timer);
      // This write carries the cancelled one's values, so it stands for its fields too.
      for (const field of pending.fields) fields.add(field);
      pending = null;
    }
    if (!debounce) {
      await write(fields, render);
      return;
    }
    const timer = deps.setTimeout(() => {
      pending = null;
      write(fields, render);
    }, WRITE_DELAY_MS);
    pending = { timer, fields };
  }

  /**
   * Stores a preferences record as the settings' alertPrefs, as the user's own choice.
   * @param {AlertPrefs} prefs
   */
  function savePrefs(prefs) {
    const { r, l, t, q, h, z } = prefs;
    return changeSettings({ alertPrefs: { v: 1, r, l, t, q, h, m: false, s: false, z } });
  }

  /** The page's start: settings, events, the first recomputation, the timer. */
  async function start() {
    try {
      view = await invoke('get_settings');
    } catch (error) {
      log.error('get_settings failed:', error);
      return;
    }
    if (!view.settings.locale) {
      invoke('hint_locale', { locale: browserLocale }).catch((error) => log.error('hint_locale failed:', error));
    }
    draw('drawPage');
    listen('companion://settings', (next) => {
      const localeChanged = next.settings.locale !== view?.settings.locale;
      view = next;
      draw('drawPage');
      if (localeChanged) recompute();
    });
    listen('companion://update', (version) => {
      if (view === null) return;
      view = { ...view, update: version };
      draw('drawPage');
    });
    listen('companion://recompute', () => recompute());
    await recompute();
    deps.setInterval(() => recompute(), RECOMPUTE_EVERY_MS);
    deps.onVisibilityChange(() => {
      if (deps.isVisible()) draw('drawNotifications');
    });
  }

  return {
    get view() {
      return view;
    },
    get plan() {
      return plan;
    },
    get planStatus() {
      return planStatus;
    },
    get digest() {
      return digest;
    },
    get savesFailing() {
      return savesFailing;
    },
    get upcoming() {
      return upcoming;
    },
    browserLocale,
    origin: deps.origin,
    invoke,
    recompute,
    changeSettings,
    savePrefs,
    effectivePrefs,
    /** @param {Drawing} page */
    setDrawing(page) {
      drawing = page;
    },
    start,
  };
}
