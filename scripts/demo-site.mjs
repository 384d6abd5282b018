#!/usr/bin/env node
// A local stand-in for the fan site, served over https on 127.0.0.1 only, for
// the demo build and the end-to-end tests.
//
//   node scripts/demo-site.mjs --port 8743 --cert DIR --log FILE [--root DIR] [--fixtures DIR]
//
// --cert DIR     folder with cert.pem and key.pem (scripts/make-cert.sh DIR)
// --log FILE     every request is appended as one JSON line, written at once
// --root DIR     files here are served at their own path before anything else
//                (e.g. DIR/dl/quib-companion/updater/latest.json turns the
//                update endpoint's "no update" into that release document)
// --fixtures DIR where "/alerts/*.json" come from (default: panel/fixtures)
//
// Tests can also change one path's answer while the site runs:
//   POST   /__demo/respond  {"path", "status", "body", "contentType", "headers",
//                            "file", "chunkSize", "truncateAt", "bytesPerSecond"}
//   ("file": serve that file's bytes as the body; "chunkSize": send the body
//   in pieces of that many bytes without a Content-Length; "truncateAt":
//   announce the full length, send that many bytes, then drop the connection;
//   "bytesPerSecond": announce the full length and drip the body at that
//   rate, a tenth of it every 100 ms, as a hostile or failing server would)
//   DELETE /__demo/respond?path=P   (one path)   DELETE /__demo/respond   (all)
// Requests to /__demo/ are not logged.

import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { COMPANION_PATHS, HOME_PATHS, cdnPage, companionPage, homePage, newsPage } from './lib/demo-pages.mjs';
import { serveHostile } from './lib/hostile-pages.mjs';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const UPDATE_PATH = '/dl/quib-companion/updater/latest.json';
const ALERTS_FILE = /^\/alerts\/(plan|digest\.[A-Za-z-]+)\.json$/;

const CONTENT_TYPES = {
  '.json': 'application/json',
  '.html': 'text/html; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.sig': 'text/plain; charset=utf-8',
  '.minisig': 'text/plain; charset=utf-8',
};

function readOptions() {
  const { values } = parseArgs({
    options: {
      port: { type: 'string', default: '8743' },
      cert: { type: 'string' },
      log: { type: 'string' },
      root: { type: 'string' },
      fixtures: { type: 'string', default: path.join(REPO, 'panel', 'fixtures') },
    },
  });
  if (!values.cert || !values.log) {
    console.error('usage: demo-site.mjs --port N --cert DIR --log FILE [--root DIR] [--fixtures DIR]');
    process.exit(2);
  }
  return { ...values, port: Number(values.port) };
}

/** Appends one JSON line per request; synchronous so a reader sees it at once. */
function openRequestLog(file) {
  fs.mkdirSync(path.dirname(path.resolve(file)), { recursive: true });
  const fd = fs.openSync(file, 'a');
  return {
    write(entry) {
      fs.writeSync(fd, `${JSON.stringify(entry)}\n`);
    },
    close() {
      fs.closeSync(fd);
    },
  };
}

/** A file below `dir` for a URL path, or null; never leaves `dir`. */
function fileBelow(dir, urlPath) {
  if (!dir || urlPath.endsWith('/')) return null;
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const file = path.resolve(dir, `.${path.posix.normalize(decoded)}`);
  if (!file.startsWith(path.resolve(dir) + path.sep)) return null;
  try {
    return fs.statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

function contentTypeOf(file) {
  return CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream';
}

function send(res, status, body = '', headers = {}) {
  res.writeHead(status, { 'Cache-Control': 'no-store', ...headers });
  res.end(body);
}

function sendFile(res, file, headers = {}) {
  send(res, 200, fs.readFileSync(file), { 'Content-Type': contentTypeOf(file), ...headers });
}

const CORS = { 'Access-Control-Allow-Origin': '*' };
const HTML = { 'Content-Type': 'text/html; charset=utf-8' };

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

async function handleAdmin(req, res, url, overrides) {
  if (url.pathname !== '/__demo/respond') return send(res, 404);
  if (req.method === 'DELETE') {
    const one = url.searchParams.get('path');
    if (one === null) overrides.clear();
    else overrides.delete(one);
    return send(res, 204);
  }
  if (req.method !== 'POST') return send(res, 405);
  let rule;
  try {
    rule = JSON.parse(await readBody(req));
  } catch {
    return send(res, 400, 'body must be JSON');
  }
  if (typeof rule?.path !== 'string' || !rule.path.startsWith('/')) {
    return send(res, 400, 'path must start with /');
  }
  overrides.set(rule.path, rule);
  return send(res, 204);
}

function overrideBody(rule) {
  if (typeof rule.file === 'string') return fs.readFileSync(rule.file);
  if (typeof rule.body === 'string') return Buffer.from(rule.body);
  return Buffer.from(rule.body === undefined ? '' : JSON.stringify(rule.body));
}

/** Resolves once `res` has taken `chunk` (so pieces leave one by one). */
function writeChunk(res, chunk) {
  return new Promise((resolve) => res.write(chunk, resolve));
}

/** Sends `body` at `rate` bytes a second until it is sent or the client leaves. */
async function drip(res, body, rate) {
  const piece = Math.max(1, Math.floor(rate / 10));
  for (let at = 0; at < body.length && !res.destroyed; at += piece) {
    await writeChunk(res, body.subarray(at, at + piece));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!res.destroyed) res.end();
}

async function sendOverride(res, rule) {
  const body = overrideBody(rule);
  const status = rule.status ?? 200;
  const headers = { 'Cache-Control': 'no-store', ...CORS, ...(rule.headers ?? {}) };
  if (rule.contentType) headers['Content-Type'] = rule.contentType;
  if (Number.isInteger(rule.truncateAt)) {
    res.writeHead(status, { ...headers, 'Content-Length': body.length });
    await writeChunk(res, body.subarray(0, rule.truncateAt));
    res.destroy();
    return;
  }
  if (Number.isInteger(rule.bytesPerSecond) && rule.bytesPerSecond > 0) {
    res.writeHead(status, { ...headers, 'Content-Length': body.length });
    await drip(res, body, rule.bytesPerSecond);
    return;
  }
  if (Number.isInteger(rule.chunkSize) && rule.chunkSize > 0) {
    res.writeHead(status, headers);
    for (let at = 0; at < body.length; at += rule.chunkSize) {
      await writeChunk(res, body.subarray(at, at + rule.chunkSize));
    }
    res.end();
    return;
  }
  res.writeHead(status, { 'Content-Length': body.length, ...headers });
  res.end(body);
}

/** The site's own pages; false when the path is none of them. */
function serveSite(res, url, options) {
  const where = { path: url.pathname, query: url.search.slice(1), origin: url.origin };
  const companionLocale = COMPANION_PATHS.get(url.pathname);
  if (companionLocale) return send(res, 200, companionPage(companionLocale, where), HTML), true;
  const homeLocale = HOME_PATHS.get(url.pathname);
  if (homeLocale) return send(res, 200, homePage(homeLocale), HTML), true;
  if (url.pathname === '/news/') return send(res, 200, newsPage(), HTML), true;
  if (url.pathname.startsWith('/cdn-cgi/')) {
    send(res, 200, cdnPage(url.pathname, url.origin), { 'Content-Type': 'text/plain; charset=utf-8' });
    return true;
  }
  if (url.pathname === UPDATE_PATH) return send(res, 204, '', CORS), true;
  if (ALERTS_FILE.test(url.pathname)) {
    const file = fileBelow(options.fixtures, url.pathname.slice('/alerts'.length));
    if (file) sendFile(res, file, CORS);
    else send(res, 404, 'not found', { ...CORS, 'Content-Type': 'text/plain' });
    return true;
  }
  return false;
}

function main() {
  const options = readOptions();
  const log = openRequestLog(options.log);
  const overrides = new Map();
  const tls = {
    cert: fs.readFileSync(path.join(options.cert, 'cert.pem')),
    key: fs.readFileSync(path.join(options.cert, 'key.pem')),
  };

  const server = https.createServer(tls, (req, res) => {
    handle(req, res).catch((error) => {
      console.error(`demo site: ${req.url}: ${error.message}`);
      if (!res.headersSent) send(res, 500, 'server error');
      else res.destroy();
    });
  });

  async function handle(req, res) {
    const url = new URL(req.url ?? '/', `https://${req.headers.host ?? `127.0.0.1:${options.port}`}`);
    if (url.pathname.startsWith('/__demo/')) return handleAdmin(req, res, url, overrides);

    log.write({
      t: Date.now(),
      method: req.method,
      path: url.pathname,
      query: url.search.slice(1),
      headers: {
        origin: req.headers.origin ?? null,
        accept: req.headers.accept ?? null,
        'user-agent': req.headers['user-agent'] ?? null,
      },
    });

    if (req.method === 'OPTIONS') {
      return send(res, 204, '', {
        ...CORS,
        'Access-Control-Allow-Methods': 'GET, HEAD, OPTIONS',
        'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] ?? '*',
      });
    }
    const override = overrides.get(url.pathname);
    if (override) return sendOverride(res, override);
    const rootFile = fileBelow(options.root, url.pathname);
    if (rootFile) return sendFile(res, rootFile, CORS);
    if (serveHostile(res, url, send)) return;
    if (!serveSite(res, url, options)) send(res, 404, 'not found', { 'Content-Type': 'text/plain' });
  }

  server.on('error', (error) => {
    console.error(`demo site: ${error.message}`);
    process.exit(1);
  });
  server.listen(options.port, '127.0.0.1', () => {
    console.log(`listening on https://127.0.0.1:${server.address().port}`);
  });

  const stop = () => {
    server.close(() => {
      log.close();
      process.exit(0);
    });
    server.closeAllConnections();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main();
