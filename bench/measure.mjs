// Shared timing for the page benchmarks: warm-up rounds, then samples taken
// interleaved so that every measured function sees the same machine load.
import { performance } from 'node:perf_hooks';

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/** Milliseconds of one call; a returned promise is awaited inside the measurement. */
async function time(fn) {
  const start = performance.now();
  const result = fn();
  if (result instanceof Promise) await result;
  return performance.now() - start;
}

/**
 * The median time of each function, in milliseconds.
 * @param {Array<() => unknown>} fns
 * @param {{samples: number, warmup: number}} rounds
 * @returns {Promise<number[]>}
 */
export async function medians(fns, { samples, warmup }) {
  for (let i = 0; i < warmup; i++) for (const fn of fns) await fn();
  const times = fns.map(() => []);
  for (let i = 0; i < samples; i++) {
    for (const [k, fn] of fns.entries()) times[k].push(await time(fn));
  }
  return times.map(median);
}

/** Milliseconds as microseconds with one decimal. */
export const us = (ms) => `${(ms * 1000).toFixed(1)} µs`;
