// Prints, as allowlist entries, every input of the differential test that the
// URL reader and node read differently and that allowlist.json does not yet
// hold. Review each one: only a departure of node from the URL Standard
// belongs in the allowlist, with its reason key filled in.
//
// Usage: node tests/url/list-disagreements.mjs   (URL_PROBE as for the test)
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { characterSweepInputs, generatedInputs, handPickedInputs, longInputs } from './inputs.mjs';
import { disagreements } from './probe.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const known = new Set(
  JSON.parse(readFileSync(resolve(here, 'allowlist.json'), 'utf8')).entries.map((/** @type {{input: string}} */ e) => e.input),
);
const inputs = [...handPickedInputs(), ...generatedInputs(), ...characterSweepInputs(), ...longInputs()];
for (const row of disagreements(inputs)) {
  if (!known.has(row.input)) console.log(`${JSON.stringify({ ...row, reason: '' })},`);
}
