// The page's texts: every text exactly as in the wording table
// (texts.table.md, kept beside this test), and the lookup that fills them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { LANGUAGE_LABELS, PRODUCT_NAME, TEXTS, languageLabel, text } from '../src/texts.js';

const LOCALES = ['zh-TW', 'ja', 'ko', 'en'];
const table = readFileSync(new URL('./texts.table.md', import.meta.url), 'utf8').split('\n');

/** A table cell's text: the characters between its outer double quotes. */
function unquote(cell) {
  assert.match(cell, /^".*"$/s, `a quoted cell: ${cell}`);
  return cell.slice(1, -1);
}

test('every text is the wording table\'s, byte for byte', () => {
  const rows = table.filter((line) => line.startsWith('| `'));
  const fromTable = Object.fromEntries(rows.map((line) => {
    const [, key, rest] = /^\| `(\w+)` \| (.*) \|$/.exec(line);
    const cells = rest.split(' | ').map(unquote);
    assert.equal(cells.length, 4, line);
    return [key, Object.fromEntries(LOCALES.map((l, i) => [l, cells[i]]))];
  }));
  assert.deepEqual(Object.keys(TEXTS), Object.keys(fromTable));
  for (const key of Object.keys(fromTable)) {
    for (const locale of LOCALES) {
      assert.equal(Buffer.from(TEXTS[key][locale]).toString('hex'), Buffer.from(fromTable[key][locale]).toString('hex'),
        `${key} ${locale}`);
    }
  }
});

test('the language labels are the table\'s', () => {
  const labels = Object.fromEntries(table.filter((line) => /^\| "[\w-]+" \|/.test(line))
    .map((line) => line.slice(2, -2).split(' | ').map(unquote)));
  assert.deepEqual(LANGUAGE_LABELS, labels);
  assert.deepEqual(LOCALES.map(languageLabel), LOCALES.map((l) => labels[l]));
});

test('the typographic characters survive', () => {
  // A sample of what an editor or a tool might turn into plain ASCII.
  assert.equal(TEXTS.quietHint.en, 'No notifications during these hours (this computer\u2019s clock).');
  assert.equal(TEXTS.planLoading.ja, 'スケジュールを読み込んでいます\u2026');
  assert.equal(TEXTS.hkToggle['zh-TW'], '顯示\uff0f隱藏視窗');
  assert.ok(TEXTS.closeHint.ko.includes('"종료"'));
  assert.ok(TEXTS.closeHint['zh-TW'].includes('\u300c結束\u300d'));
  assert.equal(PRODUCT_NAME, 'Quib Companion');
});

test('text lookup fills the placeholders', async (t) => {
  const cases = [
    { name: 'version in en', args: ['en', 'version', { v: '1.2.3' }], want: 'Version 1.2.3' },
    { name: 'version in zh-TW', args: ['zh-TW', 'version', { v: '1.2.3' }], want: '版本 1.2.3' },
    { name: 'available in ko', args: ['ko', 'available', { v: '0.4.0' }], want: '0.4.0 버전이 나왔습니다.' },
    { name: 'the shortcut in the hint', args: ['ja', 'clickThroughHint', { key: 'Ctrl+Shift+L' }],
      want: 'オンにすると、クリックがウィンドウを通り抜けて後ろの画面に届きます。Ctrl+Shift+L でオフにできます。' },
    { name: 'no shortcut: the placeholder goes, its blanks stay', args: ['en', 'clickThroughHint', {}],
      want: 'Clicks go through the window to whatever is behind it. Press  to turn it off.' },
    { name: 'a null value is no value', args: ['en', 'version', { v: null }], want: 'Version ' },
    { name: 'an inserted value is not filled again', args: ['en', 'version', { v: '{v}' }], want: 'Version {v}' },
    { name: 'a value naming another placeholder stays as it is', args: ['en', 'clickThroughHint', { key: '{v}' }],
      want: 'Clicks go through the window to whatever is behind it. Press {v} to turn it off.' },
    { name: 'a text without placeholders', args: ['ko', 'retry'], want: '다시 시도' },
    { name: 'an unknown locale reads as English', args: ['fr', 'retry'], want: 'Retry' },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.equal(text(...c.args), c.want));
  }
  assert.throws(() => text('en', 'nope'), /no page text "nope"/);
  assert.throws(() => text('en', 'constructor'), /no page text/);
});
