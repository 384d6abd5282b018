// The opacity slider in the browser tests: a quick burst of movements, and
// what the settings writes it causes must look like.
import assert from 'node:assert/strict';

/**
 * Moves the opacity slider from 95 down to 50 inside the page, 20 ms apart;
 * resolves the times of the movements.
 */
export function slideDown(page) {
  return page.evaluate(async () => {
    const slider = document.getElementById('ctl-opacity');
    const times = [];
    for (let v = 95; v >= 50; v -= 5) {
      slider.value = String(v);
      // Taken before the page handles the movement, which starts the wait.
      times.push(performance.now());
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return times;
  });
}

/**
 * Asserts that settings writes were debounced: each comes at least 120 ms
 * after the movement before it, the last carries the last value, and when no
 * pause between movements came near the delay there was exactly one. (A test
 * machine under heavy load can stretch a 20 ms pause past 120 ms.)
 * @param {number[]} moves movement times
 * @param {{t: number, opacity: number}[]} writes write times and values
 */
export function assertDebounced(moves, writes) {
  assert.ok(writes.length >= 1);
  for (const write of writes) {
    const before = moves.filter((t) => t < write.t).at(-1);
    assert.ok(write.t - before >= 119, `a write ${write.t - before} ms after a movement`);
  }
  assert.equal(writes.at(-1).opacity, 0.5);
  const longestPause = Math.max(...moves.slice(1).map((t, i) => t - moves[i]));
  if (longestPause < 100) assert.equal(writes.length, 1, 'one write for one burst of movements');
}
