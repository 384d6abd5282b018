// What the engine takes from the browser: fetch, Web Storage, the clock and
// timers, the page's visibility, the preferred languages and the computer's
// zone offset.

/**
 * @param {Window & typeof globalThis} window
 * @param {{invoke: (cmd: string, args?: object) => Promise<any>,
 *   listen: (event: string, handler: (payload: any) => void) => unknown}} bridge
 * @param {string} origin the site origin
 * @returns {import('./engine.js').EngineDeps}
 */
export function browserDeps(window, bridge, origin) {
  const { document, navigator } = window;
  return {
    invoke: bridge.invoke,
    listen: bridge.listen,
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
    origin,
    log: window.console,
  };
}
