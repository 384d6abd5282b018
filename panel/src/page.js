// The page's drawing: `createPage` returns the two drawing operations that the
// engine calls.
//
// Contract with the engine (panel/src/engine.js):
//   const engine = createEngine(deps);          // state + operations, no DOM
//   const page = createPage(engine, document);  // { drawPage, drawNotifications }
//   engine.setDrawing(page);
//   await engine.start();
// The page reads engine.view, engine.plan, engine.planStatus, engine.upcoming,
// engine.browserLocale and engine.origin (the site origin), writes settings only
// through engine.changeSettings / engine.savePrefs, calls engine.recompute(true)
// for Retry, engine.effectivePrefs(settings) for the preferences in use, and
// engine.invoke(cmd, args) for the host commands it calls directly.
//
// Drawing is declarative (preact): each draw describes the whole page from the
// engine's state and preact changes only what differs, so the element that has
// keyboard focus stays the same element. The Notifications section's body is a
// render root of its own, so that `drawNotifications` touches nothing else.
import { h, render } from 'preact';
import { LOCALES, currentLocale, siteLinks } from './choices.js';
import { button, line, row, rowLines, section, selectRow, switchRow } from './controls.js';
import { notificationsBody } from './notifications.js';
import { PRODUCT_NAME, languageLabel, text } from './texts.js';

/**
 * @typedef {import('./engine.js').Shortcut} Shortcut
 * @typedef {import('./engine.js').SettingsView} SettingsView
 * @typedef {{view: SettingsView | null, plan: import('./planner.js').Plan | null, planStatus: string,
 *   savesFailing: boolean,
 *   upcoming: {fireAt: number, title: string, key: string}[], browserLocale: string, origin: string,
 *   changeSettings: (patch: object, options?: {debounce?: boolean, render?: boolean}) => Promise<void> | void,
 *   savePrefs: (prefs: object) => Promise<void> | void, recompute: (force?: boolean) => Promise<void> | void,
 *   effectivePrefs: (settings: object) => import('./planner.js').AlertPrefs,
 *   invoke: (cmd: string, args?: object) => Promise<unknown>}} Engine
 */

/**
 * @param {Engine} engine
 * @param {Document} document
 * @returns {{drawPage: () => void, drawNotifications: () => void}}
 */
export function createPage(engine, document) {
  const container = document.getElementById('app') ?? document.body;
  /** @type {HTMLElement | null} the Notifications section's body, while it is on the page */
  let notificationsRoot = null;
  // A check or an installation is running; the line under the update row.
  let updateBusy = false;
  /** @type {null | 'latest' | 'checkError'} */
  let updateNote = null;
  // The last change of the login start failed; the line under its switch.
  let autostartFailed = false;
  const keepNotificationsRoot = (/** @type {HTMLElement | null} */ element) => {
    notificationsRoot = element;
  };

  /** Runs a host command whose failure shows nothing but the console's line. */
  const quietly = (cmd, args = {}) =>
    engine.invoke(cmd, args).catch((error) => console.error(`${cmd} failed:`, error));

  function locale() {
    return currentLocale(engine.view, engine.browserLocale);
  }

  async function checkUpdate() {
    updateBusy = true;
    updateNote = null;
    drawPage();
    try {
      const version = /** @type {string | null} */ (await engine.invoke('check_update', {}));
      if (engine.view) engine.view.update = version ?? null;
      updateNote = version == null ? 'latest' : null;
    } catch (error) {
      console.error('check_update failed:', error);
      updateNote = 'checkError';
    }
    updateBusy = false;
    drawPage();
  }

  async function installUpdate() {
    updateBusy = true;
    drawPage();
    try {
      // On success the host restarts the program.
      await engine.invoke('install_update', {});
    } catch (error) {
      console.error('install_update failed:', error);
      updateNote = 'checkError';
    }
    updateBusy = false;
    drawPage();
  }

  async function setAutostart(on) {
    autostartFailed = false;
    try {
      // The host answers with the settings view; only its `autostart` is new.
      const next = /** @type {SettingsView} */ (await engine.invoke('set_autostart', { on }));
      if (engine.view) engine.view.autostart = Boolean(next?.autostart);
    } catch (error) {
      console.error('set_autostart failed:', error);
      autostartFailed = true;
    }
    drawPage();
  }

  function header(loc) {
    return h('header', { class: 'header', key: 'header' },
      h('img', { src: 'icon.png', alt: '', width: 36, height: 36 }),
      h('div', null,
        h('h1', null, PRODUCT_NAME),
        h('p', { class: 'tagline' }, text(loc, 'tagline'))));
  }

  function firstRun(loc) {
    return [
      header(loc),
      h('section', { class: 'card pick', 'aria-labelledby': 'pick-h', key: 'pick' },
        h('h2', { id: 'pick-h' }, text(loc, 'pickTitle')),
        h('div', { class: 'choices' },
          LOCALES.map((l) => h('button', {
            type: 'button',
            key: l,
            id: `pick-${l}`,
            lang: l,
            class: l === engine.browserLocale ? 'choice suggested' : 'choice',
            onClick: () => engine.changeSettings({ locale: l }),
          }, languageLabel(l)))),
        line('dim', text(loc, 'pickNote'))),
    ];
  }

  // Shown from the first write that could not be kept until one is kept
  // again: one notice, however many changes fail meanwhile.
  function saveNotice(loc) {
    return h('p', { class: 'banner warn', role: 'alert', id: 'save-notice', key: 'save-notice' },
      text(loc, 'saveFailed'));
  }

  const openDownloadPage = () => quietly('open_external', { url: siteLinks(engine.origin, locale()).download });

  // A copy that cannot replace itself (installed by the system) gets new
  // versions from the download page; the host says which copy this is.
  // Without its word, Linux is taken for such a copy.
  function updatesItself(view) {
    return typeof view.selfUpdate === 'boolean' ? view.selfUpdate : view.platform !== 'linux';
  }

  function banner(loc, view) {
    const action = updatesItself(view)
      ? button({ id: 'install', label: text(loc, updateBusy ? 'installing' : 'install'), disabled: updateBusy,
        onClick: installUpdate })
      : button({ id: 'download', label: text(loc, 'downloadPage'), onClick: openDownloadPage });
    return h('div', { class: 'banner', role: 'status', key: 'banner' },
      h('span', null, text(loc, 'available', { v: view.update })), action);
  }

  // The status line under the update row: a failure is shown on either face.
  function updateNoteLine(loc) {
    if (updateNote === 'latest') return line('dim', text(loc, 'latest'), 'updateNote');
    if (updateNote === 'checkError') return line('warn', text(loc, 'checkError'), 'updateNote');
    return null;
  }

  function windowSection(loc, view) {
    const { settings } = view;
    const opacity = String(Math.round(settings.opacity * 100));
    const clickKeys = view.shortcuts?.find((s) => s.id === 'clickThrough')?.keys ?? '';
    return section('window', text(loc, 'secWindow'), [
      row('showWindow', button({ id: 'showWindow', label: text(loc, 'showWindow'),
        onClick: () => quietly('show_companion_window') })),
      selectRow({
        id: 'locale',
        label: text(loc, 'locale'),
        choices: LOCALES.map((l) => ({ value: l, label: languageLabel(l), lang: l })),
        selected: loc,
        onChange: (l) => engine.changeSettings({ locale: l }),
      }),
      switchRow({ id: 'onTop', label: text(loc, 'onTop'), hint: text(loc, 'onTopHint'), on: Boolean(settings.alwaysOnTop),
        onChange: (on) => engine.changeSettings({ alwaysOnTop: on }) }),
      row('opacity',
        h('label', { class: 'row-text', for: 'ctl-opacity' }, text(loc, 'opacity')),
        h('div', { class: 'slider' },
          h('input', {
            type: 'range', id: 'ctl-opacity', min: 40, max: 100, step: 5, value: opacity,
            'aria-valuetext': `${opacity}%`,
            onInput: (event) => {
              // The engine merges the value at once and writes it 120 ms after
              // the last movement; only the read-out is redrawn meanwhile.
              engine.changeSettings({ opacity: Number(event.currentTarget.value) / 100 }, { debounce: true, render: false });
              drawPage();
            },
          }),
          h('output', { for: 'ctl-opacity', class: 'readout', 'aria-hidden': 'true' }, `${opacity}%`))),
      switchRow({ id: 'clickThrough', label: text(loc, 'clickThrough'),
        hint: text(loc, 'clickThroughHint', { key: clickKeys }), on: Boolean(view.clickThrough),
        onChange: (on) => engine.changeSettings({ clickThrough: on }) }),
      switchRow({ id: 'autostart', label: text(loc, 'autostart'), hint: text(loc, 'autostartHint'),
        on: Boolean(view.autostart), onChange: setAutostart }),
      autostartFailed ? line('warn', text(loc, 'autostartError'), 'autostartError') : null,
      line('dim', text(loc, 'closeHint'), 'closeHint'),
    ]);
  }

  function hotkeysSection(loc, view) {
    const entries = (view.shortcuts ?? []).flatMap((shortcut, i) => [
      h('kbd', { key: `k${i}` }, shortcut.keys),
      h('div', { key: `d${i}` },
        text(loc, shortcut.id === 'toggle' ? 'hkToggle' : 'hkClick'),
        shortcut.ok === false ? line('warn', text(loc, 'hkTaken')) : null),
    ]);
    return section('hotkeys', text(loc, 'secHotkeys'), h('div', { class: 'hotkeys' }, entries));
  }

  function updatesSection(loc, view) {
    const version = text(loc, 'version', { v: view.version });
    if (!updatesItself(view)) {
      return section('update', text(loc, 'secUpdate'), [
        row('version', rowLines('version', version, text(loc, 'linuxManual')),
          button({ id: 'downloadPage', kind: 'secondary', label: text(loc, 'downloadPage'),
            onClick: openDownloadPage })),
        updateNoteLine(loc),
      ]);
    }
    return section('update', text(loc, 'secUpdate'), [
      row('version', rowLines('version', version, text(loc, 'updateWhen')),
        button({ id: 'check', kind: 'secondary', label: text(loc, updateBusy ? 'checking' : 'check'),
          disabled: updateBusy, onClick: checkUpdate })),
      updateNoteLine(loc),
    ]);
  }

  function aboutSection(loc) {
    const links = siteLinks(engine.origin, loc);
    return section('about', text(loc, 'secAbout'), [
      h('p', { key: 'fan' }, text(loc, 'aboutFan')),
      h('p', { key: 'what' }, text(loc, 'aboutWhat')),
      h('ul', { class: 'never', key: 'never' },
        ['never1', 'never2', 'never3', 'never4'].map((key) => h('li', { key }, text(loc, key)))),
      line('dim', text(loc, 'privacy'), 'privacy'),
      line('dim', text(loc, 'ownRisk'), 'ownRisk'),
      h('div', { class: 'links', key: 'links' },
        button({ id: 'siteLink', kind: 'link', label: text(loc, 'siteLink'),
          onClick: () => quietly('open_external', { url: links.home }) }),
        button({ id: 'privacyLink', kind: 'link', label: text(loc, 'privacyLink'),
          onClick: () => quietly('open_external', { url: links.privacy }) })),
    ]);
  }

  function sections(loc, view) {
    return [
      header(loc),
      engine.savesFailing ? saveNotice(loc) : null,
      typeof view.update === 'string' && view.update !== '' ? banner(loc, view) : null,
      windowSection(loc, view),
      // The body is drawn by drawNotifications into this element.
      section('notify', text(loc, 'secNotify'), h('div', { class: 'section-body', ref: keepNotificationsRoot })),
      hotkeysSection(loc, view),
      updatesSection(loc, view),
      aboutSection(loc),
    ];
  }

  function drawPage() {
    const view = engine.view;
    if (!view) return;
    const loc = locale();
    document.documentElement.lang = loc;
    if (!view.settings?.locale) {
      render(firstRun(loc), container);
      return;
    }
    const scroller = document.scrollingElement ?? document.documentElement;
    const scrollTop = scroller.scrollTop;
    render(sections(loc, view), container);
    drawNotifications();
    scroller.scrollTop = scrollTop;
  }

  function drawNotifications() {
    const view = engine.view;
    if (!notificationsRoot || !notificationsRoot.isConnected || !view?.settings?.locale) return;
    render(notificationsBody(engine, locale(), { drawPage, quietly }), notificationsRoot);
  }

  return { drawPage, drawNotifications };
}
