// Stand-ins for everything the engine is handed: a clock with timers that
// run only when the test moves time, the host bridge, fetch and Web Storage.

/** Lets every promise chain that is ready run to its end. */
export async function settle() {
  for (let i = 0; i < 3; i++) await new Promise((resolve) => setImmediate(resolve));
}

/**
 * A clock and timers; `advance` moves time and runs what falls due, in order.
 * @param {number} start
 */
export function fakeTime(start) {
  let now = start;
  let nextId = 1;
  /** @type {Map<number, {at: number, fn: () => void, every: number}>} */
  const timers = new Map();
  const add = (fn, ms, every) => {
    const id = nextId++;
    timers.set(id, { at: now + ms, fn, every });
    return id;
  };
  return {
    now: () => now,
    setTimeout: (fn, ms) => add(fn, ms, 0),
    setInterval: (fn, ms) => add(fn, ms, ms),
    clearTimeout: (id) => timers.delete(id),
    /** Moves the clock without running timers (the computer's clock was changed). */
    set(t) {
      now = t;
    },
    async advance(ms) {
      const end = now + ms;
      for (;;) {
        let due = null;
        for (const [id, timer] of timers) {
          if (timer.at <= end && (due === null || timer.at < due[1].at)) due = [id, timer];
        }
        if (due === null) break;
        const [id, timer] = due;
        now = timer.at;
        if (timer.every > 0) timer.at += timer.every;
        else timers.delete(id);
        timer.fn();
        await settle();
      }
      now = end;
      await settle();
    },
    get pending() {
      return timers.size;
    },
  };
}

/** A settings view as the host sends it. */
export function settingsView(settings = {}) {
  return {
    settings: {
      locale: 'en', alwaysOnTop: true, opacity: 1.0, clickThrough: false, notify: true, alertPrefs: null,
      ...settings,
    },
    clickThrough: false,
    version: '0.1.0',
    platform: 'linux',
    shortcuts: [{ id: 'toggle', keys: 'Ctrl+Shift+M', ok: true }, { id: 'clickThrough', keys: 'Ctrl+Shift+L', ok: true }],
    update: null,
  };
}

/**
 * The host side of the bridge. Commands answer like the program does unless
 * `answers[cmd]` says otherwise (a function of the arguments; it may throw or
 * return a promise the test resolves). Every call and listen goes to `trace`.
 * @param {object} view
 * @param {Record<string, (args: any) => any>} [answers]
 * @param {string[]} [trace]
 */
export function fakeHost(view, answers = {}, trace = []) {
  const calls = [];
  const listeners = new Map();
  let stored = structuredClone(view);
  return {
    calls,
    trace,
    /** The arguments of every call of `cmd`. */
    argsOf: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    async invoke(cmd, args = {}) {
      calls.push({ cmd, args: structuredClone(args) });
      trace.push(`invoke ${cmd}`);
      if (answers[cmd]) return answers[cmd](args);
      switch (cmd) {
        case 'get_settings':
          return structuredClone(stored);
        case 'set_settings':
          stored = { ...stored, settings: structuredClone(args.settings) };
          return structuredClone(stored);
        case 'schedule_notes':
          return args.notes.length;
        default:
          return null;
      }
    },
    listen(event, handler) {
      trace.push(`listen ${event}`);
      listeners.set(event, handler);
    },
    emit(event, payload) {
      listeners.get(event)?.(payload);
    },
  };
}

/**
 * A promise that rejects as a fetch does when its signal aborts.
 * @param {Promise<unknown>} promise
 * @param {AbortSignal|undefined} signal
 */
function abortable(promise, signal) {
  if (!signal) return promise;
  return Promise.race([promise, new Promise((_, reject) => {
    if (signal.aborted) reject(signal.reason);
    signal.addEventListener('abort', () => reject(signal.reason), { once: true });
  })]);
}

/**
 * fetch for a table of URLs: a body (object: JSON; text: as it is) with a
 * status, an Error to fail with, a Response to give as it is, or a function
 * returning a promise of any of these. Like fetch, it gives up when the
 * request's signal aborts.
 * @param {Record<string, unknown>} routes
 */
export function fakeFetch(routes = {}) {
  const requests = [];
  async function fetch(url, init = {}) {
    requests.push({ url, init });
    let answer = routes[url] ?? { status: 404, body: 'not found' };
    if (typeof answer === 'function') answer = await abortable(answer(), init.signal);
    if (answer instanceof Error) throw answer;
    if (answer instanceof Response) return answer;
    const { status = 200, body } = /** @type {{status?: number, body: unknown}} */ (answer);
    const text = typeof body === 'string' ? body : JSON.stringify(body);
    return { ok: status >= 200 && status < 300, status, text: async () => text };
  }
  return { fetch, requests, routes };
}

/**
 * Web Storage over a Map; `failRead` / `failWrite` make it throw as a
 * disabled or full storage does.
 * @param {Record<string, string>} [entries]
 */
export function fakeStorage(entries = {}) {
  const map = new Map(Object.entries(entries));
  return {
    map,
    failRead: false,
    failWrite: false,
    getItem(key) {
      if (this.failRead) throw new Error('SecurityError: storage is disabled');
      return map.has(key) ? map.get(key) : null;
    },
    setItem(key, value) {
      if (this.failWrite) throw new Error('QuotaExceededError');
      map.set(key, String(value));
    },
    entry(key) {
      return map.has(key) ? JSON.parse(map.get(key)) : undefined;
    },
  };
}

/** A console that keeps what it is told. */
export function fakeLog() {
  const errors = [];
  return { errors, error: (...args) => errors.push(args.map(String).join(' ')) };
}
