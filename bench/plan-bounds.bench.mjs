// What a plan can cost the settings page at most: the planner's work for one recomputation (the
// wanted alerts of the next 6 hours and their texts, and the slot notes, one server) on the
// realistic plan, on the densest plan the planner still accepts (every rule of the server at its
// limit, and a deadline listing 100 000 items that end for the ending note), and on the
// hostile plan that once froze the page (a swap every 1e-6 minutes and a million one-off events in
// the window; both rules are now refused). Baseline: the realistic plan, measured in the same run.
//
//   node bench/plan-bounds.bench.mjs [samples]
import { readFileSync } from 'node:fs';
import {
  HOUR, MINUTE, defaultPrefs, noteFor, slotNotes, slotsBetween, wantedBetween,
} from '../panel/src/planner.js';
import { medians, us } from './measure.mjs';

const SAMPLES = Number(process.argv[2] ?? 30);
const WARMUP = 5;

const NOW = Date.parse('2026-12-15T09:00:00Z');
const FROM = NOW - 5 * MINUTE;
const TO = NOW + 6 * HOUR;
// Events are read up to a day past the window, for the longest lead.
const REACH_TO = TO + 24 * HOUR;
// The daily slot at 12:00 UTC lies in the window.
const prefs = { ...defaultPrefs('kr', 'en', 540), h: 21 };

const realistic = JSON.parse(readFileSync(new URL('../panel/fixtures/plan.json', import.meta.url), 'utf8'));

/** The realistic plan with its "kr" server replaced. */
function withServer(record) {
  return { ...realistic, servers: { ...realistic.servers, kr: { ...realistic.servers.kr, ...record } } };
}

/** Instants every `step` ms over the window the events are read from. */
const every = (step, count) => Array.from({ length: count }, (_, i) => FROM + i * step);
const minutes = Math.floor((REACH_TO - FROM) / MINUTE);

const densest = withServer({
  boss: { hours: Array.from({ length: 24 }, (_, h) => h), liveMin: 30 },
  ward: true,
  swap: { periodMin: 1, anchor: FROM },
  abyss: { kind: 'estimate', periodMin: 1, windowMin: 1, windows: every(MINUTE, minutes) },
  once: [
    ...every(MINUTE, minutes).map((at, id) => ({ t: 'update', at, id, what: `item ${id}` })),
    { t: 'deadline', at: TO, id: 'all', list: Array.from({ length: 100_000 }, (_, i) => `i${i}`) },
  ],
});
const hostile = withServer({
  swap: { periodMin: 1e-6, anchor: FROM },
  once: every(1, 1_000_000).map((at, id) => ({ t: 'update', at, id, what: 'x' })),
});

/** The planner's work of one recomputation for one server; returns the number of notes. */
const recompute = (plan) => () => {
  let notes = 0;
  for (const alert of wantedBetween(plan, prefs, FROM, TO)) {
    noteFor(plan, alert, prefs.l);
    notes++;
  }
  for (const slot of slotsBetween(prefs, FROM, TO)) notes += slotNotes(plan, prefs, slot, null).length;
  return notes;
};

const plans = [['realistic plan (baseline)', realistic], ['densest plan accepted', densest], ['hostile plan', hostile]];
const times = await medians(plans.map(([, plan]) => recompute(plan)), { samples: SAMPLES, warmup: WARMUP });
console.log(`samples: ${SAMPLES} (after ${WARMUP} warm-up rounds); server kr, locale en, the next 6 hours`);
for (const [k, [name, plan]] of plans.entries()) {
  const size = JSON.stringify(plan).length;
  console.log(`${name.padEnd(26)} ${String(recompute(plan)()).padStart(5)} notes, ${String(size).padStart(8)} characters: median ${us(times[k])}, ${(times[k] / times[0]).toFixed(1)}x`);
}
