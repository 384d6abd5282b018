// End-to-end harness for node:test.
//
// Per test file, `startSession()` brings up a private desktop: Xvfb, a
// session bus, optionally openbox and xcompmgr, the fake notification server
// (and the fake tray watcher), and the demo site on the port the program was
// built for. Per test case, `session.launch(t, ...)` starts the program with a
// fresh home and configuration folder and a control connection to it; it is
// ended when the case ends, whether it passed or not.
//
// Environment: QUIB_BIN (default build/quib-companion), QUIB_CERT_DIR
// (default: demo-cert beside QUIB_BIN), QUIB_SITE_PORT (default 8743),
// QUIB_E2E_KEEP=1 keeps the temporary folders.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { ControlClient, ControlError, invokeScript } from './lib/control-client.mjs';
import { DemoSite, logOffset, readJsonLines } from './lib/demo-site-client.mjs';
import {
  kwinScreenshot,
  screenshot,
  startKwinWayland,
  startCompositor,
  startSessionBus,
  startWindowManager,
  startXvfb,
  waitForCompositing,
  xdotool,
} from './lib/desktop.mjs';
import { Child, runChecked, waitFor, withTimeout } from './lib/processes.mjs';
import { installUrlHandler, openedUrls } from './lib/url-handler.mjs';

export { waitFor, ControlError };

const HERE = path.dirname(fileURLToPath(import.meta.url));
export const REPO = path.resolve(HERE, '..', '..');
export const QUIB_BIN = path.resolve(process.env.QUIB_BIN ?? path.join(REPO, 'build', 'quib-companion'));
export const CERT_DIR = path.resolve(process.env.QUIB_CERT_DIR ?? path.join(path.dirname(QUIB_BIN), 'demo-cert'));
export const SITE_PORT = Number(process.env.QUIB_SITE_PORT ?? 8743);
export const OUTPUT_DIR = path.join(REPO, 'test-output', 'e2e');
/** The program's application identifier: its configuration folder's name. */
export const APP_ID = 'app.quib.companion';
/** Where the settings window shows the program's own page. */
export const SETTINGS_PAGE_URL = 'quib://localhost/index.html';

const KEEP = process.env.QUIB_E2E_KEEP === '1';

// Prints "owned" when an XEmbed system tray holds the screen's selection.
const SYSTEM_TRAY_PROBE = `from Xlib import X, display
d = display.Display()
owner = d.get_selection_owner(d.intern_atom('_NET_SYSTEM_TRAY_S0'))
print('owned' if owner != X.NONE else 'none')`;
const LOG_DIR = path.join(OUTPUT_DIR, 'logs');

function safeName(text) {
  return text.replace(/[^A-Za-z0-9._-]+/g, '-').replace(/^-|-$/g, '').slice(0, 80);
}

/** Environment variables a developer may set to debug the program; passed through. */
function passedThrough() {
  return Object.fromEntries(
    Object.entries(process.env).filter(([name]) => /^(WEBKIT_|G_DEBUG$|G_MESSAGES_DEBUG$|GTK_DEBUG$)/.test(name)),
  );
}

/**
 * Starts the private desktop of one test file.
 * @param {{name?: string, windowManager?: boolean | string, compositor?: boolean,
 *          notifications?: boolean, watcher?: boolean, systemTray?: boolean,
 *          portal?: {shortcuts?: boolean, triggers?: Record<string, string>},
 *          fixtures?: string}} [options]
 *   windowManager: openbox (minimize, keep-above, Alt+F4 to close), or the
 *     name of another one: "xfwm4", "kwin_x11" or "mutter" (these composite
 *     the screen themselves; the session waits until they do)
 *   wayland: "kwin_wayland": instead of Xvfb, a headless KWin Wayland
 *     session whose XWayland display the program and the tools use
 *     (WAYLAND_DISPLAY set, GDK_BACKEND not: the program picks the display)
 *   portal: the fake desktop portal, with the GlobalShortcuts interface
 *     unless `shortcuts` is false; `triggers` binds ids to other keys
 *   compositor: xcompmgr (translucency shows in screenshots)
 *   notifications: the fake notification server (default on)
 *   watcher: the fake StatusNotifierWatcher, so the tray registers over D-Bus
 *   systemTray: an XEmbed system tray (trayer)
 *   fixtures: folder the site serves "/alerts/*.json" from (default panel/fixtures)
 */
export async function startSession(options = {}) {
  const session = new Session(options);
  try {
    await session.start();
  } catch (error) {
    await session.close();
    throw error;
  }
  return session;
}

export class Session {
  constructor(options) {
    this.options = { notifications: true, ...options };
    this.name = safeName(options.name ?? path.basename(process.argv[1] ?? 'e2e', '.mjs'));
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quib-e2e-'));
    this.logDir = path.join(LOG_DIR, this.name);
    fs.rmSync(this.logDir, { recursive: true, force: true });
    fs.mkdirSync(this.logDir, { recursive: true });
    this.children = [];
    this.apps = new Set();
    this.caseCount = 0;
  }

  log(name) {
    return path.join(this.logDir, name);
  }

  async start() {
    if (!fs.existsSync(QUIB_BIN)) throw new Error(`no program at ${QUIB_BIN} (set QUIB_BIN)`);
    if (!fs.existsSync(path.join(CERT_DIR, 'cert.pem'))) {
      throw new Error(`no certificate in ${CERT_DIR} (run scripts/make-cert.sh ${CERT_DIR})`);
    }
    if (this.options.wayland) {
      const bus = await startSessionBus(this.dir, this.log('dbus.log'));
      this.children.push(bus.child);
      const base = { PATH: process.env.PATH, LANG: 'C.UTF-8', HOME: this.dir, DBUS_SESSION_BUS_ADDRESS: bus.address };
      const kwin = await startKwinWayland(this.dir, base, this.log('kwin_wayland.log'));
      this.children.push(kwin.child);
      this.kwinWayland = true;
      this.display = kwin.display;
      this.env = {
        ...base,
        DISPLAY: kwin.display,
        WAYLAND_DISPLAY: kwin.waylandDisplay,
        XDG_SESSION_TYPE: 'wayland',
        NO_AT_BRIDGE: '1',
        GSETTINGS_BACKEND: 'memory',
      };
    } else {
      const xvfb = await startXvfb(this.log('xvfb.log'));
      this.children.push(xvfb.child);
      const bus = await startSessionBus(this.dir, this.log('dbus.log'));
      this.children.push(bus.child);
      this.display = xvfb.display;
      this.env = {
        PATH: process.env.PATH,
        LANG: 'C.UTF-8',
        HOME: this.dir,
        DISPLAY: this.display,
        DBUS_SESSION_BUS_ADDRESS: bus.address,
        NO_AT_BRIDGE: '1',
        GDK_BACKEND: 'x11',
        GSETTINGS_BACKEND: 'memory',
      };
    }

    // The first key from xdotool's virtual keyboard switches the display's
    // keyboard over to it, and every GTK client then re-reads its keymap and
    // re-grabs its global shortcuts; a shortcut pressed in that gap is lost.
    // One harmless press before any client starts takes that switch out.
    await xdotool(this.env, ['key', 'shift']);

    if (this.options.windowManager) {
      const manager = this.options.windowManager === true ? 'openbox' : this.options.windowManager;
      this.children.push(await startWindowManager(this.env, this.log(`${manager}.log`), manager));
      if (manager !== 'openbox') await waitForCompositing(this.env);
    }
    if (this.options.compositor) {
      this.children.push(await startCompositor(this.env, this.log('xcompmgr.log')));
    }
    this.notificationLog = path.join(this.dir, 'notifications.jsonl');
    if (this.options.notifications) await this.startNotifications();
    this.watcherLog = path.join(this.dir, 'watcher.jsonl');
    if (this.options.watcher) await this.startWatcher();
    if (this.options.systemTray) await this.startSystemTray();
    this.portalLog = path.join(this.dir, 'portal.jsonl');
    if (this.options.portal) {
      const { shortcuts = true, triggers = {} } = this.options.portal;
      const args = [...(shortcuts ? [] : ['--no-shortcuts']), ...Object.entries(triggers).map(([id, keys]) => `${id}=${keys}`)];
      this.children.push(await this.startFake('fake-portal.py', this.portalLog, args));
    }
    await this.startSite();
  }

  /** Starts the demo site (again) on the port the program was built for. */
  async startSite() {
    this.site = await DemoSite.start({
      script: path.join(REPO, 'scripts', 'demo-site.mjs'),
      port: SITE_PORT,
      certDir: CERT_DIR,
      dir: this.dir,
      fixtures: this.options.fixtures,
    });
  }

  /** Ends the demo site: the companion page's host then refuses connections. */
  async stopSite() {
    await this.site?.stop();
  }

  async startFake(script, logFile, args = []) {
    // The system's python has python3-gi; a python on PATH may not.
    const child = new Child('/usr/bin/python3', [path.join(HERE, script), logFile, ...args].filter((a) => a !== undefined), {
      env: this.env,
      logFile: this.log(`${script}.log`),
    });
    await child.waitForOutput(/^ready$/m, 10_000);
    return child;
  }

  /**
   * Starts the fake StatusNotifierWatcher (again). `refusals`: how many
   * registrations it answers with an error first.
   */
  async startWatcher({ refusals = 0 } = {}) {
    if (this.watcher?.running) return;
    this.watcher = await this.startFake('fake-watcher.py', this.watcherLog, [String(refusals)]);
    this.children.push(this.watcher);
  }

  /** Ends the fake watcher: the bus then has no StatusNotifierWatcher. */
  async stopWatcher() {
    await this.watcher?.stop();
  }

  /** Starts an XEmbed system tray (trayer) at the bottom right of the screen. */
  async startSystemTray() {
    if (this.systemTray?.running) return;
    const child = new Child(
      'trayer',
      ['--edge', 'bottom', '--align', 'right', '--widthtype', 'pixel', '--width', '120', '--height', '32',
        '--transparent', 'false', '--SetDockType', 'true', '--SetPartialStrut', 'false'],
      { env: this.env, logFile: this.log('trayer.log') },
    );
    await waitFor(
      async () => {
        if (!child.running) throw new Error(`trayer ended: ${child.output}`);
        const out = await runChecked('/usr/bin/python3', ['-c', SYSTEM_TRAY_PROBE], { env: this.env });
        return out.trim() === 'owned';
      },
      { timeout: 10_000, message: 'trayer to own the system tray selection' },
    );
    this.systemTray = child;
    this.children.push(child);
  }

  async stopSystemTray() {
    await this.systemTray?.stop();
  }

  /**
   * A window that records its clicks, at screen rectangle `rect`: what lies
   * below the companion window. Resolves {clicks(), stop()}.
   */
  async startClickTarget({ x, y, width, height }) {
    const child = new Child(
      '/usr/bin/python3',
      [path.join(HERE, 'click-target.py'), String(x), String(y), String(width), String(height)],
      { env: this.env, logFile: this.log('click-target.log') },
    );
    this.children.push(child);
    await child.waitForOutput(/^ready$/m, 10_000);
    return {
      clicks: () =>
        child.output
          .split('\n')
          .filter((line) => line.startsWith('{'))
          .map((line) => JSON.parse(line)),
      stop: () => child.stop(),
    };
  }

  /** Another program holding global key grabs, e.g. "<Control><Shift>M". Resolves its child. */
  async holdKeys(...accelerators) {
    const child = new Child('/usr/bin/python3', [path.join(HERE, 'hold-keys.py'), ...accelerators], {
      env: this.env,
      logFile: this.log('hold-keys.log'),
    });
    this.children.push(child);
    await child.waitForOutput(/^ready$/m, 10_000);
    return child;
  }

  /**
   * Starts the fake notification server (again); its entries go to the same
   * log. `capabilities`: what it answers to GetCapabilities.
   */
  async startNotifications({ capabilities } = {}) {
    if (this.notificationServer?.running) return;
    this.notificationServer = await this.startFake('fake-notifications.py', this.notificationLog, capabilities);
    this.children.push(this.notificationServer);
  }

  /** Ends the fake notification server: the bus then has no notification service. */
  async stopNotifications() {
    await this.notificationServer?.stop();
  }

  /**
   * Starts the program for one test case and ends it when the case ends.
   * @param {import('node:test').TestContext | null} t
   * @param {LaunchOptions} [options]
   * @returns {Promise<App>}
   */
  async launch(t, options = {}) {
    const app = new App(this, { name: t?.name, ...options });
    this.apps.add(app);
    t?.after(() => app.close());
    await app.start();
    return app;
  }

  /** Notification server entries since `offset`: {app_name, summary, body, icon, actions, hints, id, t}. */
  notifications(offset = 0) {
    return readJsonLines(this.notificationLog, offset);
  }

  /** Calls made to the fake portal (session option `portal`): {call, session, shortcuts?, t}. */
  portalCalls() {
    return readJsonLines(this.portalLog);
  }

  /** Presses a shortcut bound through the fake portal, as the desktop reports a press. */
  portalPress(id) {
    return runChecked('gdbus', ['call', '--session', '--dest', 'org.freedesktop.portal.Desktop',
      '--object-path', '/org/freedesktop/portal/desktop', '--method', 'app.quib.e2e.FakePortal.Press', id], { env: this.env });
  }

  /** Tray item registrations seen by the fake watcher: {service, sender, t, refused?}. */
  trayRegistrations() {
    return readJsonLines(this.watcherLog);
  }

  xdotool(...args) {
    return xdotool(this.env, args);
  }

  /** Presses keys on the virtual keyboard, e.g. "ctrl+shift+m". */
  key(keys) {
    return this.xdotool('key', '--clearmodifiers', keys);
  }

  /** Clicks at screen coordinates. */
  async click(x, y, button = 1) {
    await this.xdotool('mousemove', '--sync', String(Math.round(x)), String(Math.round(y)));
    await this.xdotool('click', String(button));
  }

  /**
   * Saves test-output/e2e/<name>.png: the whole screen, or `rect` only.
   * @returns {Promise<string>} the file
   */
  screenshot(name, rect) {
    const file = path.join(OUTPUT_DIR, `${safeName(name)}.png`);
    // XWayland's root window shows nothing: the compositor draws the screen.
    if (this.kwinWayland) return kwinScreenshot(this.env, file, rect);
    return screenshot(this.env, file, rect);
  }

  async close() {
    for (const app of this.apps) await app.close();
    await this.site?.stop();
    for (const child of this.children.reverse()) await child.stop();
    this.children = [];
    if (!KEEP) fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

/**
 * @typedef {object} LaunchOptions
 * @property {object} [settings] written as settings.json before the start
 * @property {string | Buffer} [settingsText] written byte for byte instead
 * @property {App} [reuseHomeOf] start in the home folder of an earlier run
 * @property {Record<string, string>} [env] extra environment
 * @property {boolean} [waitReady] wait for the control socket and the
 *   settings window (default true)
 * @property {boolean} [urlHandler] make a recording script the default
 *   handler for https, http and mailto URLs (see `openedUrls()`)
 * @property {string} [bin] the program to start (default QUIB_BIN)
 * @property {boolean} [fileModesBind] run it bound by the file modes as any
 *   user is: as root, without the right to override them (CAP_DAC_OVERRIDE),
 *   so that a folder of mode 0555 is as read-only for it as for a user who
 *   does not own it
 */

export class App {
  constructor(session, options) {
    this.session = session;
    this.options = options;
    this.label = safeName(`${++session.caseCount}-${options.name ?? 'app'}`);
    this.bin = options.bin ?? QUIB_BIN;
    this.home = options.reuseHomeOf?.home ?? fs.mkdtempSync(path.join(session.dir, 'case-'));
    this.configHome = path.join(this.home, 'config');
    this.configDir = path.join(this.configHome, APP_ID);
    this.settingsFile = path.join(this.configDir, 'settings.json');
    this.controlPath = path.join(this.home, 'control.sock');
    this.env = {
      ...session.env,
      ...passedThrough(),
      HOME: this.home,
      XDG_CONFIG_HOME: this.configHome,
      XDG_DATA_HOME: path.join(this.home, 'data'),
      XDG_CACHE_HOME: path.join(this.home, 'cache'),
      XDG_RUNTIME_DIR: path.join(this.home, 'runtime'),
      QUIB_E2E_CONTROL: this.controlPath,
      ...options.env,
    };
    fs.mkdirSync(this.env.XDG_RUNTIME_DIR, { recursive: true, mode: 0o700 });
    if (options.urlHandler) {
      this.urlRecord = installUrlHandler({
        dataHome: this.env.XDG_DATA_HOME,
        configHome: this.env.XDG_CONFIG_HOME,
        dir: path.join(this.home, 'url-handler'),
      });
    }
  }

  async start() {
    const { settings, settingsText } = this.options;
    if (settings !== undefined || settingsText !== undefined) {
      fs.mkdirSync(this.configDir, { recursive: true });
      fs.writeFileSync(this.settingsFile, settingsText ?? JSON.stringify(settings, null, 2));
    }
    fs.rmSync(this.controlPath, { force: true });
    this.startedAt = Date.now();
    this.siteOffset = this.session.site.offset();
    this.notificationOffset = logOffset(this.session.notificationLog);
    // setpriv drops the right from the bounding set and then executes the
    // program in its own place (same process, same id).
    const [command, args] = this.options.fileModesBind && process.getuid() === 0
      ? ['setpriv', ['--bounding-set=-dac_override', '--inh-caps=-dac_override', '--', this.bin]]
      : [this.bin, []];
    this.child = new Child(command, args, {
      env: this.env,
      group: true,
      logFile: this.session.log(`${this.label}.log`),
    });
    if (this.options.waitReady === false) return;
    try {
      this.control = await ControlClient.connect(this.controlPath, { alive: () => this.child.running });
      await waitFor(async () => (await this.windows()).includes('panel'), {
        timeout: 20_000,
        message: 'the settings window to exist',
      });
    } catch (error) {
      error.message += `\n--- program output ---\n${this.child.output}`;
      throw error;
    }
  }

  /** Standard output and error of the program so far. */
  get output() {
    return this.child.output;
  }

  get running() {
    return this.child.running;
  }

  request(op, fields, options) {
    if (!this.control) throw new Error('no control connection');
    return this.control.request(op, fields, options);
  }

  /** Labels of the windows that exist. */
  windows() {
    return this.request('windows');
  }

  /** {exists, visible, minimized, x, y, width, height, url, alwaysOnTop, ignoreCursor} */
  window(label) {
    return this.request('window', { window: label });
  }

  /** Polls the window's state until `predicate` holds; returns that state. */
  waitForWindow(label, predicate, { timeout = 15_000, message } = {}) {
    return waitFor(
      async () => {
        const state = await this.window(label);
        return predicate(state) ? state : null;
      },
      { timeout, message: message ?? `window "${label}" to reach ${predicate}` },
    );
  }

  /**
   * Waits until a window's page is `url` and has finished loading. (A new
   * web view holds a complete "about:blank" until its first load starts.)
   */
  waitForPage(label, url, { timeout = 20_000 } = {}) {
    return waitFor(
      async () => (await this.eval(label, "return document.readyState === 'complete' && location.href")) === url,
      { timeout, message: `"${label}" to finish loading ${url}` },
    );
  }

  /** Runs an async function body in a window's page; resolves with its result. */
  eval(label, script, options) {
    return this.request('eval', { window: label, script }, options);
  }

  /** Sends a host event to the pages, as the program does (e.g. "companion://recompute"). */
  emit(event, payload = null) {
    return this.request('emit', { event, payload });
  }

  /**
   * Calls a host command from a window's page through the page bridge, as
   * the settings panel does. Resolves with the result, rejects with an Error
   * whose message is the command's error text.
   */
  async invoke(cmd, args = {}, { window = 'panel', timeout = 15_000 } = {}) {
    const reply = await this.eval(window, invokeScript(cmd, args), { timeout });
    if (reply?.ok) return reply.value;
    throw new Error(reply?.error ?? `no reply to ${cmd}`);
  }

  /** Demo site requests made since this run started. */
  siteRequests() {
    return this.session.site.requests(this.siteOffset);
  }

  /** Waits until the demo site has seen a request matching `predicate`; returns it. */
  waitForRequest(predicate, { timeout = 15_000, message = 'a demo site request' } = {}) {
    return waitFor(() => this.siteRequests().find(predicate), { timeout, message });
  }

  /** Desktop notifications shown since this run started. */
  notifications() {
    return this.session.notifications(this.notificationOffset);
  }

  /**
   * URLs handed to the desktop's default handler (launch option
   * `urlHandler`): one entry {args, t} per start of the handler.
   */
  openedUrls() {
    if (!this.urlRecord) throw new Error('launched without the urlHandler option');
    return openedUrls(this.urlRecord);
  }

  /**
   * This run's tray icon as registered with the fake watcher (session option
   * `watcher`): {bus, path}. Waits for the registration.
   */
  async trayItem({ timeout = 15_000 } = {}) {
    const registration = await waitFor(
      () => this.session.trayRegistrations().filter((r) => r.t >= this.startedAt && !r.refused).at(-1),
      { timeout, message: 'the tray icon to register' },
    );
    const { service, sender } = registration;
    return service.startsWith('/') ? { bus: sender, path: service } : { bus: service, path: '/StatusNotifierItem' };
  }

  /** Runs tests/e2e/tray-menu.py against this run's tray icon. */
  async trayCommand(...args) {
    const { bus, path: itemPath } = await this.trayItem();
    return runChecked('/usr/bin/python3', [path.join(HERE, 'tray-menu.py'), bus, itemPath, ...args], {
      env: this.session.env,
    });
  }

  /** The tray menu's entries: {id, label, type, toggleType, toggleState, enabled, visible}. */
  async trayMenu() {
    return JSON.parse(await this.trayCommand('layout'));
  }

  /** Chooses the tray menu entry with this label, as a click in the menu does. */
  async trayChoose(label) {
    const entry = (await this.trayMenu()).find((e) => e.label === label);
    if (!entry) throw new Error(`no tray menu entry "${label}"`);
    await this.trayCommand('click', String(entry.id));
  }

  /** A primary (left) click on the tray icon. */
  trayActivate() {
    return this.trayCommand('activate');
  }

  /** The tray icon as the program sees it: {exists, registered, embedded}. */
  tray() {
    return this.request('tray');
  }

  /** Tells the program the network is back, as GNetworkMonitor would. */
  networkBack() {
    return this.request('network-back');
  }

  /** The X window id of a window of this program, matched by its size and position. */
  async xid(label) {
    const state = await this.window(label);
    const ids = (
      await this.session.xdotool('search', '--all', '--pid', String(this.child.pid), '--name', '^Quib Companion$')
    )
      .split('\n')
      .filter(Boolean);
    for (const id of ids) {
      const geometry = Object.fromEntries(
        (await this.session.xdotool('getwindowgeometry', '--shell', id))
          .split('\n')
          .filter(Boolean)
          .map((line) => line.split('=')),
      );
      if (Number(geometry.WIDTH) === state.width && Number(geometry.HEIGHT) === state.height) return id;
    }
    throw new Error(`no X window of ${state.width}x${state.height} for "${label}" among ${ids.join(', ')}`);
  }

  /** Clicks at coordinates relative to the window's top-left corner. */
  async click(label, x, y, button = 1) {
    const state = await this.window(label);
    await this.session.click(state.x + x, state.y + y, button);
  }

  /** Clicks the middle of the element with this id, as the user does (scrolled into view first). */
  async clickElement(label, id, button = 1) {
    const centre = await this.eval(
      label,
      `const element = document.getElementById(${JSON.stringify(id)});
if (!element) return null;
element.scrollIntoView({ block: 'center' });
const box = element.getBoundingClientRect();
return { x: box.left + box.width / 2, y: box.top + box.height / 2 };`,
    );
    if (!centre) throw new Error(`no element #${id} in "${label}"`);
    await this.click(label, centre.x, centre.y, button);
  }

  /**
   * Makes a window the window manager's active one and returns its X id.
   * GTK reports a window visible as soon as it is asked to map it; until the
   * window manager has taken it on, an activation request is dropped, and
   * `xdotool windowactivate --sync` gives up silently after 15 s. So the
   * request is repeated until the active window really is this one.
   */
  async activate(label) {
    const xid = await this.xid(label);
    await waitFor(
      async () => {
        await this.session.xdotool('windowactivate', xid);
        return (await this.session.xdotool('getactivewindow')).trim() === xid;
      },
      { message: `"${label}" (${xid}) to be the active window` },
    );
    return xid;
  }

  /** Closes a window as the user does: Alt+F4 through the window manager (session option windowManager). */
  async closeWindow(label) {
    await this.activate(label);
    await this.session.key('alt+F4');
    await this.waitForWindow(label, (w) => !w.visible, { message: `"${label}" to be hidden after Alt+F4` });
  }

  /** Saves a screenshot of one window (its area of the screen) as test-output/e2e/<name>.png. */
  async screenshot(name, label) {
    const { x, y, width, height } = await this.window(label);
    return this.session.screenshot(name, { x: Math.max(0, x), y: Math.max(0, y), width, height });
  }

  /**
   * Starts the program once more with the same home and bus (a second
   * start), waits for that process to end, and returns its status and output.
   */
  async startAgain({ timeout = 20_000 } = {}) {
    // Its own control path, so a second process can never take over the
    // running one's socket.
    const env = { ...this.env, QUIB_E2E_CONTROL: path.join(this.home, 'control-2.sock') };
    const second = new Child(this.bin, [], { env, group: true, logFile: this.session.log(`${this.label}-again.log`) });
    try {
      const status = await second.wait(timeout);
      return { ...status, output: second.output };
    } finally {
      await second.stop();
    }
  }

  /** Waits for the program to end on its own; returns {code, signal}. */
  waitExit(timeout = 15_000) {
    return this.child.wait(timeout);
  }

  /** Ends the program (SIGTERM, then SIGKILL) and everything it started; returns its status. */
  async close() {
    if (this.closed) return this.closed;
    this.closed = (async () => {
      this.control?.close();
      const status = await this.child.stop();
      // The web view's helper processes leave with their parent; make sure.
      try {
        process.kill(-this.child.pid, 'SIGKILL');
      } catch {
        // The group is already empty.
      }
      this.session.apps.delete(this);
      await withTimeout(this.session.site.reset(), 10_000, 'demo site reset').catch(() => {});
      return status;
    })();
    return this.closed;
  }
}
