// The page's building blocks as virtual DOM (preact): cards, rows, switches,
// selects and buttons. Preact keeps each element across redraws, so keyboard
// focus, an open list and a slider being dragged survive a redraw.
import { h } from 'preact';

/**
 * @typedef {import('preact').ComponentChildren} Children
 * @typedef {import('./choices.js').Choice} Choice
 */

/**
 * A card with a small upper-case heading.
 * @param {string} id
 * @param {string} heading
 * @param {Children} body
 */
export function section(id, heading, body) {
  return h('section', { class: 'card', id: `sec-${id}`, 'aria-labelledby': `sec-${id}-h`, key: id },
    h('h2', { id: `sec-${id}-h` }, heading),
    body);
}

/**
 * The text side of a row: a label and, optionally, a small line under it.
 * @param {string} id
 * @param {Children} label
 * @param {string | null | undefined} hint
 * @param {string} [labelFor] the control that the label names
 */
function rowText(id, label, hint, labelFor) {
  return h('div', { class: 'row-text' },
    labelFor ? h('label', { id: `${id}-label`, for: labelFor }, label) : h('span', { id: `${id}-label` }, label),
    hint ? h('div', { class: 'hint', id: `${id}-hint` }, hint) : null);
}

/**
 * A row with a label and an on/off switch.
 * @param {{id: string, label: string, hint?: string | null, on: boolean, onChange: (on: boolean) => void}} row
 */
export function switchRow({ id, label, hint, on, onChange }) {
  return h('div', { class: 'row', key: id },
    rowText(id, label, hint),
    h('button', {
      type: 'button',
      class: 'switch',
      id: `ctl-${id}`,
      role: 'switch',
      'aria-checked': on ? 'true' : 'false',
      'aria-labelledby': `${id}-label`,
      'aria-describedby': hint ? `${id}-hint` : undefined,
      onClick: () => onChange(!on),
    }));
}

/**
 * A drop-down list of choices, named by its row's label.
 * @param {{id: string, choices: Choice[], selected: string, disabled?: boolean,
 *   describedBy?: string, onChange: (value: string) => void}} list
 */
function select({ id, choices, selected, disabled, describedBy, onChange }) {
  return h('select', {
    id: `ctl-${id}`,
    disabled: Boolean(disabled),
    value: selected,
    'aria-describedby': describedBy,
    onChange: (event) => onChange(/** @type {HTMLSelectElement} */ (event.currentTarget).value),
  }, choices.map((choice) => h('option', { value: choice.value, key: choice.value, lang: choice.lang }, choice.label)));
}

/**
 * A row with a label, an optional note and a drop-down list.
 * @param {{id: string, label: string, note?: string | null, choices: Choice[], selected: string,
 *   disabled?: boolean, onChange: (value: string) => void}} row
 */
export function selectRow({ id, label, note, choices, selected, disabled, onChange }) {
  return h('div', { class: disabled ? 'row select-row disabled' : 'row select-row', key: id },
    rowText(id, label, note, `ctl-${id}`),
    select({ id, choices, selected, disabled, describedBy: note ? `${id}-hint` : undefined, onChange }));
}

/**
 * A row of its own parts (text on the left, a control on the right).
 * @param {string} id
 * @param {...Children} parts
 */
export function row(id, ...parts) {
  return h('div', { class: 'row', key: id }, ...parts);
}

/**
 * A row's text side without a control of its own: a line and a small one under it.
 * @param {string} id
 * @param {string} line
 * @param {string} small
 */
export function rowLines(id, line, small) {
  return rowText(id, line, small);
}

/**
 * A button: "main" (accent), "secondary" (chip) or "link" (underlined text).
 * @param {{id: string, label: string, kind?: 'main' | 'secondary' | 'link', disabled?: boolean,
 *   onClick: () => void}} button
 */
export function button({ id, label, kind = 'main', disabled, onClick }) {
  return h('button', { type: 'button', id: `ctl-${id}`, class: `btn ${kind}`, disabled: Boolean(disabled), onClick, key: id },
    label);
}

/**
 * A line of dim or warning text.
 * @param {'dim' | 'warn'} tone
 * @param {Children} content
 * @param {string} [id]
 */
export function line(tone, content, id) {
  return h('p', { class: `line ${tone}`, id, key: id }, content);
}
