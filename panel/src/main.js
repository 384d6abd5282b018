// Entry of the settings page: wires the engine to the browser and the host
// bridge, then lets the page draw from it.
/* global QUIB_SITE_ORIGIN */
import { invoke, listen } from './bridge.js';
import { createEngine } from './engine.js';
import { createPage } from './page.js';

const engine = createEngine({
  invoke,
  listen,
  fetch: (url, init) => window.fetch(url, init),
  // Looked up on every call: reading `localStorage` itself throws where storage is disabled.
  storage: {
    getItem: (key) => window.localStorage.getItem(key),
    setItem: (key, value) => window.localStorage.setItem(key, value),
  },
  now: () => Date.now(),
  setTimeout: (fn, ms) => window.setTimeout(fn, ms),
  clearTimeout: (id) => window.clearTimeout(/** @type {number} */ (id)),
  setInterval: (fn, ms) => window.setInterval(fn, ms),
  isVisible: () => document.visibilityState === 'visible',
  onVisibilityChange: (handler) => document.addEventListener('visibilitychange', handler),
  languages: navigator.languages ?? [],
  language: navigator.language,
  zoneOffset: () => -new Date().getTimezoneOffset(),
  origin: QUIB_SITE_ORIGIN,
  log: console,
});

const page = createPage(engine, document);
engine.setDrawing(page);
await engine.start();
