// What the program costs beside the two baselines a user could run instead,
// measured in one run on one private desktop (Xvfb, openbox, a session bus,
// the demo site), interleaved round by round:
//
//   program   build/quib-companion with a stored locale: the companion page
//             loaded, the settings page loaded, the settings window shown
//             once from the tray and closed again
//   bare      build/bench/bare_webviews: two web views with every engine
//             setting at its default, showing the same two pages (the
//             settings page without a host behind it), the second window
//             shown once and closed again
//   chromium  Debian's `chromium --app` showing the companion page
//
// For each: footprint (distinct physical pages of the whole process tree,
// from /proc/<pid>/pagemap), PSS (smaps_rollup), start to the companion
// page's load-event end, and idle CPU over a minute; then the ratios and the
// goals. `--soak` instead watches the program alone for ten idle minutes
// while its settings page recomputes its notes.
//
//   node bench/memory.bench.mjs [--rounds 3] [--idle 60] [--only program,bare,chromium]
//   node bench/memory.bench.mjs --soak [--minutes 10]
//
// Runs as root (frame numbers in pagemap are hidden otherwise). Environment:
// QUIB_BIN, QUIB_SITE_PORT as for the end-to-end tests; BARE_BIN (default
// bare_webviews beside QUIB_BIN in bench/); CHROMIUM (default /usr/bin/chromium).

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

if (typeof WebSocket === 'undefined') {
  // Node 20 has its WebSocket client behind a flag; the DevTools calls need it.
  const again = spawnSync(process.execPath, ['--experimental-websocket', ...process.argv.slice(1)], {
    stdio: 'inherit',
  });
  process.exit(again.status ?? 1);
}

const { CERT_DIR, QUIB_BIN, SETTINGS_PAGE_URL, startSession, waitFor } = await import('../tests/e2e/harness.mjs');
const { Child } = await import('../tests/e2e/lib/processes.mjs');
const { breakdown, cpuSecondsBetween, cpuTimes, footprint, framesVisible, processTree, pss } = await import('./lib/footprint.mjs');
const { chromiumLoadEnd, startChromiumApp } = await import('./lib/chromium-app.mjs');
const { SETTLE_SECONDS, formatReport, formatSoak } = await import('./lib/report.mjs');

const { values: options } = parseArgs({
  options: {
    rounds: { type: 'string', default: '3' },
    idle: { type: 'string', default: '60' },
    only: { type: 'string', default: 'program,bare,chromium' },
    soak: { type: 'boolean', default: false },
    minutes: { type: 'string', default: '10' },
    breakdown: { type: 'boolean', default: false },
  },
});

const BARE_BIN = path.resolve(process.env.BARE_BIN ?? path.join(path.dirname(QUIB_BIN), 'bench', 'bare_webviews'));
const PANEL_FILE = path.join(path.dirname(QUIB_BIN), 'panel', 'index.html');
const SETTLE_MS = SETTLE_SECONDS * 1000; // after the settings window is closed, before measuring
const SHOWN_MS = 3_000; // how long the settings window stays up
const LOCALE = 'en';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

if (!framesVisible()) {
  console.error('memory bench: page frame numbers are hidden; run as root');
  process.exit(2);
}

const session = await startSession({ name: 'memory-bench', windowManager: true, watcher: true });
const companionUrl = `${session.site.origin}/${LOCALE}/companion/?app=desktop`;

/** A fresh home folder for one run of a baseline. */
function freshHome(name) {
  const home = fs.mkdtempSync(path.join(session.dir, `${name}-`));
  const env = {
    ...session.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_RUNTIME_DIR: path.join(home, 'runtime'),
  };
  fs.mkdirSync(env.XDG_RUNTIME_DIR, { recursive: true, mode: 0o700 });
  return { home, env };
}

/** X ids of visible windows titled exactly `title`. */
async function visibleWindows(title) {
  const out = await session.xdotool('search', '--onlyvisible', '--name', `^${title}$`).catch(() => '');
  return out.split('\n').filter(Boolean);
}

/** Closes a visible window by title as the user does (Alt+F4) and waits until it is gone from the screen. */
async function closeByTitle(title) {
  const [id] = await waitFor(async () => (await visibleWindows(title)).length > 0 && visibleWindows(title), {
    message: `a visible window "${title}"`,
  });
  await session.xdotool('windowactivate', '--sync', id);
  await session.key('alt+F4');
  await waitFor(async () => (await visibleWindows(title)).length === 0, { message: `"${title}" to close` });
}

// Each starter resolves {pid, startMs, stop} once its pages are loaded and
// the settings window (where there is one) has been shown and closed.
const SUBJECTS = {
  async program() {
    const app = await session.launch(null, { settings: { locale: LOCALE } });
    await app.waitForPage('companion', companionUrl, { timeout: 60_000 });
    await app.waitForPage('panel', SETTINGS_PAGE_URL, { timeout: 60_000 });
    const loadEnd = await app.eval('companion', 'return performance.timing.loadEventEnd');
    await app.trayChoose('Settings…');
    await app.waitForWindow('panel', (w) => w.visible);
    await sleep(SHOWN_MS);
    await app.closeWindow('panel');
    return { pid: app.child.pid, startMs: loadEnd - app.startedAt, stop: () => app.close(), app };
  },

  async bare() {
    const { env } = freshHome('bare');
    const startedAt = Date.now();
    const child = new Child(BARE_BIN, [companionUrl, `file://${PANEL_FILE}`, path.join(CERT_DIR, 'cert.pem')], {
      env,
      group: true,
      logFile: session.log('bare.log'),
    });
    await child.waitForOutput(/^loaded companion \d+$/m, 60_000);
    await child.waitForOutput(/^loaded settings \d+$/m, 60_000);
    const loadEnd = Number(child.output.match(/^loaded companion (\d+)$/m)[1]);
    process.kill(child.pid, 'SIGUSR1');
    await waitFor(async () => (await visibleWindows('bare settings')).length > 0, { message: 'the bare settings window' });
    await sleep(SHOWN_MS);
    await closeByTitle('bare settings');
    return { pid: child.pid, startMs: loadEnd - startedAt, stop: () => stopGroup(child) };
  },

  async chromium() {
    const { home, env } = freshHome('chromium');
    const profileDir = path.join(home, 'profile');
    const startedAt = Date.now();
    const child = startChromiumApp(companionUrl, { profileDir, env, logFile: session.log('chromium.log') });
    const loadEnd = await chromiumLoadEnd(profileDir, companionUrl);
    return { pid: child.pid, startMs: loadEnd - startedAt, stop: () => stopGroup(child) };
  },
};

async function stopGroup(child) {
  await child.stop();
  try {
    process.kill(-child.pid, 'SIGKILL');
  } catch {
    // The group is already empty.
  }
}

/** Memory of the settled subject, then its CPU time over `idleSeconds`. */
async function measure(run, idleSeconds) {
  await sleep(SETTLE_MS);
  const tree = processTree(run.pid);
  const sample = { footprint: footprint(tree), pss: pss(tree), processes: tree.length, startMs: run.startMs };
  if (options.breakdown) printBreakdown(tree);
  const before = cpuTimes(processTree(run.pid));
  const from = Date.now();
  await sleep(idleSeconds * 1000);
  const after = cpuTimes(processTree(run.pid));
  const seconds = (Date.now() - from) / 1000;
  sample.idleCpu = cpuSecondsBetween(before, after) / seconds;
  if (options.breakdown) printIdleCpu(tree, before, after, seconds);
  // Past the engine's memory-pressure checks (every 30 s where they are set).
  const settledTree = processTree(run.pid);
  sample.settled = footprint(settledTree);
  sample.sharedMemoryRenderer = settledTree.some(usesSharedMemoryRenderer);
  return sample;
}

/** Whether a process started with the engine's shared-memory renderer chosen. */
function usesSharedMemoryRenderer(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes('WEBKIT_DISABLE_DMABUF_RENDERER=1');
  } catch {
    return false;
  }
}

/** Each process's own pages and the pages they share, for finding where memory goes. */
function printBreakdown(tree) {
  const mib = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;
  const { processes, shared } = breakdown(tree);
  for (const { pid, name, own } of processes) console.log(`    ${String(pid).padStart(7)} ${name.padEnd(16)} own ${mib(own)}`);
  console.log(`    shared between them ${mib(shared)}`);
}

/** Each process's share of one core over the idle time. */
function printIdleCpu(tree, before, after, seconds) {
  for (const pid of tree) {
    const mine = (times) => new Map([...times].filter(([key]) => key === String(pid) || key.startsWith(`${pid}/`)));
    const share = cpuSecondsBetween(mine(before), mine(after)) / seconds;
    console.log(`    ${String(pid).padStart(7)} idle CPU ${(share * 100).toFixed(2)} %`);
  }
}

/** Tells the settings page to recompute its notes, as the host's timer does. */
function recompute(app) {
  return app.eval(
    'panel',
    `document.dispatchEvent(new CustomEvent('quib:event',
      { detail: JSON.stringify({ event: 'companion://recompute', payload: null }) }));`,
  );
}

async function soak(minutes) {
  const run = await SUBJECTS.program();
  const samples = [];
  const started = Date.now();
  let nextRecompute = 0;
  try {
    await sleep(SETTLE_MS);
    while (Date.now() - started < minutes * 60_000) {
      if (Date.now() >= nextRecompute) {
        await recompute(run.app);
        nextRecompute = Date.now() + 15_000;
      }
      const tree = processTree(run.pid);
      samples.push({ t: (Date.now() - started) / 1000, footprint: footprint(tree), pss: pss(tree) });
      console.log(`  ${samples.at(-1).t.toFixed(0).padStart(4)} s  footprint ${(samples.at(-1).footprint / 2 ** 20).toFixed(1)} MiB`);
      await sleep(30_000);
    }
  } finally {
    await run.stop();
  }
  console.log(formatSoak(samples, minutes));
}

async function rounds(count, idleSeconds, names) {
  const results = Object.fromEntries(names.map((name) => [name, []]));
  for (let round = 0; round < count; round++) {
    // A different subject goes first each round, so none always runs on a cold cache.
    const order = names.map((_, i) => names[(i + round) % names.length]);
    for (const name of order) {
      const run = await SUBJECTS[name]();
      try {
        const sample = await measure(run, idleSeconds);
        results[name].push(sample);
        console.log(
          `round ${round + 1} ${name.padEnd(8)} footprint ${(sample.footprint / 2 ** 20).toFixed(1)} MiB, ` +
            `settled ${(sample.settled / 2 ** 20).toFixed(1)} MiB, ` +
            `PSS ${(sample.pss / 2 ** 20).toFixed(1)} MiB, start ${sample.startMs} ms, ` +
            `idle CPU ${(sample.idleCpu * 100).toFixed(2)} %, ${sample.processes} processes`,
        );
      } finally {
        await run.stop();
      }
    }
  }
  const sharedMemoryRenderer = (results.program ?? []).some((sample) => sample.sharedMemoryRenderer);
  console.log(formatReport(results, { idleSeconds, load: os.loadavg(), sharedMemoryRenderer }));
}

try {
  console.log(`load average at start: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  if (options.soak) await soak(Number(options.minutes));
  else await rounds(Number(options.rounds), Number(options.idle), options.only.split(','));
} finally {
  await session.close();
}
