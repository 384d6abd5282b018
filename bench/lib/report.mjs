// The memory benchmark's printed summary: medians over the rounds, ratios
// against the baselines, and whether each goal is met.

const MIB = 2 ** 20;
/** Seconds from a subject's "ready" to its first footprint. */
export const SETTLE_SECONDS = 5;

/**
 * Goals: the program's figure divided by a baseline's, at most `limit`. The
 * footprint's goal depends on the renderer: with the shared-memory one (no
 * compositing, no GL in the web processes) far more is within reach.
 */
export function goals({ sharedMemoryRenderer }) {
  return [
    sharedMemoryRenderer
      ? { figure: 'settled', against: 'chromium', limit: 0.6, what: 'footprint settled, shared-memory renderer' }
      : { figure: 'settled', against: 'chromium', limit: 0.78, what: 'footprint settled, DMA-BUF renderer' },
    { figure: 'startMs', against: 'bare', limit: 1.1, what: 'start to the companion page loaded' },
    { figure: 'idleCpu', against: 'bare', limit: 1.1, what: 'idle CPU' },
  ];
}

/** Growth allowed over the soak, as a share of the first samples' footprint (allocator and GC noise). */
export const SOAK_GROWTH_LIMIT = 0.02;

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const FORMAT = {
  footprint: (v) => `${(v / MIB).toFixed(1)} MiB`,
  settled: (v) => `${(v / MIB).toFixed(1)} MiB`,
  pss: (v) => `${(v / MIB).toFixed(1)} MiB`,
  startMs: (v) => `${v.toFixed(0)} ms`,
  idleCpu: (v) => `${(v * 100).toFixed(2)} %`,
};

const LABELS = { footprint: 'footprint', settled: 'settled', pss: 'PSS', startMs: 'start', idleCpu: 'idle CPU' };

/**
 * @param {Record<string, Array<{footprint: number, settled: number, pss: number, startMs: number, idleCpu: number}>>} results
 * @param {{idleSeconds: number, load: number[], sharedMemoryRenderer: boolean}} context
 */
export function formatReport(results, { idleSeconds, load, sharedMemoryRenderer = false }) {
  const names = Object.keys(results).filter((name) => results[name].length > 0);
  const medians = Object.fromEntries(
    names.map((name) => [name, Object.fromEntries(Object.keys(FORMAT).map((f) => [f, median(results[name].map((s) => s[f]))]))]),
  );
  const lines = [
    '',
    `medians of ${Math.max(...names.map((n) => results[n].length))} rounds (footprint ${SETTLE_SECONDS} s after ready, ` +
      `settled after the idle time; idle CPU over ${idleSeconds} s, share of one core):`,
  ];
  lines.push(`  ${''.padEnd(10)}${Object.values(LABELS).map((l) => l.padStart(14)).join('')}`);
  for (const name of names) {
    lines.push(`  ${name.padEnd(10)}${Object.keys(FORMAT).map((f) => FORMAT[f](medians[name][f]).padStart(14)).join('')}`);
  }
  if (medians.program) {
    lines.push('', 'ratios (program / baseline):');
    for (const against of names.filter((n) => n !== 'program')) {
      const ratios = Object.keys(FORMAT).map((f) => `${LABELS[f]} ${(medians.program[f] / medians[against][f]).toFixed(2)}×`);
      lines.push(`  vs ${against.padEnd(9)} ${ratios.join(', ')}`);
    }
    lines.push('', 'goals:');
    for (const goal of goals({ sharedMemoryRenderer })) {
      if (!medians[goal.against]) continue;
      const ratio = medians.program[goal.figure] / medians[goal.against][goal.figure];
      const verdict = ratio <= goal.limit ? 'met' : 'NOT met';
      lines.push(`  ${goal.what}: ${ratio.toFixed(2)}× ${goal.against} (goal at most ${goal.limit}×): ${verdict}`);
    }
  }
  lines.push('', `load average at the end: ${load.map((l) => l.toFixed(2)).join(' ')}`);
  return lines.join('\n');
}

/**
 * Growth between the first and the last three samples of the soak (medians),
 * and the goal of none beyond noise.
 * @param {Array<{t: number, footprint: number, pss: number}>} samples
 */
export function formatSoak(samples, minutes) {
  if (samples.length < 6) return 'soak: too few samples';
  const first = median(samples.slice(0, 3).map((s) => s.footprint));
  const last = median(samples.slice(-3).map((s) => s.footprint));
  const firstPss = median(samples.slice(0, 3).map((s) => s.pss));
  const lastPss = median(samples.slice(-3).map((s) => s.pss));
  const growth = (last - first) / first;
  return [
    '',
    `soak over ${minutes} min (${samples.length} samples, settings page recomputing every 15 s):`,
    `  footprint ${(first / MIB).toFixed(1)} MiB -> ${(last / MIB).toFixed(1)} MiB (${(growth * 100).toFixed(1)} %)`,
    `  PSS       ${(firstPss / MIB).toFixed(1)} MiB -> ${(lastPss / MIB).toFixed(1)} MiB`,
    `  goal: no growth (at most ${SOAK_GROWTH_LIMIT * 100} % noise): ${growth <= SOAK_GROWTH_LIMIT ? 'met' : 'NOT met'}`,
  ].join('\n');
}
