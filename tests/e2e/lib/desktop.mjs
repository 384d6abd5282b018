// The private desktop of one test file: a virtual X server, a D-Bus session
// bus, optionally a window manager and a compositor, and the X tools that
// drive and photograph it.

import fs from 'node:fs';
import path from 'node:path';

import { Child, run, runChecked, waitFor } from './processes.mjs';

/** Starts Xvfb on the first free display number; resolves {child, display}. */
export async function startXvfb(logFile) {
  // Xvfb writes the display number it chose to fd 3 once it accepts clients.
  // -noreset: by default the server resets whenever its last client leaves,
  // refuses connections for that moment and forgets its input state.
  const args = ['-displayfd', '3', '-noreset', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'];
  const child = new Child('Xvfb', args, {
    logFile,
    extraFds: 1,
  });
  let written = '';
  child.proc.stdio[3].on('data', (chunk) => (written += chunk.toString()));
  await waitFor(
    () => {
      if (!child.running) throw new Error(`Xvfb ended: ${child.output}`);
      return written.includes('\n');
    },
    { timeout: 15_000, interval: 50, message: 'Xvfb to report its display' },
  );
  return { child, display: `:${written.trim()}` };
}

/**
 * Starts a private session bus that activates no services, so that nothing
 * of the real desktop (a notification daemon, a portal) joins the test.
 * Resolves {child, address}.
 */
export async function startSessionBus(dir, logFile) {
  const config = path.join(dir, 'session-bus.conf');
  fs.writeFileSync(
    config,
    `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`,
  );
  const child = new Child('dbus-daemon', [`--config-file=${config}`, '--print-address', '--nofork'], { logFile });
  await child.waitForOutput(/^unix:\S+$/m, 10_000);
  return { child, address: child.output.match(/^(unix:\S+)$/m)[1] };
}

/**
 * The window managers a session can run, each with its own compositing
 * where it has one (openbox has none: see `startCompositor`).
 */
export const WINDOW_MANAGERS = {
  openbox: { command: 'openbox', args: ['--sm-disable'] },
  xfwm4: { command: 'xfwm4', args: ['--compositor=on', '--sm-client-disable'] },
  kwin_x11: { command: 'kwin_x11', args: ['--replace'] },
  mutter: { command: 'mutter', args: ['--x11', '--replace', '--sm-disable'] },
};

/** Starts a window manager (default openbox) and waits until it manages the screen. */
export async function startWindowManager(env, logFile, name = 'openbox') {
  const manager = WINDOW_MANAGERS[name];
  if (!manager) throw new Error(`unknown window manager ${name}`);
  const child = new Child(manager.command, manager.args, { env, logFile });
  await waitFor(
    async () => {
      if (!child.running) throw new Error(`${name} ended: ${child.output}`);
      const out = await runChecked('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env });
      return out.includes('window id');
    },
    { timeout: 30_000, message: `${name} to manage the screen` },
  );
  return child;
}

/** Waits until the screen is composited (GTK's own test for translucency). */
export async function waitForCompositing(env, { timeout = 20_000 } = {}) {
  await waitFor(
    async () => {
      const { code } = await run('/usr/bin/python3', ['-c', COMPOSITED_PROBE], { env });
      return code === 0;
    },
    { timeout, interval: 200, message: 'the screen to be composited' },
  );
}

/**
 * Starts a headless KWin Wayland session with XWayland. The installed
 * kwin_wayland carries file capabilities, with which it will not start as
 * root in a container; a copy of it (a copy has none) does, still named
 * kwin_wayland. Resolves {child, display, waylandDisplay}: the XWayland
 * display and the Wayland socket's full path.
 */
export async function startKwinWayland(dir, env, logFile) {
  const bin = path.join(dir, 'kwin', 'kwin_wayland');
  fs.mkdirSync(path.dirname(bin), { recursive: true });
  fs.copyFileSync((await runChecked('sh', ['-c', 'command -v kwin_wayland'])).trim(), bin);
  fs.chmodSync(bin, 0o755);
  const runtime = path.join(dir, 'kwin-runtime');
  fs.mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const found = path.join(dir, 'kwin-session.env');
  // KWin starts this once XWayland is up, with both displays set.
  const report = path.join(dir, 'kwin-session.sh');
  fs.writeFileSync(report, `#!/bin/sh\necho "$DISPLAY" > ${found}.part && mv ${found}.part ${found} && exec sleep 100000\n`, { mode: 0o755 });
  const child = new Child(
    bin,
    ['--virtual', '--xwayland', '--socket', 'wayland-quib', '--width', '1280', '--height', '800',
      '--exit-with-session', report],
    {
      env: {
        ...env,
        XDG_RUNTIME_DIR: runtime,
        KWIN_WAYLAND_NO_PERMISSION_CHECKS: '1',
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS: '1',
        QT_ACCESSIBILITY: '0',
        NO_AT_BRIDGE: '1',
      },
      logFile,
      // XWayland and the session's shell end with it.
      group: true,
    },
  );
  await waitFor(
    () => {
      if (!child.running) throw new Error(`kwin_wayland ended: ${child.output.slice(-400)}`);
      return fs.existsSync(found);
    },
    { timeout: 30_000, interval: 100, message: 'kwin_wayland to start XWayland' },
  );
  return { child, display: fs.readFileSync(found, 'utf8').trim(), waylandDisplay: path.join(runtime, 'wayland-quib') };
}

/** Saves the screen of a KWin Wayland session (its ScreenShot2 interface) as a PNG. */
export async function kwinScreenshot(env, file, rect = { x: 0, y: 0, width: 1280, height: 800 }) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const raw = `${file}.ppm`;
  await runChecked('/usr/bin/python3', [path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'kwin-screenshot.py'),
    raw, String(rect.x), String(rect.y), String(rect.width), String(rect.height)], { env, timeout: 30_000 });
  await runChecked('convert', [raw, file]);
  fs.rmSync(raw, { force: true });
  return file;
}

/** Starts xcompmgr, so that translucent windows show what lies below them. */
export async function startCompositor(env, logFile) {
  const child = new Child('xcompmgr', [], { env, logFile });
  await waitFor(
    async () => {
      if (!child.running) throw new Error(`xcompmgr ended: ${child.output}`);
      const { code } = await run('/usr/bin/python3', ['-c', COMPOSITED_PROBE], { env });
      return code === 0;
    },
    { timeout: 10_000, interval: 200, message: 'xcompmgr to composite the screen' },
  );
  return child;
}

// Exits 0 when the screen is composited (GTK's own test for translucency).
const COMPOSITED_PROBE = `import sys, gi
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk
sys.exit(0 if Gdk.Screen.get_default().is_composited() else 1)`;

/** xdotool with the test display. */
export function xdotool(env, args) {
  return runChecked('xdotool', args, { env });
}

/**
 * Saves a PNG of the whole screen, or of `rect` ({x, y, width, height},
 * screen coordinates) only. A web view paints a moment after its page has
 * loaded, so this captures until two captures in a row are the same and
 * not of one colour (or `timeout` passes), and keeps the last.
 */
export async function screenshot(env, file, rect, { timeout = 8_000 } = {}) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const args = ['-window', 'root'];
  if (rect) args.push('-crop', `${rect.width}x${rect.height}+${rect.x}+${rect.y}`, '+repage');
  let previous = null;
  try {
    await waitFor(
      async () => {
        await runChecked('import', [...args, file], { env, timeout: 20_000 });
        const [signature, colours] = (await runChecked('identify', ['-format', '%# %k', file])).split(' ');
        const settled = signature === previous && Number(colours) > 1;
        previous = signature;
        return settled;
      },
      { timeout, interval: 250, message: `a settled screenshot ${file}` },
    );
  } catch {
    // Keep the last capture: a blank or changing screen is worth seeing too.
  }
  return file;
}
