// How the windows are drawn:
// the translucent companion window blends its page with what lies below,
// at the chosen opacity, text included, with whichever renderer the
// program chose for this engine; the hidden settings page keeps running;
// and only the settings page's web process runs without JavaScriptCore's JIT.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Child, runChecked } from './lib/processes.mjs';
import { startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 90_000 };
const HERE = path.dirname(fileURLToPath(import.meta.url));
const GREEN = [0, 255, 0];

let session;
let below;
before(async () => {
  // No window manager: windows stay where they are put, newest on top.
  session = await startSession({ name: 'rendering', compositor: true });
  below = new Child('/usr/bin/python3', [path.join(HERE, 'colour-window.py'), '00ff00'], {
    env: session.env,
    logFile: session.log('colour-window.log'),
  });
  await below.waitForOutput(/^ready$/m, 15_000);
});
after(async () => {
  await below?.stop();
  await session?.close();
});

/** The web processes the program started, by process id. */
function webProcesses(app) {
  return fs
    .readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .filter((pid) => {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
        const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0];
        return parent === app.child.pid && command.endsWith('/WebKitWebProcess');
      } catch {
        return false; // gone meanwhile
      }
    })
    .map(Number);
}

/** The environment a process started with. */
function startEnvironment(pid) {
  const entries = fs.readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').filter(Boolean);
  return new Map(entries.map((entry) => [entry.slice(0, entry.indexOf('=')), entry.slice(entry.indexOf('=') + 1)]));
}

/** The web processes that run without JIT and those that run with it. */
function byJit(app) {
  const processes = webProcesses(app);
  const without = processes.filter((pid) => startEnvironment(pid).get('JSC_useJIT') === 'false');
  return { without, with: processes.filter((pid) => !without.includes(pid)), all: processes };
}

/** [r, g, b] of every pixel of `rect` in a PNG, row by row. */
async function pixels(file, { x, y, width, height }) {
  const text = await runChecked('convert', [file, '-crop', `${width}x${height}+${x}+${y}`, '-depth', '8', 'txt:-']);
  return text
    .split('\n')
    .map((line) => /^\d+,\d+: \((\d+),(\d+),(\d+)/.exec(line))
    .filter(Boolean)
    .map((m) => [Number(m[1]), Number(m[2]), Number(m[3])]);
}

/** `top` at `alpha` over `bottom`, as a compositor blends them. */
const over = (top, alpha, bottom) => top.map((c, i) => c * alpha + bottom[i] * (1 - alpha));
const distance = (a, b) => Math.max(...a.map((c, i) => Math.abs(c - b[i])));

/**
 * Checks the companion window's last drawn frame against its page at opacity
 * 0.5 over the green window below: the card blended, the margin see-through,
 * the heading's text blended with no pixel of it opaque.
 */
async function assertDrawnAtHalf(app, shotName) {
  const layout = await app.eval(
    'companion',
    `const card = document.querySelector('.card').getBoundingClientRect();
const heading = document.getElementById('heading').getBoundingClientRect();
return { card: { x: card.left, y: card.top }, heading: { x: heading.left, y: heading.top, width: heading.width, height: heading.height } };`,
  );
  // The card, rgba(24, 30, 48, 0.78), at half opacity over the green. A busy
  // machine may show the frame before the opacity for a while: look again.
  const card = over([24, 30, 48], 0.78 * 0.5, GREEN);
  const cardAt = { x: Math.round(layout.card.x) + 6, y: Math.round(layout.card.y) + 8, width: 1, height: 1 };
  let shot;
  let inCard;
  await waitFor(
    async () => {
      shot = await app.screenshot(shotName, 'companion');
      [inCard] = await pixels(shot, cardAt);
      return distance(inCard, card) <= 12;
    },
    { timeout: 20_000, interval: 500, message: 'the card drawn at half opacity' },
  ).catch(() => {});
  assert.ok(distance(inCard, card) <= 12, `card pixel ${inCard} should be the blend ${card.map(Math.round)}`);

  // The page's margin is see-through: the window below shows unchanged.
  const [margin] = await pixels(shot, { x: 4, y: 4, width: 1, height: 1 });
  assert.ok(distance(margin, GREEN) <= 8, `margin pixel ${margin} should be the green below`);

  // The heading's text (#ffd76a) is blended too: no pixel of it is near its own colour.
  const { heading } = layout;
  const area = await pixels(shot, {
    x: Math.round(heading.x),
    y: Math.round(heading.y),
    width: Math.round(heading.width),
    height: Math.round(heading.height),
  });
  const opaqueText = over([255, 215, 106], 1, GREEN);
  const halfText = over([255, 215, 106], 0.5, GREEN);
  assert.ok(area.some((p) => distance(p, halfText) <= 24), 'the heading shows as blended text');
  assert.ok(!area.some((p) => distance(p, opaqueText) <= 24), 'no heading pixel is drawn opaque');
}

/** Waits until the companion page carries `opacity` ('' for none). */
async function waitForPageOpacity(app, opacity) {
  await waitFor(async () => (await app.eval('companion', 'return document.documentElement.style.opacity')) === opacity, {
    message: `opacity '${opacity}' on the page`,
  });
}

test('the companion window at opacity 0.5 blends its page, text included, with the window below', CASE, async (t) => {
  const app = await session.launch(t, { settings: { locale: 'en', opacity: 0.5 } });
  const url = `${session.site.origin}/en/companion/?app=desktop`;
  await app.waitForWindow('companion', (w) => w.visible && w.url === url);
  await app.waitForPage('companion', url);
  await waitForPageOpacity(app, '0.5');
  const renderer = byJit(app)
    .all.map((pid) => startEnvironment(pid).get('WEBKIT_DISABLE_DMABUF_RENDERER'))
    .some((value) => value === '1');
  t.diagnostic(`renderer chosen for this engine: ${renderer ? 'shared memory' : 'the default (DMA-BUF)'}`);
  await assertDrawnAtHalf(app, 'rendering-companion-opacity-half');
});

// A renderer that blends each update over the last one (as WebKit's
// shared-memory backing store does) would leave the opaque frame beneath.
test('a change of opacity redraws the window: nothing of the opaque frame stays beneath', CASE, async (t) => {
  const app = await session.launch(t, { settings: { locale: 'en' } });
  const url = `${session.site.origin}/en/companion/?app=desktop`;
  await app.waitForWindow('companion', (w) => w.visible && w.url === url);
  await app.waitForPage('companion', url);
  await waitForPageOpacity(app, '');
  await app.screenshot('rendering-companion-opaque', 'companion');
  await app.invoke('set_settings', { settings: { locale: 'en', opacity: 0.5 } });
  await waitForPageOpacity(app, '0.5');
  await assertDrawnAtHalf(app, 'rendering-companion-opacity-changed');
});

test('the hidden settings page keeps running: its timers fire', CASE, async (t) => {
  const app = await session.launch(t, { settings: { locale: 'en' } });
  await app.waitForPage('panel', 'quib://localhost/index.html');
  assert.equal((await app.window('panel')).visible, false);
  const ticks = await app.eval(
    'panel',
    `let ticks = 0;
const timer = setInterval(() => ticks++, 100);
await new Promise((done) => setTimeout(done, 3000));
clearInterval(timer);
return ticks;`,
  );
  assert.ok(ticks >= 2, `a 100 ms interval ticked ${ticks} times in 3 s while hidden`);
});

test("only the settings page's web process starts without JIT, also when it starts again", CASE, async (t) => {
  const app = await session.launch(t, { settings: { locale: 'en' } });
  const url = `${session.site.origin}/en/companion/?app=desktop`;
  await app.waitForPage('companion', url);
  await app.waitForPage('panel', 'quib://localhost/index.html');
  const first = byJit(app);
  assert.equal(first.all.length, 2, `web processes: ${first.all}`);
  assert.equal(first.without.length, 1, 'one web process without JIT');
  for (const pid of first.with) assert.equal(startEnvironment(pid).has('JSC_useJIT'), false);

  // The page whose process that is starts again when the process ends.
  const mark = 'window.beforeEnd = true; return true;';
  await app.eval('panel', mark);
  await app.eval('companion', mark);
  process.kill(first.without[0], 'SIGKILL');
  await waitFor(async () => (await app.eval('panel', 'return window.beforeEnd === true').catch(() => true)) === false, {
    timeout: 20_000,
    message: 'the settings page to load again',
  });
  assert.equal(await app.eval('companion', 'return window.beforeEnd === true'), true, 'the companion page went on');

  await waitFor(() => byJit(app).all.length === 2, { message: 'a new web process for the settings page' });
  const again = byJit(app);
  assert.deepEqual(again.with, first.with, 'the companion keeps its web process, with JIT');
  assert.equal(again.without.length, 1, 'the settings page again without JIT');
  assert.notEqual(again.without[0], first.without[0]);
});

test("a JIT setting of the user's own reaches both web processes as it is", CASE, async (t) => {
  const app = await session.launch(t, { settings: { locale: 'en' }, env: { JSC_useJIT: 'true' } });
  await app.waitForPage('companion', `${session.site.origin}/en/companion/?app=desktop`);
  await app.waitForPage('panel', 'quib://localhost/index.html');
  const processes = webProcesses(app);
  assert.equal(processes.length, 2, `web processes: ${processes}`);
  for (const pid of processes) assert.equal(startEnvironment(pid).get('JSC_useJIT'), 'true');
});
