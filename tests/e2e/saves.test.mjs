// Saving the settings file in the real program: overlapping saves with the
// program killed at random moments always leave one whole record that was
// sent and no older than the last answered call; a save that fails is the
// call's error, says why on the error stream and is shown on the page once. Every case starts with a fresh configuration folder.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { SETTINGS_PAGE_URL, startSession, waitFor } from './harness.mjs';

let session;
before(async () => {
  session = await startSession({ name: 'saves' });
});
after(() => session?.close());

const WAVE = 3; // calls in flight at once: more than the two task threads

/** The record of call `n` in round `round`; first-run records, so no window is built. */
function record(round, n) {
  return {
    locale: null,
    alwaysOnTop: n % 2 === 0,
    opacity: 0.4 + (n % 500) / 1000,
    clickThrough: false,
    notify: n % 3 !== 0,
    alertPrefs: { round, n },
  };
}

/**
 * Script for the settings page: sends waves of overlapping set_settings
 * calls until stopped, and notes each call whose answer came back.
 */
function stressScript(round) {
  return `const record = ${record.toString()};
window.__answered = [];
let id = ${round} * 100000;
const call = (settings) => new Promise((resolve) => {
  const mine = ++id;
  const onReply = (event) => {
    const reply = JSON.parse(event.detail);
    if (reply.id !== mine) return;
    document.removeEventListener('quib:reply', onReply);
    resolve(reply);
  };
  document.addEventListener('quib:reply', onReply);
  document.dispatchEvent(new CustomEvent('quib:invoke', {
    detail: JSON.stringify({ id: mine, cmd: 'set_settings', args: { settings } }) }));
});
(async () => {
  for (let wave = 0; wave < 10000; wave++) {
    const sent = [];
    for (let k = 0; k < ${WAVE}; k++) sent.push(wave * ${WAVE} + k);
    await Promise.all(sent.map((n) => call(record(${round}, n)).then((reply) => {
      if (reply.ok) window.__answered.push(n);
    })));
  }
})();
return true;`;
}

test('killed while saves overlap, the file is always one whole record, never older than the last answer', { timeout: 300_000 }, async (t) => {
  const rounds = 12;
  let previous = null; // the file's record after the last kill
  let home;
  for (let round = 0; round < rounds; round++) {
    const app = await session.launch(t, home ? { reuseHomeOf: home } : {});
    home = app;
    await app.waitForPage('panel', SETTINGS_PAGE_URL);
    await app.eval('panel', stressScript(round));
    // A random moment while the calls run.
    await new Promise((resolve) => setTimeout(resolve, 100 + Math.floor(Math.random() * 900)));
    const answered = await app.eval('panel', 'return window.__answered');
    app.child.kill('SIGKILL');
    await app.waitExit();

    // Whole waves answered: the file holds a record of that wave or a later one.
    const done = new Set(answered);
    let lastWave = -1;
    while ([...Array(WAVE).keys()].every((k) => done.has((lastWave + 1) * WAVE + k))) lastWave += 1;
    if (!fs.existsSync(app.settingsFile)) {
      assert.equal(previous, null, `round ${round}: the file is gone`);
      assert.equal(lastWave, -1, `round ${round}: answered waves up to ${lastWave}, no file`);
      continue;
    }
    const text = fs.readFileSync(app.settingsFile, 'utf8');
    assert.notEqual(text, '', `round ${round}: empty file`);
    const saved = JSON.parse(text);
    const { round: savedRound, n } = saved.alertPrefs ?? {};
    if (savedRound === round) {
      assert.deepEqual(saved, record(round, n), `round ${round}: a record that was never sent`);
      assert.ok(n >= lastWave * WAVE, `round ${round}: record ${n} is older than wave ${lastWave}`);
    } else {
      // Killed before any save of this round ended: the file from before.
      assert.equal(lastWave, -1, `round ${round}: answered waves up to ${lastWave}, file from before`);
      assert.deepEqual(saved, previous ?? saved, `round ${round}: the file changed to an unknown record`);
    }
    previous = saved;
  }
});

test('a save that fails is the call\'s error, the change still applies, and the error stream says why', { timeout: 90_000 }, async (t) => {
  const app = await session.launch(t);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  // A folder where the temporary file goes: no save can get past it, even
  // for root, who may write into read-only folders.
  fs.mkdirSync(path.join(app.configDir, 'settings.json.tmp', 'blocker'), { recursive: true });

  await assert.rejects(app.invoke('set_settings', { settings: { notify: false } }), (error) => {
    assert.match(error.message, /^settings not saved: .*settings\.json\.tmp: (Is a directory|Directory not empty)$/);
    return true;
  });
  assert.equal((await app.invoke('get_settings')).settings.notify, false);
  await waitFor(() => /settings not saved: /.test(app.output), { message: 'the failure on the error stream' });
  const lines = app.output.split('\n').filter((line) => line.startsWith('settings not saved: '));
  assert.equal(lines.length, 1, app.output);
  assert.match(lines[0], /settings\.json\.tmp: (Is a directory|Directory not empty)$/);
  assert.ok(!fs.existsSync(app.settingsFile));
});

test('a folder named settings.json: the page says once that changes are not kept, and the folder stays', { timeout: 90_000 }, async (t) => {
  const app = await session.launch(t);
  await app.waitForPage('panel', SETTINGS_PAGE_URL);
  const kept = path.join(app.settingsFile, 'kept.txt');
  fs.mkdirSync(app.settingsFile, { recursive: true });
  fs.writeFileSync(kept, 'the user\'s own file\n');
  const notices = () =>
    app.eval('panel', "return [...document.querySelectorAll('#save-notice')].map((n) => n.textContent)");

  // The page's own writes: the language pick, then a switch.
  await app.eval('panel', "document.getElementById('pick-en').click(); return true;");
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window, built all the same' });
  const notice = ['Settings can’t be saved: your changes will be lost when the app quits.'];
  await waitFor(async () => (await notices()).length > 0, { message: 'the notice on the page' });
  assert.deepEqual(await notices(), notice);
  await app.eval('panel', "document.getElementById('ctl-onTop').click(); return true;");
  await waitFor(async () => (await app.invoke('get_settings')).settings.alwaysOnTop === false, {
    message: 'the switch to take effect',
  });
  await waitFor(() => app.output.split('\n').filter((line) => line.startsWith('settings not saved: ')).length >= 2, {
    message: 'the second failed save',
  });
  assert.deepEqual(await notices(), notice);
  assert.equal((await app.window('companion')).alwaysOnTop, false);
  assert.equal(fs.readFileSync(kept, 'utf8'), 'the user\'s own file\n');
  // The companion window stands over the settings window here (no window
  // manager): Ctrl+Shift+M hides it.
  await session.key('ctrl+shift+m');
  await app.waitForWindow('companion', (w) => !w.visible, { message: 'the companion window hidden' });
  await app.screenshot('saves-not-kept', 'panel');
});
