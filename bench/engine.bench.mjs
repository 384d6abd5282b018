// One full recomputation of the settings page's engine on the realistic plan: the cached plan and
// digest read from storage, the wanted alerts of the next 6 hours and their texts, the slot notes,
// quiet hours, the sort and the hand-over to a host that answers at once. Baseline: JSON.parse of
// the same plan text, measured in the same run.
//
//   node bench/engine.bench.mjs [samples]
import { readFileSync } from 'node:fs';
import { createEngine } from '../panel/src/engine.js';
import { medians, us } from './measure.mjs';

const SAMPLES = Number(process.argv[2] ?? 2000);
const WARMUP = 300;

const fixture = (name) => readFileSync(new URL(`../panel/fixtures/${name}`, import.meta.url), 'utf8');
const planText = fixture('plan.json');
// A moment with slot notes ahead: 15 December 2026, 09:00 UTC (18:00 in UTC+9; the slot is at 20:00).
const NOW = Date.parse('2026-12-15T09:00:00Z');

// The cache is fresh, so no fetch happens; storage hands out texts as Web Storage does.
const storage = new Map([
  ['companion.plan', `{"at":${NOW},"plan":${planText}}`],
  ['companion.digest.ja', `{"at":${NOW},"d":${fixture('digest.ja.json')}}`],
]);
let notesSent = 0;
const view = {
  settings: { locale: 'ja', alwaysOnTop: true, opacity: 1, clickThrough: false, notify: true,
    alertPrefs: { v: 1, r: 'jp', l: 'ja', t: {}, q: [0, 8], h: 20, m: false, s: false, z: 540 } },
  clickThrough: false, version: '0.1.0', platform: 'linux', shortcuts: [], update: null,
};
const engine = createEngine({
  invoke: async (cmd, args) => {
    if (cmd === 'get_settings') return view;
    if (cmd === 'schedule_notes') notesSent = args.notes.length;
    return null;
  },
  listen: () => {},
  fetch: () => Promise.reject(new Error('no network in the benchmark')),
  storage: { getItem: (key) => storage.get(key) ?? null, setItem: (key, value) => storage.set(key, value) },
  now: () => NOW,
  setTimeout: () => 0,
  clearTimeout: () => {},
  setInterval: () => 0,
  isVisible: () => true,
  onVisibilityChange: () => {},
  languages: ['ja'],
  zoneOffset: () => 540,
  origin: 'https://bench.invalid',
  log: console,
});
await engine.start();

function parse() {
  return JSON.parse(planText).v;
}

const [parseMedian, engineMedian] = await medians([parse, () => engine.recompute()], { samples: SAMPLES, warmup: WARMUP });
console.log(`plan text: ${planText.length} characters; notes per recomputation: ${notesSent} (server jp, locale ja)`);
console.log(`samples: ${SAMPLES} (after ${WARMUP} warm-up rounds)`);
console.log(`JSON.parse of the plan (baseline): median ${us(parseMedian)}`);
console.log(`engine, one full recomputation:    median ${us(engineMedian)}`);
console.log(`ratio engine / parse: ${(engineMedian / parseMedian).toFixed(2)}x (goal: below 2x)`);
