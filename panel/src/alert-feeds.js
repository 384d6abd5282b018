// The alert plan and the digest feed from the site origin, each kept in the
// page's local storage for 30 minutes. Network and storage failures never
// throw from here: a stale copy is used silently, else there is none. Every
// request has a deadline and a size limit: a site that never answers, drips
// or sends without end costs one failed load, never the page.
import { isRecord } from './planner/read.js';

/** @typedef {import('./planner.js').Plan} Plan */

export const PLAN_PATH = '/alerts/plan.json';
export const PLAN_ENTRY = 'companion.plan';
export const DIGEST_ENTRY = 'companion.digest.';
/** How long a cached plan or digest is used without asking the site. */
export const FRESH_MS = 1_800_000;
/** A request, body included, is given up after this long. */
export const FETCH_DEADLINE_MS = 20_000;
/**
 * The largest plan or digest body read. A real plan is some 30 KB and a
 * digest 2 KB; Web Storage holds a few MB for the whole page anyway.
 */
export const MAX_FEED_BYTES = 1_048_576;

/**
 * @param {unknown} plan
 * @returns {plan is Plan}
 */
function isPlan(plan) {
  return isRecord(plan) && plan.v === 1;
}

/**
 * The body of a response as text, or undefined when it is longer than
 * MAX_FEED_BYTES. Read piece by piece where the response can stream, so an
 * endless body is cut off early instead of filling memory.
 * @param {Response} response
 */
async function boundedText(response) {
  const declared = Number(response.headers?.get?.('content-length'));
  if (declared > MAX_FEED_BYTES) return undefined;
  const reader = response.body?.getReader?.();
  if (!reader) {
    const text = await response.text();
    return text.length > MAX_FEED_BYTES ? undefined : text;
  }
  const decoder = new TextDecoder();
  let text = '';
  let bytes = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return text + decoder.decode();
    bytes += value.byteLength;
    if (bytes > MAX_FEED_BYTES) {
      reader.cancel().catch(() => {});
      return undefined;
    }
    text += decoder.decode(value, { stream: true });
  }
}

/**
 * @typedef {object} FeedDeps
 * @property {typeof fetch} fetch
 * @property {{getItem(key: string): string|null, setItem(key: string, value: string): void}} storage
 * @property {() => number} now
 * @property {(fn: () => void, ms: number) => unknown} setTimeout
 * @property {(id: unknown) => void} clearTimeout
 * @property {string} origin the site origin, without a trailing slash
 */

/**
 * @param {FeedDeps} deps
 */
export function createAlertFeeds({ fetch, storage, now, setTimeout, clearTimeout, origin }) {
  /** Requests that failed so far; the engine reads it to retry sooner. */
  let failedFetches = 0;

  /**
   * A cache entry: a missing one, one that does not parse and a storage that
   * throws all read as none.
   * @param {string} key
   * @returns {Record<string, any>|null}
   */
  function readEntry(key) {
    try {
      const text = storage.getItem(key);
      if (text === null || text === undefined) return null;
      const entry = JSON.parse(text);
      return isRecord(entry) ? entry : null;
    } catch {
      return null;
    }
  }

  /** A full or disabled storage only costs the next start a fetch. */
  function writeEntry(key, value) {
    try {
      storage.setItem(key, JSON.stringify(value));
    } catch {
      // Ignored on purpose.
    }
  }

  /**
   * Fresh: fetched less than 30 minutes ago. An entry stamped in the future
   * (the clock was set back) is not fresh, or it would be used for as long
   * as the clock was off.
   * @param {Record<string, any>} entry
   */
  function isFresh(entry) {
    const age = now() - entry.at;
    return age >= 0 && age < FRESH_MS;
  }

  /**
   * The body of a successful JSON answer, or undefined on any failure,
   * counted in `failedFetches`. The deadline covers the body too.
   * @param {string} url
   * @param {RequestCache} [cache]
   */
  async function fetchJson(url, cache) {
    const abort = new AbortController();
    const deadline = setTimeout(() => abort.abort(new Error(`no answer within ${FETCH_DEADLINE_MS} ms`)), FETCH_DEADLINE_MS);
    try {
      /** @type {RequestInit} */
      const init = { headers: { accept: 'application/json' }, signal: abort.signal };
      if (cache) init.cache = cache;
      const response = await fetch(url, init);
      const text = response.ok ? await boundedText(response) : undefined;
      if (text !== undefined) return JSON.parse(text);
    } catch {
      // Counted below like any other failure.
    } finally {
      clearTimeout(deadline);
    }
    failedFetches++;
    return undefined;
  }

  /**
   * The plan to use: the cached one while fresh (unless forced), else the
   * site's, else the cached one of any age. Null when there is none.
   * @param {boolean} force
   * @returns {Promise<Plan|null>}
   */
  async function loadPlan(force) {
    const entry = readEntry(PLAN_ENTRY);
    const cached = entry && isPlan(entry.plan) ? entry.plan : null;
    if (!force && cached && isFresh(entry)) return cached;
    // The site may change the plan at any moment; no HTTP cache may answer.
    const fetched = await fetchJson(`${origin}${PLAN_PATH}`, 'no-store');
    if (isPlan(fetched)) {
      writeEntry(PLAN_ENTRY, { at: now(), plan: fetched });
      return fetched;
    }
    if (fetched !== undefined) failedFetches++; // an answer, but no plan of this version
    return cached;
  }

  /**
   * The digest feed for a preferences record: none while the digest note is
   * off; else the cached one while fresh, the site's, or the cached one of
   * any age. Its content is not checked.
   * @param {{l: string, t: Record<string, number>}} prefs
   * @returns {Promise<unknown>}
   */
  async function loadDigest(prefs) {
    if (prefs.t.digest !== 0) return null;
    const key = DIGEST_ENTRY + prefs.l;
    const entry = readEntry(key);
    if (entry && isFresh(entry)) return entry.d ?? null;
    const fetched = await fetchJson(`${origin}/alerts/digest.${prefs.l}.json`);
    if (fetched !== undefined) {
      writeEntry(key, { at: now(), d: fetched });
      return fetched;
    }
    return entry?.d ?? null;
  }

  return {
    loadPlan,
    loadDigest,
    get failedFetches() {
      return failedFetches;
    },
  };
}
