// The input sets the differential test runs: hand-picked, generated, long.
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { characterSweepInputs, generateInputs, longInputs } from './generate.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// Changing either changes the generated inputs, and so the allowlist entries
// that come from them.
export const GENERATED_SEED = 20240613;
export const GENERATED_COUNT = 8000;

/** @returns {string[]} the inputs of corpus.json, without repeats */
export function handPickedInputs() {
  const corpus = JSON.parse(readFileSync(resolve(here, 'corpus.json'), 'utf8'));
  return [...new Set(corpus.groups.flatMap((/** @type {{inputs: string[]}} */ g) => g.inputs))];
}

/** @returns {string[]} */
export function generatedInputs() {
  return generateInputs({ seed: GENERATED_SEED, count: GENERATED_COUNT, bases: handPickedInputs() });
}

export { characterSweepInputs, longInputs };
