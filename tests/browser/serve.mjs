// What the browser tests share: the settings page's content policy (as the
// program sends it), a loopback server that answers with it, and Debian's
// chromium through playwright-core.
import http from 'node:http';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const policy =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data:; connect-src 'self' ipc: https://127.0.0.1:8743";

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.png': 'image/png', '.json': 'application/json' };

/**
 * Serves `body(pathname)` (bytes, or null for 404) on 127.0.0.1 under the
 * page's content policy. Resolves the server and its origin.
 * @param {(pathname: string) => Promise<Buffer | string | null>} body
 */
export async function servePage(body) {
  const server = http.createServer(async (request, response) => {
    const { pathname } = new URL(request.url, 'http://localhost');
    const name = pathname === '/' ? '/index.html' : pathname;
    const bytes = await body(name).catch(() => null);
    if (bytes == null) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(name)] ?? 'application/octet-stream',
      'content-security-policy': policy });
    response.end(bytes);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

/** Debian's chromium, headless. */
export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}
