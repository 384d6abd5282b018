#!/usr/bin/env node
// Writes the demo site's alert files into a folder, with the plan changed so
// that every game server has a short update announced at each of the next
// few minutes: a reminder shows within a minute of choosing a language.
//
//   node scripts/lib/soon-plan.mjs DIR [MINUTES]   (MINUTES: how many, default 10)
//
// Serve it with `node scripts/demo-site.mjs … --fixtures DIR`
// (scripts/run.sh does with QUIB_DEMO_SOON=1).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const FIXTURES = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'panel', 'fixtures');
const MINUTE = 60_000;

const [dir, count = '10'] = process.argv.slice(2);
if (!dir || !/^[1-9][0-9]?$/.test(count)) {
  console.error('usage: soon-plan.mjs DIR [MINUTES]');
  process.exit(2);
}

fs.mkdirSync(dir, { recursive: true });
for (const name of fs.readdirSync(FIXTURES)) {
  if (name.endsWith('.json')) fs.copyFileSync(path.join(FIXTURES, name), path.join(dir, name));
}
const plan = JSON.parse(fs.readFileSync(path.join(FIXTURES, 'plan.json'), 'utf8'));
// Whole minutes from the next one on: update notes are announced at the
// moment itself under the default choices.
const first = Math.ceil(Date.now() / MINUTE) * MINUTE + MINUTE;
for (const [server, entry] of Object.entries(plan.servers)) {
  for (let i = 0; i < Number(count); i++) {
    entry.once.push({ t: 'update', at: first + i * MINUTE, id: `soon-${server}-${i}`, what: `Demo ${i + 1}`, en: `Demo ${i + 1}` });
  }
}
fs.writeFileSync(path.join(dir, 'plan.json'), `${JSON.stringify(plan, null, 2)}\n`);
console.log(`${dir}/plan.json: an update on every server each minute from ${new Date(first).toISOString()}`);
