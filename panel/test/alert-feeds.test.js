// Loading the alert plan and the digest: the 30-minute cache in Web Storage,
// the requests, and what a failure of the site or of the storage leaves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createAlertFeeds, FETCH_DEADLINE_MS, FRESH_MS, MAX_FEED_BYTES } from '../src/alert-feeds.js';
import { fakeFetch, fakeStorage, fakeTime, settle } from './engine-fakes.js';

const ORIGIN = 'https://site.test';
const PLAN_URL = `${ORIGIN}/alerts/plan.json`;
const NOW = Date.UTC(2026, 11, 15, 9, 0);
const CACHED = { v: 1, servers: {}, copy: {}, from: 'cache' };
const SITE = { v: 1, servers: {}, copy: {}, from: 'site' };

const planEntry = (age, plan = CACHED) => JSON.stringify({ at: NOW - age, plan });

function feedsWith({ entries = {}, routes = {}, failRead = false, failWrite = false } = {}) {
  const storage = fakeStorage(entries);
  storage.failRead = failRead;
  storage.failWrite = failWrite;
  const web = fakeFetch(routes);
  const clock = fakeTime(NOW);
  const feeds = createAlertFeeds({
    fetch: web.fetch, storage, now: clock.now, setTimeout: clock.setTimeout, clearTimeout: clock.clearTimeout, origin: ORIGIN,
  });
  return { feeds, storage, web, clock };
}

/** A request's options apart from its abort signal, which every request has. */
function initOf(init) {
  const { signal, ...rest } = init;
  assert.ok(signal instanceof AbortSignal);
  return rest;
}

const planCases = [
  { name: 'a fresh cached plan, without network', entry: planEntry(FRESH_MS - 1), site: SITE, want: 'cache', fetched: false },
  { name: 'a fresh cached plan, forced', entry: planEntry(0), site: SITE, force: true, want: 'site', stored: true },
  { name: 'a plan exactly 30 minutes old', entry: planEntry(FRESH_MS), site: SITE, want: 'site', stored: true },
  { name: 'a cached plan stamped in the future', entry: planEntry(-60_000), site: SITE, want: 'site', stored: true },
  { name: 'no cache', site: SITE, want: 'site', stored: true },
  { name: 'a fresh cached plan of version 2', entry: planEntry(0, { ...CACHED, v: 2 }), site: SITE, want: 'site', stored: true },
  { name: 'a cache entry that does not parse', entry: '{"at":', site: SITE, want: 'site', stored: true },
  { name: 'a network failure, a 3-day-old cache', entry: planEntry(3 * 86_400_000), site: new TypeError('Load failed'), want: 'cache' },
  { name: 'a network failure, no cache', site: new TypeError('Load failed'), want: null },
  { name: 'status 500, an old cache', entry: planEntry(FRESH_MS * 4), site: { status: 500, body: SITE }, want: 'cache' },
  { name: 'status 404, no cache', site: { status: 404, body: 'not found' }, want: null },
  { name: 'version 2 from the site, an old cache', entry: planEntry(FRESH_MS), site: { ...SITE, v: 2 }, want: 'cache' },
  { name: 'version 2 from the site, no cache', site: { ...SITE, v: 2 }, want: null },
  { name: '"1" as version from the site', site: { ...SITE, v: '1' }, want: null },
  { name: 'a body that is not JSON, an old cache', entry: planEntry(FRESH_MS), site: { status: 200, body: '<html>' }, want: 'cache' },
  { name: 'a JSON null body', site: { status: 200, body: 'null' }, want: null },
  { name: 'a version-2 cache when the site fails', entry: planEntry(FRESH_MS, { ...CACHED, v: 2 }), site: new TypeError('x'), want: null },
  { name: 'a storage that throws on reading', entry: planEntry(0), failRead: true, site: SITE, want: 'site' },
  { name: 'a storage that throws on writing', failWrite: true, site: SITE, want: 'site' },
];

for (const c of planCases) {
  test(`plan: ${c.name}`, async () => {
    const entries = c.entry === undefined ? {} : { 'companion.plan': c.entry };
    const { feeds, storage, web } = feedsWith({
      entries,
      routes: { [PLAN_URL]: c.site instanceof Error || 'status' in c.site ? c.site : { body: c.site } },
      failRead: c.failRead,
      failWrite: c.failWrite,
    });
    const plan = await feeds.loadPlan(c.force ?? false);
    assert.equal(plan?.from ?? null, c.want);
    assert.equal(web.requests.length, c.fetched === false ? 0 : 1);
    for (const { url, init } of web.requests) {
      assert.equal(url, PLAN_URL);
      assert.deepEqual(initOf(init), { headers: { accept: 'application/json' }, cache: 'no-store' });
    }
    storage.failRead = false;
    const entry = storage.entry('companion.plan');
    if (c.stored) assert.deepEqual(entry, { at: NOW, plan: SITE });
    else if (c.entry === undefined) assert.equal(entry, undefined);
  });
}

const DIGEST_URL = `${ORIGIN}/alerts/digest.ja.json`;
const digestEntry = (age, d = { lang: 'ja', items: [], from: 'cache' }) => JSON.stringify({ at: NOW - age, d });
const prefsWith = (digest) => ({ l: 'ja', t: { digest } });

const digestCases = [
  { name: 'the digest note is off', lead: -1, entry: digestEntry(0), site: { body: { from: 'site' } }, want: null, fetched: false },
  { name: 'a fresh cached digest', entry: digestEntry(FRESH_MS - 1), site: { body: { from: 'site' } }, want: 'cache', fetched: false },
  { name: 'a stale cached digest', entry: digestEntry(FRESH_MS), site: { body: { from: 'site' } }, want: 'site', stored: true },
  { name: 'no cache', site: { body: { from: 'site' } }, want: 'site', stored: true },
  { name: 'a network failure, a day-old cache', entry: digestEntry(86_400_000), site: new TypeError('x'), want: 'cache' },
  { name: 'status 503, an old cache', entry: digestEntry(FRESH_MS), site: { status: 503, body: {} }, want: 'cache' },
  { name: 'a network failure, no cache', site: new TypeError('x'), want: null },
  { name: 'a body that is not JSON, no cache', site: { body: 'oops' }, want: null },
];

for (const c of digestCases) {
  test(`digest: ${c.name}`, async () => {
    const entries = c.entry === undefined ? {} : { 'companion.digest.ja': c.entry };
    const { feeds, storage, web } = feedsWith({ entries, routes: { [DIGEST_URL]: c.site } });
    const digest = await feeds.loadDigest(prefsWith(c.lead ?? 0));
    assert.equal(digest?.from ?? null, c.want);
    assert.equal(web.requests.length, c.fetched === false ? 0 : 1);
    for (const { url, init } of web.requests) {
      assert.equal(url, DIGEST_URL);
      // Ordinary HTTP caching: no cache mode is set.
      assert.deepEqual(initOf(init), { headers: { accept: 'application/json' } });
    }
    if (c.stored) assert.deepEqual(storage.entry('companion.digest.ja'), { at: NOW, d: { from: 'site' } });
  });
}

test('digest: the body is taken unchecked', async () => {
  const { feeds } = feedsWith({ routes: { [DIGEST_URL]: { body: [1, 2] } } });
  assert.deepEqual(await feeds.loadDigest(prefsWith(0)), [1, 2]);
});

test('a request that never answers is given up at its deadline, and the cache is used', async () => {
  const entries = { 'companion.plan': planEntry(FRESH_MS) };
  const { feeds, web, clock } = feedsWith({ entries, routes: { [PLAN_URL]: () => new Promise(() => {}) } });
  let plan;
  const loading = feeds.loadPlan(false).then((p) => { plan = p; });
  await clock.advance(FETCH_DEADLINE_MS - 1);
  assert.equal(plan, undefined);
  assert.equal(web.requests[0].init.signal.aborted, false);
  await clock.advance(1);
  await loading;
  assert.equal(plan.from, 'cache');
  assert.equal(web.requests[0].init.signal.aborted, true);
  assert.equal(feeds.failedFetches, 1);
  assert.equal(clock.pending, 0, 'no timer is left behind');
});

test('an answer in time leaves no deadline timer behind', async () => {
  const { feeds, clock } = feedsWith({ routes: { [PLAN_URL]: { body: SITE } } });
  assert.equal((await feeds.loadPlan(false)).from, 'site');
  assert.equal(clock.pending, 0);
  assert.equal(feeds.failedFetches, 0);
});

/** A body that never ends, in 64 KB pieces; `sent` counts the bytes handed out. */
function endlessBody() {
  const piece = new TextEncoder().encode(' '.repeat(65_536));
  const counter = { sent: 0 };
  const stream = new ReadableStream({
    pull(controller) {
      counter.sent += piece.byteLength;
      controller.enqueue(piece);
    },
  });
  return { response: new Response(stream, { status: 200 }), counter };
}

const tooBig = [
  ['a body one byte over the limit', () => ({ body: JSON.stringify('x'.repeat(MAX_FEED_BYTES - 1)) })],
  ['a declared length over the limit', () => new Response('{"v":1}', { headers: { 'content-length': String(MAX_FEED_BYTES + 1) } })],
];
for (const [name, answer] of tooBig) {
  test(`plan: ${name} is a failed load`, async () => {
    const { feeds } = feedsWith({ entries: { 'companion.plan': planEntry(FRESH_MS) }, routes: { [PLAN_URL]: answer() } });
    assert.equal((await feeds.loadPlan(false)).from, 'cache');
    assert.equal(feeds.failedFetches, 1);
  });
}

test('plan: an endless body is cut off just past the limit', async () => {
  const { response, counter } = endlessBody();
  const { feeds } = feedsWith({ routes: { [PLAN_URL]: response } });
  assert.equal(await feeds.loadPlan(false), null);
  assert.ok(counter.sent <= MAX_FEED_BYTES + 3 * 65_536, `read ${counter.sent} bytes`);
  assert.equal(feeds.failedFetches, 1);
});

test('plan: a streamed body within the limit is read whole', async () => {
  const text = JSON.stringify({ ...SITE, pad: 'é'.repeat(100_000) });
  const { feeds } = feedsWith({ routes: { [PLAN_URL]: new Response(text) } });
  assert.equal((await feeds.loadPlan(false)).pad.length, 100_000);
});

test('failed loads are counted: a network error, a bad status, another version, a body that is not JSON', async () => {
  const answers = [new TypeError('x'), { status: 500, body: SITE }, { body: { ...SITE, v: 2 } }, { body: '<html>' }, { body: SITE }];
  const { feeds, web } = feedsWith();
  for (const [i, answer] of answers.entries()) {
    web.routes[PLAN_URL] = answer;
    web.routes[DIGEST_URL] = answer;
    await feeds.loadPlan(true);
    await settle();
    assert.equal(feeds.failedFetches, Math.min(i + 1, 4), `after answer ${i}`);
  }
  web.routes[DIGEST_URL] = new TypeError('x');
  await feeds.loadDigest(prefsWith(0));
  assert.equal(feeds.failedFetches, 5);
});
