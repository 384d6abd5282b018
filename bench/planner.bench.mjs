// The planner's share of one recomputation of the settings panel, on the realistic plan: for each
// server, the wanted alerts of the next 6 hours, the texts of every one, and the slot notes of the
// window. Baseline: JSON.parse of the same plan text, measured in the same run.
//
//   node bench/planner.bench.mjs [samples]
import { readFileSync } from 'node:fs';
import {
  HOUR, MINUTE, defaultPrefs, noteFor, slotNotes, slotsBetween, wantedBetween,
} from '../panel/src/planner.js';
import { medians, us } from './measure.mjs';

const SAMPLES = Number(process.argv[2] ?? 2000);
const WARMUP = 300;

const fixture = (name) => readFileSync(new URL(`../panel/fixtures/${name}`, import.meta.url), 'utf8');
const planText = fixture('plan.json');
const plan = JSON.parse(planText);
const USERS = [['tw', 'zh-TW'], ['jp', 'ja'], ['kr', 'ko']].map(([server, lang]) => ({
  prefs: defaultPrefs(server, lang, 540),
  digest: JSON.parse(fixture(`digest.${lang}.json`)),
}));
// A moment with slot notes ahead: 15 December 2026, 09:00 UTC (18:00 in UTC+9; the slot is at 20:00).
const NOW = Date.parse('2026-12-15T09:00:00Z');

/** One recomputation's planner work for every server; returns the number of notes. */
function recompute() {
  let notes = 0;
  const from = NOW - 5 * MINUTE;
  const to = NOW + 6 * HOUR;
  for (const { prefs, digest } of USERS) {
    for (const alert of wantedBetween(plan, prefs, from, to)) {
      noteFor(plan, alert, prefs.l);
      notes++;
    }
    for (const slot of slotsBetween(prefs, from, to)) notes += slotNotes(plan, prefs, slot, digest).length;
  }
  return notes;
}

function parse() {
  return JSON.parse(planText).v;
}

const [parseMedian, plannerMedian] = await medians([parse, recompute], { samples: SAMPLES, warmup: WARMUP });
console.log(`plan text: ${planText.length} characters; notes per recomputation: ${recompute()} (3 servers)`);
console.log(`samples: ${SAMPLES} (after ${WARMUP} warm-up rounds)`);
console.log(`JSON.parse of the plan (baseline): median ${us(parseMedian)}`);
console.log(`planner, one recomputation:        median ${us(plannerMedian)}`);
console.log(`ratio planner / parse: ${(plannerMedian / parseMedian).toFixed(2)}x (goal: below 1x)`);
