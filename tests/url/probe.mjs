// Runs url_probe and node's URL over the same inputs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const probePath = resolve(repoRoot, process.env.URL_PROBE ?? 'build/tests/url_probe');

/** @param {string} input @returns {string | null} node's href, or null when it throws */
export function nodeHref(input) {
  try {
    return new URL(input).href;
  } catch {
    return null;
  }
}

/**
 * Reads all inputs in one run of the probe (one JSON string per line in, one
 * JSON object per line out).
 * @param {string[]} inputs
 * @returns {(string | null)[]} the href for each input, or null on failure
 */
export function probeHrefs(inputs) {
  assert.ok(existsSync(probePath), `url_probe not found at ${probePath}: build it or set URL_PROBE`);
  const run = spawnSync(probePath, {
    input: inputs.map((input) => JSON.stringify(input)).join('\n') + '\n',
    maxBuffer: 1 << 30,
    encoding: 'utf8',
  });
  assert.equal(run.status, 0, `url_probe failed: ${run.stderr}`);
  const lines = run.stdout.split('\n');
  lines.pop();
  assert.equal(lines.length, inputs.length, 'url_probe prints one line per input');
  return lines.map((line, i) => {
    const result = JSON.parse(line);
    assert.equal(result.input, inputs[i], `url_probe echoes input ${i}`);
    return result.failure ? null : result.href;
  });
}

/**
 * @param {string[]} inputs
 * @returns {{input: string, node: string | null, ours: string | null}[]} the inputs read differently
 */
export function disagreements(inputs) {
  const ours = probeHrefs(inputs);
  return inputs
    .map((input, i) => ({ input, node: nodeHref(input), ours: ours[i] }))
    .filter((row) => row.node !== row.ours);
}
