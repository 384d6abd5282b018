// Client of the program's end-to-end control socket: one JSON request per
// line, one JSON response line with the same id.

import net from 'node:net';

import { waitFor } from './processes.mjs';

export class ControlError extends Error {}

export class ControlClient {
  /**
   * Connects, retrying until the program has opened the socket.
   * @param {string} socketPath
   * @param {{timeout?: number, alive?: () => boolean}} options
   *   alive: stops the retries early once the program has ended
   */
  static async connect(socketPath, { timeout = 20_000, alive = () => true } = {}) {
    const socket = await waitFor(
      () => {
        if (!alive()) throw new ControlError('the program ended before opening its control socket');
        return new Promise((resolve) => {
          const attempt = net.createConnection({ path: socketPath });
          attempt.once('connect', () => resolve(attempt));
          attempt.once('error', () => resolve(null));
        });
      },
      { timeout, interval: 100, message: `control socket ${socketPath}` },
    );
    return new ControlClient(socket);
  }

  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.pending = new Map();
    this.buffer = '';
    socket.setEncoding('utf8');
    socket.on('data', (text) => this.onData(text));
    socket.on('close', () => this.failAll(new ControlError('control connection closed')));
    socket.on('error', (error) => this.failAll(new ControlError(`control connection: ${error.message}`)));
  }

  onData(text) {
    this.buffer += text;
    let newline;
    while ((newline = this.buffer.indexOf('\n')) >= 0) {
      const line = this.buffer.slice(0, newline);
      this.buffer = this.buffer.slice(newline + 1);
      if (line.trim()) this.onLine(line);
    }
  }

  onLine(line) {
    let response;
    try {
      response = JSON.parse(line);
    } catch {
      this.failAll(new ControlError(`unreadable control response: ${line}`));
      return;
    }
    const call = this.pending.get(response.id);
    if (!call) return;
    this.pending.delete(response.id);
    clearTimeout(call.timer);
    if (response.ok) call.resolve(response.value);
    else call.reject(new ControlError(`${call.what}: ${response.error}`));
  }

  failAll(error) {
    for (const call of this.pending.values()) {
      clearTimeout(call.timer);
      call.reject(error);
    }
    this.pending.clear();
  }

  /**
   * Sends one request; resolves with its `value`, rejects with its `error`.
   * @param {string} op
   * @param {Record<string, unknown>} [fields]
   * @param {{timeout?: number}} [options]
   */
  request(op, fields = {}, { timeout = 15_000 } = {}) {
    const id = this.nextId++;
    const what = `control ${op}${fields.window ? ` (${fields.window})` : ''}`;
    return new Promise((resolve, reject) => {
      if (this.socket.destroyed) {
        reject(new ControlError('control connection closed'));
        return;
      }
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new ControlError(`${what}: no response within ${timeout} ms`));
      }, timeout);
      this.pending.set(id, { resolve, reject, timer, what });
      this.socket.write(`${JSON.stringify({ id, op, ...fields })}\n`);
    });
  }

  close() {
    this.socket.destroy();
  }
}

// Ids of the harness's own bridge calls start far above the page's own, so
// neither side ever takes the other's reply.
let nextInvokeId = 900_000_000;

/**
 * The script that calls a host command from a page exactly as the page's
 * bridge does: dispatch "quib:invoke" with a JSON detail, await the
 * "quib:reply" with the same id. It resolves to the reply record.
 */
export function invokeScript(cmd, args = {}) {
  const id = nextInvokeId++;
  const detail = JSON.stringify({ id, cmd, args });
  return `const id = ${id};
const detail = ${JSON.stringify(detail)};
return await new Promise((resolve) => {
  const onReply = (event) => {
    let reply;
    try { reply = JSON.parse(event.detail); } catch { return; }
    if (!reply || reply.id !== id) return;
    document.removeEventListener('quib:reply', onReply);
    resolve(reply);
  };
  document.addEventListener('quib:reply', onReply);
  document.dispatchEvent(new CustomEvent('quib:invoke', { detail }));
});`;
}
