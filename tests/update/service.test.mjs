// Tables for the real self-update service (libcurl, libsodium, the Linux
// installer) against the demo site: update_probe checks, or checks and
// installs into a stand-in executable, and prints what happened.
//
//   UPDATE_PROBE=build/tests/update_probe node --test tests/update/
//
// Every failed installation must leave the stand-in byte-identical.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { signRelease } from '../../scripts/release.mjs';
import { DemoSite } from '../e2e/lib/demo-site-client.mjs';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const BUILD = path.join(REPO, 'build');
const PROBE = path.resolve(process.env.UPDATE_PROBE ?? path.join(BUILD, 'tests', 'update_probe'));
const CERT_DIR = path.join(BUILD, 'demo-cert');
const KEY_DIR = path.join(BUILD, 'update-key');
const ENDPOINT_PATH = '/dl/quib-companion/updater/latest.json';
const RELEASE_PATH = '/dl/quib-companion/0.1.1/quib-companion';
const RELEASE_SIZE = 1_200_000;
const INSTALLED = Buffer.from('#!/bin/sh\necho installed 0.1.0\n');

let site;
let dir;
let release; // the release's bytes
let otherKey; // a key pair the program does not trust
let otherCert; // a certificate the site was not made with

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quib-update-'));
  site = await DemoSite.start({ script: path.join(REPO, 'scripts', 'demo-site.mjs'), port: 0, certDir: CERT_DIR, dir });
  release = crypto.randomBytes(RELEASE_SIZE);
  fs.writeFileSync(path.join(dir, 'quib-companion'), release);
  fs.writeFileSync(path.join(dir, 'tampered'), Buffer.concat([release.subarray(0, 1000), Buffer.from('x'), release.subarray(1001)]));
  otherKey = path.join(dir, 'other.key');
  execFileSync('minisign', ['-G', '-W', '-p', path.join(dir, 'other.pub'), '-s', otherKey], { stdio: 'ignore' });
  execFileSync('bash', [path.join(REPO, 'scripts', 'make-cert.sh'), path.join(dir, 'other-cert')], { stdio: 'ignore' });
  otherCert = path.join(dir, 'other-cert', 'cert.pem');
});

after(async () => {
  await site?.stop();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

/** A release document for `version` whose download is `RELEASE_PATH`. */
function documentFor(version, { key = path.join(KEY_DIR, 'update.key'), file = 'quib-companion', trustedComment } = {}) {
  const exe = path.join(dir, file);
  const signed = signRelease({ exe, version, url: `${site.origin}${RELEASE_PATH}`, key, trustedComment });
  return signed;
}

/**
 * Runs the probe against the site with a fresh stand-in executable.
 * @returns {{lines: object[], exe: Buffer, mode: number}}
 */
function probe({ install = false, maxDownload, ca = path.join(CERT_DIR, 'cert.pem'), extra = [] } = {}) {
  const home = fs.mkdtempSync(path.join(dir, 'run-'));
  const exe = path.join(home, 'quib-companion');
  fs.writeFileSync(exe, INSTALLED, { mode: 0o755 });
  const args = ['--endpoint', `${site.origin}${ENDPOINT_PATH}`, '--key', path.join(KEY_DIR, 'update.pub'),
    '--ca', ca, '--current', '0.1.0', '--exe', exe, '--cache', path.join(home, 'cache')];
  if (install) args.push('--install');
  if (maxDownload) args.push('--max-download', String(maxDownload));
  args.push(...extra);
  const run = spawnSync(PROBE, args, { encoding: 'utf8', timeout: 60_000 });
  assert.equal(run.status, 0, run.stderr);
  const lines = run.stdout.trim().split('\n').map((line) => JSON.parse(line));
  const leftovers = fs.readdirSync(home).filter((name) => name !== 'quib-companion' && name !== 'cache');
  assert.deepEqual(leftovers, [], 'nothing but the executable beside it');
  const cache = path.join(home, 'cache');
  if (fs.existsSync(cache)) assert.deepEqual(fs.readdirSync(cache), [], 'the download is removed');
  return { lines, exe: fs.readFileSync(exe), mode: fs.statSync(exe).mode & 0o777 };
}

describe('checks', () => {
  const table = [
    { name: '204 means no update', answer: { status: 204 }, want: { update: null } },
    { name: 'the same version', version: '0.1.0', want: { update: null } },
    { name: 'an older version', version: '0.0.9', want: { update: null } },
    { name: 'a newer version', version: '0.1.1', want: { update: '0.1.1' } },
    { name: 'a newer pre-release', version: '0.1.1-rc.1', want: { update: '0.1.1-rc.1' } },
    { name: 'a pre-release of the running version', version: '0.1.0-rc.9', want: { update: null } },
    { name: 'build metadata ranks above none', version: '0.1.0+build.2', want: { update: '0.1.0+build.2' } },
    { name: 'status 500', answer: { status: 500, body: 'oops' }, error: /HTTP 500/ },
    { name: 'status 404', answer: { status: 404 }, error: /HTTP 404/ },
    { name: 'a broken document', answer: { body: '{"version": "0.1.1", ' }, error: /not JSON/ },
    { name: 'an oversized document', answer: { body: `{"notes": "${'x'.repeat(300 * 1024)}"}` }, error: /larger than/ },
    { name: 'an oversized document without a length', answer: { body: 'x'.repeat(300 * 1024), chunkSize: 16384 }, error: /larger than/ },
    { name: 'no entry for this target', document: { version: '0.1.1', platforms: { 'windows-x86_64': { url: 'https://x/y', signature: 'eA==' } } }, error: /no entry for linux-x86_64/ },
    { name: 'an invalid version', document: { version: 'v0.2', platforms: {} }, error: /invalid version/ },
    { name: 'a redirect to http', answer: { status: 302, headers: { Location: 'http://127.0.0.1:9/x' } }, error: /protocol|not supported|disabled/i },
    // Only the given certificate is trusted, and the site's is another one.
    { name: 'a site whose certificate is not the trusted one', version: '0.1.1', ca: () => otherCert, error: /certificate|verif/i },
  ];
  for (const row of table) {
    test(row.name, async () => {
      await site.reset();
      if (row.answer) await site.respond(ENDPOINT_PATH, row.answer);
      else site.putFile(ENDPOINT_PATH, JSON.stringify(row.document ?? documentFor(row.version)));
      const { lines, exe } = probe({ ca: row.ca?.() });
      const last = lines.at(-1);
      if (row.error) assert.match(last.error ?? '', row.error, JSON.stringify(last));
      else assert.deepEqual(last, row.want);
      assert.deepEqual(exe, INSTALLED);
    });
  }
});

describe('installations', () => {
  const failures = [
    { name: 'a bad signature', setup: () => ({ doc: { ...documentFor('0.1.1'), platforms: { 'linux-x86_64': { url: `${site.origin}${RELEASE_PATH}`, signature: Buffer.from('untrusted comment: x\nRWQ=\ntrusted comment: x\nRWQ=\n').toString('base64') } } } }), error: /invalid signature/ },
    { name: "another key's signature", setup: () => ({ doc: documentFor('0.1.1', { key: otherKey }) }), error: /another key/ },
    { name: 'a tampered download', setup: () => ({ doc: documentFor('0.1.1'), serve: { file: path.join(dir, 'tampered') } }), error: /signature verification failed/ },
    { name: 'a truncated download', setup: () => ({ doc: documentFor('0.1.1'), serve: { file: path.join(dir, 'quib-companion'), truncateAt: 700_000 } }), error: /partial|incomplete|closed|end of file|terminated/i },
    { name: 'a signed version that differs from the document', setup: () => ({ doc: documentFor('0.1.1', { trustedComment: 'version:0.1.0 file:quib-companion target:linux-x86_64' }) }), error: /signed version 0\.1\.0 does not match release version 0\.1\.1/ },
    { name: "the release's signed Windows installer", setup: () => ({ doc: documentFor('0.1.1', { trustedComment: 'version:0.1.1 file:quib-companion-setup.exe target:windows-x86_64' }) }), error: /signed file quib-companion-setup\.exe does not match release file quib-companion/ },
    { name: "minisign's default comment, which names no version", setup: () => ({ doc: documentFor('0.1.1', { trustedComment: `timestamp:${Math.floor(Date.now() / 1000)}\tfile:quib-companion\thashed` }) }), error: /names no version/ },
    { name: 'a signature naming no target', setup: () => ({ doc: documentFor('0.1.1', { trustedComment: 'version:0.1.1 file:quib-companion' }) }), error: /names no target/ },
    { name: 'a missing download', setup: () => ({ doc: documentFor('0.1.1'), serve: { status: 404, body: 'gone' } }), error: /HTTP 404/ },
    { name: 'a download over the size cap', setup: () => ({ doc: documentFor('0.1.1'), serve: { file: path.join(dir, 'quib-companion') }, maxDownload: 1_000_000 }), error: /too large|larger than/ },
  ];
  for (const row of failures) {
    test(`${row.name} changes nothing`, async () => {
      await site.reset();
      const { doc, serve, maxDownload } = row.setup();
      site.putFile(ENDPOINT_PATH, JSON.stringify(doc));
      if (serve) await site.respond(RELEASE_PATH, serve);
      else site.putFile(RELEASE_PATH, release);
      const { lines, exe, mode } = probe({ install: true, maxDownload });
      assert.match(lines.at(-1).error ?? '', row.error, JSON.stringify(lines.at(-1)));
      assert.deepEqual(exe, INSTALLED);
      assert.equal(mode, 0o755);
    });
  }

  const slow = [
    { name: 'a release document dripped at 100 B/s ends at its deadline', document: { bytesPerSecond: 100 }, extra: ['--document-deadline-ms', '1500'], error: /timed out/i },
    { name: 'a download dripped at 100 B/s ends below the minimum rate', download: { bytesPerSecond: 100 }, extra: ['--min-rate', '2000', '--slow-period', '2'], error: /too slow/i },
    { name: 'a download dripped at 100 B/s ends when the program quits', download: { bytesPerSecond: 100 }, extra: ['--cancel-after-ms', '1000'], error: /update cancelled/ },
  ];
  for (const row of slow) {
    test(`${row.name} and changes nothing`, async () => {
      await site.reset();
      const doc = JSON.stringify(documentFor('0.1.1'));
      if (row.document) await site.respond(ENDPOINT_PATH, { body: `${doc}${' '.repeat(20_000)}`, ...row.document });
      else site.putFile(ENDPOINT_PATH, doc);
      if (row.download) await site.respond(RELEASE_PATH, { file: path.join(dir, 'quib-companion'), ...row.download });
      const { lines, exe, mode } = probe({ install: true, extra: row.extra });
      assert.match(lines.at(-1).error ?? '', row.error, JSON.stringify(lines.at(-1)));
      assert.deepEqual(exe, INSTALLED);
      assert.equal(mode, 0o755);
    });
  }

  const successes = [
    { name: 'with a length', serve: {}, total: RELEASE_SIZE },
    { name: 'without a length, in 16 384-byte chunks', serve: { chunkSize: 16384 }, total: null },
  ];
  for (const row of successes) {
    test(`a signed release ${row.name} is installed with two progress events`, async () => {
      await site.reset();
      site.putFile(ENDPOINT_PATH, JSON.stringify(documentFor('0.1.1')));
      await site.respond(RELEASE_PATH, { file: path.join(dir, 'quib-companion'), ...row.serve });
      const { lines, exe, mode } = probe({ install: true });
      assert.deepEqual(lines.slice(0, -1), [{ progress: [524288, row.total] }, { progress: [1048576, row.total] }]);
      assert.ok(lines.at(-1).installed, JSON.stringify(lines.at(-1)));
      assert.ok(exe.equals(release), 'the executable is the release');
      assert.equal(mode, 0o755);
    });
  }
});
