// Child processes of the end-to-end tests: started, waited for with a
// timeout, and always ended, also when a test fails or the runner is
// interrupted.

import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';

/** Every child still running; killed when this process ends for any reason. */
const live = new Set();

function killAll() {
  for (const proc of live) proc.kill('SIGKILL');
  live.clear();
}

process.on('exit', killAll);
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    killAll();
    process.exit(128 + (signal === 'SIGINT' ? 2 : 15));
  });
}

/**
 * Polls `probe` until it returns a truthy value, which is returned. A probe
 * that throws counts as "not yet"; its last error is named on timeout.
 * @template T
 * @param {() => T | Promise<T>} probe
 * @param {{timeout?: number, interval?: number, message?: string}} [options]
 * @returns {Promise<T>}
 */
export async function waitFor(probe, { timeout = 10_000, interval = 100, message = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
      last = value;
    } catch (error) {
      last = error;
    }
    if (Date.now() >= deadline) {
      const detail = last instanceof Error ? last.message : JSON.stringify(last);
      throw new Error(`timed out after ${timeout} ms waiting for ${message} (last: ${detail})`);
    }
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}

/** Resolves after `ms`, or rejects with `message` if `promise` takes longer. */
export function withTimeout(promise, ms, message) {
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${message}`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

/**
 * A started child process with its output kept in memory (and in `logFile`
 * when given).
 */
export class Child {
  /**
   * @param {string} command
   * @param {string[]} args
   * @param {{env?: NodeJS.ProcessEnv, logFile?: string, group?: boolean, extraFds?: number}} options
   *   group: start it in its own process group, so that ending it also ends
   *   what it started (the web view's helper processes).
   */
  constructor(command, args, { env = process.env, logFile, group = false, extraFds = 0 } = {}) {
    this.name = command.split('/').pop();
    this.output = '';
    this.group = group;
    const stdio = ['ignore', 'pipe', 'pipe', ...Array(extraFds).fill('pipe')];
    this.proc = spawn(command, args, { env, stdio, detached: group });
    live.add(this);
    const log = logFile ? fs.createWriteStream(logFile, { flags: 'a' }) : null;
    const keep = (chunk) => {
      this.output += chunk.toString();
      log?.write(chunk);
    };
    this.proc.stdout.on('data', keep);
    this.proc.stderr.on('data', keep);
    this.exited = new Promise((resolve) => {
      this.proc.on('error', (error) => {
        this.output += `\n[spawn failed: ${error.message}]\n`;
        resolve({ code: null, signal: null, error });
      });
      this.proc.on('exit', (code, signal) => resolve({ code, signal }));
    }).then((status) => {
      live.delete(this);
      this.status = status;
      // Let the pipes drain so the output is complete for the caller.
      return new Promise((resolve) => setImmediate(() => (log ? log.end(() => resolve(status)) : resolve(status))));
    });
  }

  get pid() {
    return this.proc.pid;
  }

  get running() {
    return this.status === undefined;
  }

  /** Sends a signal (to the whole group if it has one); no-op once ended. */
  kill(signal = 'SIGTERM') {
    if (!this.running || this.proc.pid === undefined) return;
    try {
      if (this.group) process.kill(-this.proc.pid, signal);
      else this.proc.kill(signal);
    } catch {
      // Already gone.
    }
  }

  /** Resolves when a line of the output matches; rejects if the child ends first. */
  async waitForOutput(pattern, timeout = 10_000) {
    await waitFor(
      () => {
        if (pattern.test(this.output)) return true;
        if (!this.running) throw new Error(`${this.name} ended: ${JSON.stringify(this.status)}\n${this.output}`);
        return false;
      },
      { timeout, interval: 50, message: `${this.name} to print ${pattern}` },
    );
  }

  /** Waits for the exit status; rejects after `timeout`. */
  wait(timeout = 10_000) {
    return withTimeout(this.exited, timeout, `${this.name} (pid ${this.pid}) to exit`);
  }

  /** SIGTERM, then SIGKILL if it has not ended within `timeout`; returns the status. */
  async stop(timeout = 5_000) {
    if (!this.running) return this.status;
    this.kill('SIGTERM');
    try {
      return await this.wait(timeout);
    } catch {
      this.kill('SIGKILL');
      return this.wait(timeout);
    }
  }
}

/** Runs a command to its end; resolves {code, stdout, stderr}, never rejects for a non-zero code. */
export function run(command, args, { env = process.env, timeout = 10_000, encoding = 'utf8' } = {}) {
  return new Promise((resolve, reject) => {
    execFile(command, args, { env, timeout, encoding, maxBuffer: 64 * 1024 * 1024 }, (error, stdout, stderr) => {
      if (error && typeof error.code !== 'number') {
        reject(new Error(`${command} ${args.join(' ')}: ${error.message}\n${stderr}`));
        return;
      }
      resolve({ code: error ? error.code : 0, stdout, stderr });
    });
  });
}

/** Runs a command and returns its standard output; rejects on a non-zero exit. */
export async function runChecked(command, args, options) {
  const result = await run(command, args, options);
  if (result.code !== 0) {
    throw new Error(`${command} ${args.join(' ')} exited with ${result.code}: ${result.stderr}`);
  }
  return result.stdout;
}
