// The demo site as the tests see it: the process, its request log and its
// switches (files under its root folder, answers set for one path).

import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';

import { Child, waitFor } from './processes.mjs';

/** Reads JSON lines from `file` starting at byte `offset`. */
export function readJsonLines(file, offset = 0) {
  let text;
  try {
    const fd = fs.openSync(file, 'r');
    try {
      const size = fs.fstatSync(fd).size;
      const buffer = Buffer.alloc(Math.max(0, size - offset));
      fs.readSync(fd, buffer, 0, buffer.length, offset);
      text = buffer.toString('utf8');
    } finally {
      fs.closeSync(fd);
    }
  } catch (error) {
    if (error.code === 'ENOENT') return [];
    throw error;
  }
  // A line still being written has no newline yet; leave it for the next read.
  const complete = text.slice(0, text.lastIndexOf('\n') + 1);
  return complete
    .split('\n')
    .filter((line) => line.trim())
    .map((line) => JSON.parse(line));
}

/** Current size of `file`, 0 when missing: the offset of the next entry. */
export function logOffset(file) {
  try {
    return fs.statSync(file).size;
  } catch {
    return 0;
  }
}

export class DemoSite {
  /**
   * Starts the site. The program's build fixes the port, so when another
   * test file still holds it, this waits for it to become free (port 0: any
   * free port).
   * @param {{script: string, port: number, certDir: string, dir: string, fixtures?: string}} options
   */
  static async start({ script, port, certDir, dir, fixtures }) {
    const root = path.join(dir, 'site-root');
    const log = path.join(dir, 'site-requests.jsonl');
    fs.mkdirSync(root, { recursive: true });
    const args = [script, '--port', String(port), '--cert', certDir, '--log', log, '--root', root];
    if (fixtures) args.push('--fixtures', fixtures);
    const child = await waitFor(
      async () => {
        const attempt = new Child(process.execPath, args, { logFile: path.join(dir, 'site.log') });
        try {
          await attempt.waitForOutput(/^listening on https:/m, 10_000);
          return attempt;
        } catch (error) {
          await attempt.stop();
          if (/EADDRINUSE/.test(attempt.output)) return null;
          throw error;
        }
      },
      { timeout: 60_000, interval: 500, message: `port ${port} for the demo site` },
    );
    // Port 0 lets the system choose; the site prints the port it got.
    const bound = Number(child.output.match(/listening on https:\/\/127\.0\.0\.1:(\d+)/)[1]);
    return new DemoSite({ child, port: bound, certDir, root, log });
  }

  constructor({ child, port, certDir, root, log }) {
    this.child = child;
    this.port = port;
    this.origin = `https://127.0.0.1:${port}`;
    this.root = root;
    this.log = log;
    this.ca = fs.readFileSync(path.join(certDir, 'cert.pem'));
  }

  /** Byte offset of the next request entry, to read a test's requests only. */
  offset() {
    return logOffset(this.log);
  }

  /** Requests logged since `offset`: {t, method, path, query, headers}. */
  requests(offset = 0) {
    return readJsonLines(this.log, offset);
  }

  /** Serves `content` at site path `urlPath` from the site's root folder. */
  putFile(urlPath, content) {
    const file = path.join(this.root, urlPath);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, content);
  }

  /** Sets the answer for one path: {status, body, contentType, headers}. */
  respond(urlPath, answer) {
    return this.admin('POST', '/__demo/respond', JSON.stringify({ path: urlPath, ...answer }));
  }

  /** Back to the site's own answers: no set answers, an empty root folder. */
  async reset() {
    await this.admin('DELETE', '/__demo/respond');
    for (const entry of fs.readdirSync(this.root)) {
      fs.rmSync(path.join(this.root, entry), { recursive: true, force: true });
    }
  }

  admin(method, urlPath, body) {
    return new Promise((resolve, reject) => {
      const request = https.request(
        { host: '127.0.0.1', port: this.port, path: urlPath, method, ca: this.ca, timeout: 5_000 },
        (response) => {
          response.resume();
          response.on('end', () =>
            response.statusCode < 300 ? resolve() : reject(new Error(`demo site ${method} ${urlPath}: ${response.statusCode}`)),
          );
        },
      );
      request.on('timeout', () => request.destroy(new Error(`demo site ${method} ${urlPath}: timeout`)));
      request.on('error', reject);
      request.end(body);
    });
  }

  stop() {
    return this.child.stop();
  }
}
