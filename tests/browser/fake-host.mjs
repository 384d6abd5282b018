// The host's glue as the browser tests stand it in: it answers the page's
// "quib:invoke" events with "quib:reply" events, as the program's glue does,
// keeps the settings the page writes and records every command it gets in
// `window.__calls` ({cmd, args, t}, t from performance.now()).

/**
 * A settings view as the host answers it: a first run (no locale) on Linux,
 * with `settings` and the other fields given changed.
 * @param {{settings?: object} & Record<string, unknown>} [changes]
 */
export function settingsView({ settings = {}, ...fields } = {}) {
  return {
    settings: { locale: null, alwaysOnTop: true, opacity: 1, clickThrough: false, notify: true, alertPrefs: null,
      ...settings },
    clickThrough: false,
    version: '0.1.0',
    platform: 'linux',
    shortcuts: [{ id: 'toggle', keys: 'Ctrl+Shift+M', ok: true }, { id: 'clickThrough', keys: 'Ctrl+Shift+L', ok: true }],
    update: null,
    ...fields,
  };
}

/**
 * Runs inside the page, before its scripts: `page.addInitScript(fakeHost,
 * settingsView(...))`. get_settings and set_settings answer the view (after
 * set_settings, with the settings written), schedule_notes the number of
 * notes, every other command null. Replies come on a later task, as the
 * program's do. Self-contained: the browser gets its source text.
 * @param {ReturnType<typeof settingsView>} initialView
 */
export function fakeHost(initialView) {
  let view = initialView;
  window.__calls = [];
  document.addEventListener('quib:invoke', (event) => {
    const { id, cmd, args } = JSON.parse(event.detail);
    window.__calls.push({ cmd, args, t: performance.now() });
    if (cmd === 'set_settings') view = { ...view, settings: args.settings };
    let value = null;
    if (cmd === 'get_settings' || cmd === 'set_settings') value = view;
    if (cmd === 'schedule_notes') value = args.notes.length;
    const reply = JSON.stringify({ id, ok: true, value });
    setTimeout(() => document.dispatchEvent(new CustomEvent('quib:reply', { detail: reply })));
  });
}
