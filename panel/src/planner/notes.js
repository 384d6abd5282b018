// The notes: the texts of one due alert, and the daily slot notes (ending
// deadlines, running missions, the site's digest).
import { FALLBACK, copyFor, fill, pickUrl, text, zoneLabel } from './copy.js';
import { alertsHref, clockIn, contentDay, dateIn, leadText } from './format.js';
import { decimal, isNum, isRecord, isSet, listOf, own } from './read.js';
import { DAY, HOUR, MINUTE } from './vocabulary.js';

/**
 * @typedef {import('./vocabulary.js').AlertPrefs} AlertPrefs
 * @typedef {import('./vocabulary.js').Copy} Copy
 * @typedef {import('./vocabulary.js').Digest} Digest
 * @typedef {import('./vocabulary.js').DueAlert} DueAlert
 * @typedef {import('./vocabulary.js').NoteTexts} NoteTexts
 * @typedef {import('./vocabulary.js').Plan} Plan
 * @typedef {import('./vocabulary.js').ServerRecord} ServerRecord
 * @typedef {import('./vocabulary.js').SlotNote} SlotNote
 */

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
