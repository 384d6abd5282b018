// Debian's chromium (through playwright-core) and a loopback http server
// that the browser tests load their pages from.
import http from 'node:http';
import { chromium } from 'playwright-core';

/**
 * Starts the server with `serve` as its handler, then the browser.
 * @param {http.RequestListener} serve
 * @returns {Promise<{origin: string, browser: import('playwright-core').Browser, close: () => Promise<void>}>}
 */
export async function startBrowserAndSite(serve) {
  const server = http.createServer(serve);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  let browser;
  try {
    browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
  } catch (error) {
    server.close();
    throw error;
  }
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    browser,
    async close() {
      await browser.close();
      server.close();
    },
  };
}
