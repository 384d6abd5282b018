// The settings page drawn over a stand-in engine that the browser tests steer
// through `window.engine`: its state is plain fields, and every operation the
// page calls is recorded in `engine.calls` with the time it ran.
import { SERVER_OF_LOCALE, WRITE_DELAY_MS } from '../../panel/src/engine.js';
import { createPage } from '../../panel/src/page.js';
import { defaultPrefs, sanitizePrefs } from '../../panel/src/planner.js';

const engine = {
  view: null,
  plan: null,
  planStatus: 'loading',
  upcoming: [],
  savesFailing: false,
  browserLocale: 'en',
  origin: 'https://site.test',
  calls: [],
  /** cmd -> {value} or {error} or {hold: true} (settled later through `settle`) */
  answers: {},
  held: {},
  pendingWrite: null,

  record(op, args) {
    this.calls.push({ op, args: JSON.parse(JSON.stringify(args ?? null)), t: performance.now() });
  },

  async changeSettings(patch, { debounce = false, render = true } = {}) {
    this.record('changeSettings', { patch, debounce, render });
    if (!this.view) return;
    Object.assign(this.view.settings, patch);
    clearTimeout(this.pendingWrite);
    this.pendingWrite = null;
    const write = () => {
      this.record('set_settings', this.view.settings);
      if (render) page.drawPage();
      if ('notify' in patch || 'alertPrefs' in patch || 'locale' in patch) this.recompute(false);
    };
    if (debounce) this.pendingWrite = setTimeout(write, WRITE_DELAY_MS);
    else write();
  },

  savePrefs(prefs) {
    const { r, l, t, q, h, z } = prefs;
    return this.changeSettings({ alertPrefs: { v: 1, r, l, t, q, h, m: false, s: false, z } });
  },

  effectivePrefs(settings) {
    const locale = settings.locale ?? this.browserLocale;
    const server = SERVER_OF_LOCALE[locale];
    const zone = -new Date().getTimezoneOffset();
    const defaults = { ...defaultPrefs(server, locale, zone), q: null };
    return { ...sanitizePrefs(settings.alertPrefs ?? undefined, defaults), r: server, l: locale, z: zone, m: false };
  },

  recompute(force = false) {
    this.record('recompute', { force });
  },

  invoke(cmd, args = {}) {
    this.record('invoke', { cmd, args });
    const answer = this.answers[cmd] ?? { value: null };
    if (answer.hold) return new Promise((resolve, reject) => { this.held[cmd] = { resolve, reject }; });
    return answer.error !== undefined ? Promise.reject(answer.error) : Promise.resolve(answer.value);
  },

  /** Settles a held command: `{value}` resolves, `{error}` rejects. */
  settle(cmd, outcome) {
    const held = this.held[cmd];
    delete this.held[cmd];
    if (outcome.error !== undefined) held.reject(outcome.error);
    else held.resolve(outcome.value);
  },
};

const page = createPage(engine, document);
window.engine = engine;
window.page = page;
