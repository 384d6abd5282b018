// Debian's chromium showing one page as an app window, the way a user would
// keep the companion page open without this program; and the page's
// load-event end read over the DevTools protocol.

import fs from 'node:fs';
import path from 'node:path';

import { Child, waitFor } from '../../tests/e2e/lib/processes.mjs';

export const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

/**
 * Starts `chromium --app=url` with its default rendering, a fresh profile,
 * no background traffic, and the loopback demo site's certificate accepted.
 * (As root chromium runs only with --no-sandbox.)
 */
export function startChromiumApp(url, { profileDir, env, logFile }) {
  fs.mkdirSync(profileDir, { recursive: true });
  const args = [
    `--app=${url}`,
    `--user-data-dir=${profileDir}`,
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--ignore-certificate-errors',
    '--window-size=380,680',
    '--remote-debugging-port=0',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return new Child(CHROMIUM, args, { env, group: true, logFile });
}

/** One DevTools protocol call over a fresh WebSocket; resolves its result. */
function devtoolsCall(socketUrl, method, params) {
  return new Promise((resolve, reject) => {
    const socket = new WebSocket(socketUrl);
    socket.onopen = () => socket.send(JSON.stringify({ id: 1, method, params }));
    socket.onmessage = (message) => {
      const reply = JSON.parse(message.data);
      if (reply.id !== 1) return;
      socket.close();
      if (reply.error) reject(new Error(reply.error.message));
      else resolve(reply.result);
    };
    socket.onerror = () => reject(new Error(`DevTools socket ${socketUrl} failed`));
  });
}

/** The load-event end (ms since the epoch) of the app window's page at `url`, once it has loaded. */
export async function chromiumLoadEnd(profileDir, url, { timeout = 60_000 } = {}) {
  const portFile = path.join(profileDir, 'DevToolsActivePort');
  const port = await waitFor(() => fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8').split('\n')[0], {
    timeout,
    message: 'chromium to open its DevTools port',
  });
  const target = await waitFor(
    async () => {
      const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
      return targets.find((t) => t.type === 'page' && t.url === url);
    },
    { timeout, message: `chromium to show ${url}` },
  );
  // The load event's end is set just after its handlers ran. The target
  // may still hold its first blank document, whose context then goes away:
  // ask again.
  const expression = `new Promise((done) => {
    const poll = () => (location.href === ${JSON.stringify(url)} && performance.timing.loadEventEnd > 0
      ? done(performance.timing.loadEventEnd) : setTimeout(poll, 10));
    poll();
  })`;
  return waitFor(
    async () => {
      const result = await devtoolsCall(target.webSocketDebuggerUrl, 'Runtime.evaluate', {
        expression,
        awaitPromise: true,
        returnByValue: true,
      });
      return result.result.value;
    },
    { timeout, message: `chromium to finish loading ${url}` },
  );
}
