// The body of the Notifications section: the switch, then by the state of the
// plan a loading or error line, or the full settings: Coming up, one row per
// alert type, the daily reminder time, quiet hours and a test notification.
import { h } from 'preact';
import { QUIET_ON, chooseQuietHour, comingUp, hourChoices, showsDailyAt, typeRows } from './choices.js';
import { button, line, row, selectRow, switchRow } from './controls.js';
import { PRODUCT_NAME, text } from './texts.js';

/**
 * @typedef {import('./page.js').Engine} Engine
 * @typedef {import('./planner.js').AlertPrefs} AlertPrefs
 * @typedef {{drawPage: () => void, quietly: (cmd: string, args?: object) => Promise<unknown>}} PageActions
 */

/**
 * The section's rows for the engine's present state.
 * @param {Engine} engine
 * @param {string} loc the page's locale
 * @param {PageActions} page
 */
export function notificationsBody(engine, loc, page) {
  const { settings } = /** @type {NonNullable<Engine['view']>} */ (engine.view);
  const rows = [switchRow({
    id: 'notify', label: text(loc, 'notify'), hint: text(loc, 'notifyHint'), on: Boolean(settings.notify),
    onChange: (on) => engine.changeSettings({ notify: on }),
  })];
  // With notifications off no plan is loaded, so its state says nothing.
  if (!settings.notify) return rows;
  if (engine.planStatus !== 'ok' || !engine.plan) {
    rows.push(engine.planStatus === 'error'
      ? line('warn', [text(loc, 'planError'), ' ',
        button({ id: 'retry', kind: 'link', label: text(loc, 'retry'), onClick: () => engine.recompute(true) })], 'planLine')
      : line('dim', text(loc, 'planLoading'), 'planLine'));
    return rows;
  }
  const prefs = engine.effectivePrefs(settings);
  return [...rows, ...comingUpList(engine, loc), ...preferenceRows(engine, loc, prefs, page)];
}

/**
 * @param {Engine} engine
 * @param {string} loc
 */
function comingUpList(engine, loc) {
  const lines = comingUp(engine.upcoming ?? []);
  return [
    h('h3', { key: 'next', id: 'next-h' }, text(loc, 'next')),
    lines.length === 0 ? line('dim', text(loc, 'none'), 'none')
      : h('ul', { class: 'upcoming', key: 'upcoming', 'aria-labelledby': 'next-h' },
        lines.map((note, i) => h('li', { key: `${i}:${note.key}` },
          h('b', { class: 'time' }, note.time), h('span', null, note.title)))),
  ];
}

/**
 * The rows that change the alert preferences; each change saves the whole record.
 * @param {Engine} engine
 * @param {string} loc
 * @param {AlertPrefs} prefs
 * @param {PageActions} page
 */
function preferenceRows(engine, loc, prefs, page) {
  /** @param {Partial<AlertPrefs>} change */
  const save = (change) => engine.savePrefs({ ...prefs, ...change });
  const rows = [h('h3', { key: 'types' }, text(loc, 'types'))];
  for (const type of typeRows(engine.plan, prefs, loc)) {
    rows.push(selectRow({
      id: `type-${type.type}`, label: type.label, note: type.note, disabled: type.disabled,
      choices: type.choices, selected: type.selected,
      onChange: (value) => save({ t: { ...prefs.t, [type.type]: Number(value) } }),
    }));
  }
  if (showsDailyAt(prefs)) {
    rows.push(selectRow({
      id: 'dailyAt', label: text(loc, 'dailyAt'), choices: hourChoices(), selected: String(prefs.h),
      onChange: (value) => save({ h: Number(value) }),
    }));
  }
  rows.push(switchRow({
    id: 'quiet', label: text(loc, 'quiet'), hint: text(loc, 'quietHint'), on: Boolean(prefs.q),
    onChange: (on) => save({ q: on ? [QUIET_ON[0], QUIET_ON[1]] : null }),
  }));
  const q = prefs.q;
  if (q) {
    rows.push(h('div', { class: 'row pair', key: 'quietHours' }, [0, 1].map((end) => selectRow({
      id: end === 0 ? 'quietFrom' : 'quietTo', label: text(loc, end === 0 ? 'from' : 'to'),
      choices: hourChoices(), selected: String(q[end]),
      onChange: (value) => {
        const next = chooseQuietHour(q, /** @type {0 | 1} */ (end), Number(value));
        // Both ends on the same hour is refused: the list goes back.
        if (next) save({ q: next });
        else page.drawPage();
      },
    }))));
  }
  rows.push(row('test', button({
    id: 'test', kind: 'secondary', label: text(loc, 'test'),
    onClick: () => page.quietly('test_notification', { title: PRODUCT_NAME, body: text(loc, 'testBody') }),
  })));
  return rows;
}
