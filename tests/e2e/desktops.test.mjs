// The program on the desktops people run, beside the openbox of the other
// files: xfwm4 with its compositor, KWin and mutter on X11, and a KWin Wayland
// session with the program under XWayland, each checked for
// what a user of the companion window meets (drawn and translucent, kept
// above a focused window, clicks passing through only while click-through is
// on, both hotkeys from another program's window, the tray icon, a
// notification); and the hotkeys of a Wayland session through the desktop's
// GlobalShortcuts portal (a fake one on the session bus), or the plain
// failure where the desktop offers none. A desktop that is not installed is
// skipped with the reason.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { WINDOW_MANAGERS } from './lib/desktop.mjs';
import { run, runChecked } from './lib/processes.mjs';
import { startSession, waitFor } from './harness.mjs';

const CASE = { timeout: 180_000 };
// What a Wayland session tells its programs; the display stays the test's X
// server, as XWayland's would.
const WAYLAND_SESSION = { XDG_SESSION_TYPE: 'wayland', XDG_CURRENT_DESKTOP: 'KDE' };
const CARD = [24, 30, 48]; // the companion page's card, at alpha 0.78
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function installed(command) {
  return (await run('sh', ['-c', `command -v ${command}`])).code === 0;
}

/** [r, g, b] of one pixel of a PNG. */
async function pixel(file, x, y) {
  const text = await runChecked('convert', [file, '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-']);
  const m = /\((\d+),(\d+),(\d+)/.exec(text.split('\n')[1] ?? '');
  return m ? [Number(m[1]), Number(m[2]), Number(m[3])] : null;
}
const over = (top, alpha, bottom) => top.map((c, i) => c * alpha + bottom[i] * (1 - alpha));
const distance = (a, b) => Math.max(...a.map((c, i) => Math.abs(c - b[i])));

/** Makes the X window `xid` the active one, asking again until the window manager has. */
async function activateXid(session, xid) {
  await waitFor(
    async () => {
      await session.xdotool('windowactivate', xid);
      return (await session.xdotool('getactivewindow')).trim() === xid;
    },
    { message: `window ${xid} to be the active window` },
  );
}

/** Client windows in the window manager's stacking order, bottom first. */
async function stacking(session) {
  const out = await runChecked('xprop', ['-root', '_NET_CLIENT_LIST_STACKING'], { env: session.env });
  return (out.split('#')[1] ?? '').split(',').map((id) => Number.parseInt(id.trim(), 16));
}

/**
 * Starts the session of a row, or skips the case with the reason when its
 * desktop is not installed or (a Wayland compositor) cannot run here.
 */
async function sessionOrSkip(t, command, options) {
  if (!(await installed(command))) {
    t.skip(`${command} is not installed here (scripts/install-deps.sh installs it)`);
    return null;
  }
  try {
    return await startSession(options);
  } catch (error) {
    // A sandbox may refuse what the compositor needs.
    if (!options.wayland || !/not permitted|permission|failed to|cannot/i.test(error.message)) throw error;
    t.skip(`${command} cannot run here: ${error.message.split('\n')[0]}`);
    return null;
  }
}

const ROWS = [
  ...['xfwm4', 'kwin_x11', 'mutter'].map((manager) => ({
    manager, command: WINDOW_MANAGERS[manager].command, session: { windowManager: manager },
  })),
  // No portal on the test's bus: the keys are grabbed in XWayland, which
  // sees them while an X11 window has focus, and the program says so.
  { manager: 'kwin_wayland', command: 'kwin_wayland', session: { wayland: 'kwin_wayland' }, env: { XDG_CURRENT_DESKTOP: 'KDE' } },
];

for (const { manager, command, session: kind, env } of ROWS) {
  test(`${manager}: drawn translucent and above a focused window, clicks through only when asked, hotkeys, tray, notice`, CASE, async (t) => {
    const session = await sessionOrSkip(t, command, { name: `desktops-${manager}`, watcher: true, ...kind });
    if (!session) return;
    t.after(() => session.close());
    const app = await session.launch(t, { settings: { locale: 'en', opacity: 0.5 }, env });
    const url = `${session.site.origin}/en/companion/?app=desktop`;
    await app.waitForWindow('companion', (w) => w.visible && w.url === url, { message: 'the companion window' });
    await app.waitForPage('companion', url);
    await waitFor(async () => (await app.eval('companion', 'return document.documentElement.style.opacity')) === '0.5', {
      message: 'the page at opacity 0.5',
    });

    // The "game": a larger window right below, which then takes the focus.
    const shown = await app.window('companion');
    const target = await session.startClickTarget({
      x: shown.x - 60, y: shown.y - 60, width: shown.width + 120, height: shown.height + 120,
    });
    t.after(() => target.stop());
    const targetXid = (await session.xdotool('search', '--name', '^click target$')).trim().split('\n')[0];
    await activateXid(session, targetXid);
    const companionXid = await app.xid('companion');

    await t.test('kept above the focused window', async () => {
      await waitFor(async () => {
        const order = await stacking(session);
        return order.indexOf(Number(companionXid)) > order.indexOf(Number(targetXid));
      }, { message: 'the companion window above the focused one in the stacking order' });
    });

    await t.test('drawn, and translucent over the window below', async () => {
      const layout = await app.eval('companion', `const card = document.querySelector('.card').getBoundingClientRect();
return { x: Math.round(card.left) + 6, y: Math.round(card.top) + 8 };`);
      let found;
      let expected;
      let below;
      await waitFor(async () => {
        const now = await app.window('companion');
        const screen = await session.screenshot(`desktops-${manager}-translucent`);
        below = await pixel(screen, now.x - 30, now.y + 30);
        expected = over(CARD, 0.78 * 0.5, below);
        found = await pixel(screen, now.x + layout.x, now.y + layout.y);
        return found && distance(found, expected) <= 14;
      }, { timeout: 20_000, interval: 500, message: 'the card blended with the window below' }).catch(() => {});
      assert.ok(found && distance(found, expected) <= 14,
        `card pixel ${found} should be the blend ${expected?.map(Math.round)} over ${below}`);
    });

    const clickCentre = async () => {
      const now = await app.window('companion');
      // No --sync: that waits for the pointer to move, and from the second
      // click on it is there already.
      await session.xdotool('mousemove', String(Math.round(now.x + now.width / 2)),
        String(Math.round(now.y + now.height / 2)), 'click', '1');
    };

    await t.test('a click at the centre stays in the window while click-through is off', async () => {
      await clickCentre();
      await pause(500);
      assert.equal(target.clicks().length, 0, 'the click reached the window below');
    });

    await t.test('both hotkeys from the focused window; clicks then pass through', async () => {
      await activateXid(session, targetXid);
      await session.key('ctrl+shift+m');
      await app.waitForWindow('companion', (w) => !w.visible, { message: 'Ctrl+Shift+M to hide the window' });
      await activateXid(session, targetXid);
      await session.key('ctrl+shift+m');
      await app.waitForWindow('companion', (w) => w.visible, { message: 'Ctrl+Shift+M to show it' });
      const before = await app.window('companion');
      await activateXid(session, targetXid);
      await session.key('ctrl+shift+l');
      await app.waitForWindow('companion', (w) => w.ignoreCursor, { message: 'Ctrl+Shift+L to turn click-through on' });
      await clickCentre();
      await waitFor(() => target.clicks().length === 1, { message: 'the click to reach the window below' });
      // The content stays where the user put it, at its size.
      const after = await app.window('companion');
      for (const key of ['x', 'y', 'width', 'height']) {
        assert.ok(Math.abs(after[key] - before[key]) <= 2, `${key} moved from ${before[key]} to ${after[key]}`);
      }
      await session.screenshot(`desktops-${manager}-click-through`);
      await session.key('ctrl+shift+l');
      await app.waitForWindow('companion', (w) => !w.ignoreCursor, { message: 'Ctrl+Shift+L to turn it off' });
      // And back where it was once it has its frame again.
      await waitFor(async () => {
        const now = await app.window('companion');
        return ['x', 'y', 'width', 'height'].every((key) => Math.abs(now[key] - before[key]) <= 2);
      }, { message: `the window back at ${before.x},${before.y} ${before.width}x${before.height} with click-through off` });
      await pause(300);
      await clickCentre();
      await pause(500);
      assert.equal(target.clicks().length, 1, 'a click reached the window below with click-through off');
    });

    if (kind.wayland) {
      await t.test('under XWayland: the hotkeys marked as reaching it only from X11 windows, with the way out', async () => {
        assert.doesNotMatch(app.output, /runs as a Wayland client/);
        const view = await app.invoke('get_settings');
        assert.deepEqual(view.shortcuts.map((s) => s.ok), [false, false]);
        assert.match(app.output, /hotkeys: the keys reach the program only while a window of an X11 program has focus.*Legacy X11 App Support/);
      });
    }

    await t.test('the tray icon and the click-through notice', async () => {
      await waitFor(async () => (await app.tray()).registered, { message: 'the tray icon to register' });
      const notices = app.notifications().filter((n) => n.summary === 'Click-through is on');
      assert.equal(notices.length, 1);
      assert.equal(notices[0].body, 'Press Ctrl+Shift+L to click the window again.');
    });

    await t.test('quit with click-through on: the next start puts the window where it was', async () => {
      await session.key('ctrl+shift+l');
      await app.waitForWindow('companion', (w) => w.ignoreCursor, { message: 'click-through on' });
      const before = await app.window('companion');
      await app.trayChoose('Quit');
      assert.deepEqual(await app.waitExit(), { code: 0, signal: null });
      const again = await session.launch(t, { reuseHomeOf: app, env });
      const after = await again.waitForWindow('companion', (w) => w.visible, { message: 'the companion window again' });
      await waitFor(async () => {
        const now = await again.window('companion');
        return Math.abs(now.x - before.x) <= 2 && Math.abs(now.y - before.y) <= 2;
      }, { message: `the window back at ${before.x},${before.y} (it came at ${after.x},${after.y})` });
    });
  });
}

test('a Wayland desktop with the shortcuts portal: keys bound through it, presses act, no X11 grab, the bound keys shown', CASE, async (t) => {
  const session = await startSession({ name: 'desktops-portal', portal: { triggers: { toggle: 'Meta+F9' } } });
  t.after(() => session.close());
  const app = await session.launch(t, { settings: { locale: 'en' }, env: WAYLAND_SESSION });
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window' });
  const bind = await waitFor(() => session.portalCalls().find((c) => c.call === 'BindShortcuts'), {
    message: 'the shortcuts bound through the portal',
  });
  assert.deepEqual(bind.shortcuts, [
    { id: 'toggle', description: 'Show or hide the companion window', preferred_trigger: 'CTRL+SHIFT+m' },
    { id: 'clickThrough', description: 'Let clicks pass through the companion window, or not', preferred_trigger: 'CTRL+SHIFT+l' },
  ]);
  const view = await waitFor(async () => {
    const current = await app.invoke('get_settings');
    return current.shortcuts[0].keys !== 'Ctrl+Shift+M' && current;
  }, { message: 'the keys the desktop bound in the settings view' });
  assert.deepEqual(view.shortcuts, [
    { id: 'toggle', keys: 'Meta+F9', ok: true },
    { id: 'clickThrough', keys: 'Ctrl+Shift+L', ok: true },
  ]);
  await waitFor(async () => JSON.stringify(await app.eval('panel', "return [...document.querySelectorAll('.hotkeys kbd')].map((k) => k.textContent)")) ===
    JSON.stringify(['Meta+F9', 'Ctrl+Shift+L']), { message: 'the page to show the bound keys' });

  // Never both: the program holds no X11 grab another program could not take.
  const holder = await session.holdKeys('<Control><Shift>M', '<Control><Shift>L');
  await holder.stop();

  await session.portalPress('toggle');
  await app.waitForWindow('companion', (w) => !w.visible, { message: 'a press through the portal to hide the window' });
  await session.portalPress('toggle');
  await app.waitForWindow('companion', (w) => w.visible, { message: 'a second press to show it' });
  await session.portalPress('clickThrough');
  await app.waitForWindow('companion', (w) => w.ignoreCursor, { message: 'click-through on' });
  await waitFor(() => app.notifications().some((n) => n.summary === 'Click-through is on'), { message: 'the notice' });
  await session.portalPress('clickThrough');
  await app.waitForWindow('companion', (w) => !w.ignoreCursor, { message: 'click-through off: the release did nothing' });
  assert.equal(app.notifications().filter((n) => n.summary === 'Click-through is on').length, 1);
  assert.doesNotMatch(app.output, /hotkeys:/);
});

test('a Wayland desktop whose portal has no shortcuts: the plain failure, the way out on KDE, X11 keys still taken', CASE, async (t) => {
  const session = await startSession({ name: 'desktops-no-portal', portal: { shortcuts: false } });
  t.after(() => session.close());
  const app = await session.launch(t, { settings: { locale: 'en' }, env: WAYLAND_SESSION });
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window' });
  const view = await waitFor(async () => {
    const current = await app.invoke('get_settings');
    return current.shortcuts.every((s) => !s.ok) && current;
  }, { message: 'both shortcuts reported not ok' });
  assert.deepEqual(view.shortcuts.map((s) => s.keys), ['Ctrl+Shift+M', 'Ctrl+Shift+L']);
  assert.match(app.output, /^Quib Companion: hotkeys: the keys reach the program only while a window of an X11 program has focus \(this Wayland desktop offers no global shortcuts portal\); turn on System Settings > Legacy X11 App Support \(keys with modifiers\)/m);
  assert.deepEqual(session.portalCalls(), []);
  // The X11 grabs stand in: keys pressed in an X11 window still act.
  await session.key('ctrl+shift+l');
  await app.waitForWindow('companion', (w) => w.ignoreCursor, { message: 'Ctrl+Shift+L through the X11 grab' });
});

test('kwin_wayland without an X display: the program runs as a Wayland client and says what cannot work', CASE, async (t) => {
  const session = await sessionOrSkip(t, 'kwin_wayland', { name: 'desktops-kwin_wayland-native', wayland: 'kwin_wayland' });
  if (!session) return;
  t.after(() => session.close());
  const app = await session.launch(t, { settings: { locale: 'en' }, env: { DISPLAY: '', XDG_CURRENT_DESKTOP: 'KDE' } });
  await app.waitForWindow('companion', (w) => w.visible, { message: 'the companion window' });
  assert.match(app.output, /^Quib Companion runs as a Wayland client \(no X display is set\): the window cannot be kept above others/m);
  const view = await waitFor(async () => {
    const current = await app.invoke('get_settings');
    return current.shortcuts.every((s) => !s.ok) && current;
  }, { message: 'both shortcuts reported not ok' });
  assert.equal(view.shortcuts.length, 2);
  assert.match(app.output, /^Quib Companion: hotkeys: global shortcuts are not supported here: .*DISPLAY set \(XWayland\).*Legacy X11 App Support/m);
  const screen = await session.screenshot('desktops-kwin_wayland-native');
  assert.ok(screen);
});
