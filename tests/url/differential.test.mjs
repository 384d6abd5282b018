// Differential test of the URL reader against node's built-in URL parser.
//
// Runs url_probe (env URL_PROBE, default build/tests/url_probe) over the
// hand-picked inputs of corpus.json, seeded mutations of them, a sweep of
// characters through every part of a URL and very long inputs, and requires
// the href, or the failure, that `new URL(input)` gives without a base. Where node itself departs from the URL Standard the reader
// follows the standard; those inputs are listed in allowlist.json with both
// results and the reason. An entry whose results change fails the test, so
// the list stays exact. list-disagreements.mjs prints new candidates.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { generateInputs } from './generate.mjs';
import { GENERATED_COUNT, characterSweepInputs, generatedInputs, handPickedInputs, longInputs } from './inputs.mjs';
import { disagreements } from './probe.mjs';

const here = dirname(fileURLToPath(import.meta.url));

/** @typedef {{input: string, node: string | null, ours: string | null, reason: string}} Entry */

function loadAllowlist() {
  const file = JSON.parse(readFileSync(resolve(here, 'allowlist.json'), 'utf8'));
  /** @type {Map<string, Entry>} */
  const entries = new Map(file.entries.map((/** @type {Entry} */ e) => [e.input, e]));
  for (const entry of entries.values()) {
    assert.ok(entry.reason in file.reasons, `unknown reason ${entry.reason} for ${JSON.stringify(entry.input)}`);
  }
  return entries;
}

/** @param {string | null} text */
const shorten = (text) =>
  text !== null && text.length > 120 ? `${text.slice(0, 120)}... (${text.length} chars)` : text;

/**
 * @param {import('node:test').TestContext} t
 * @param {string[]} inputs
 */
function assertAgreement(t, inputs) {
  const allowlist = loadAllowlist();
  const found = disagreements(inputs);
  const unexplained = found.filter((row) => {
    const entry = allowlist.get(row.input);
    return !entry || entry.node !== row.node || entry.ours !== row.ours;
  });
  const disagreeing = new Set(found.map((row) => row.input));
  const stale = inputs.filter((input) => allowlist.has(input) && !disagreeing.has(input));
  const agreed = inputs.length - found.length;
  t.diagnostic(
    `${agreed}/${inputs.length} agree with node (${((100 * agreed) / inputs.length).toFixed(2)}%); ` +
      `${found.length - unexplained.length} allowlisted`,
  );
  const report = unexplained
    .slice(0, 40)
    .map((row) => `${JSON.stringify(shorten(row.input))}\n  node: ${shorten(row.node)}\n  ours: ${shorten(row.ours)}`);
  assert.deepEqual(report, [], 'inputs read differently from node');
  assert.deepEqual(stale, [], 'allowlisted inputs that now agree with node');
}

test('hand-picked inputs read as node reads them', (t) => {
  assertAgreement(t, handPickedInputs());
});

test('generated mutations read as node reads them', (t) => {
  const inputs = generatedInputs();
  assert.equal(inputs.length, GENERATED_COUNT);
  assertAgreement(t, inputs);
});

test('every character in every part of a URL reads as node reads it', (t) => {
  assertAgreement(t, characterSweepInputs());
});

test('long inputs read as node reads them', (t) => {
  assertAgreement(t, longInputs());
});

test('generator gives the same inputs for the same seed', () => {
  const bases = ['https://a.example/b?c#d', 'file:///C:/x'];
  assert.deepEqual(generateInputs({ seed: 7, count: 50, bases }), generateInputs({ seed: 7, count: 50, bases }));
});
