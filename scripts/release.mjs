#!/usr/bin/env node
// Signs a built executable with minisign and writes the release document
// that the update endpoint serves.
//
//   node scripts/release.mjs --exe build/quib-companion --version 0.1.1 \
//     --url https://HOST/dl/quib-companion/0.1.1/quib-companion \
//     --key ~/.minisign/quib-companion.key --out out/latest.json \
//     [--notes TEXT] [--pub-date ISO-8601] [--target linux-x86_64]
//
// Writes EXE.minisig beside the executable (trusted comment
// "version:<v> file:<name> target:<t>", <name> being the last path segment
// of --url; the updater refuses a signature unless all three match the
// release it installs) and the document at --out. An encrypted key makes
// minisign ask for its password. The key never belongs in the repository.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

const SEMVER =
  /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(-((0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*)(\.(0|[1-9]\d*|\d*[A-Za-z-][0-9A-Za-z-]*))*))?(\+[0-9A-Za-z-]+(\.[0-9A-Za-z-]+)*)?$/;

/**
 * The name the signature gives the release's file: the last segment of the
 * download URL's path, as the URL writes it.
 * @param {string} url
 */
export function releaseFileName(url) {
  const name = new URL(url).pathname.split('/').at(-1);
  if (!name || name === '.' || name === '..') throw new Error(`download URL names no file: ${url}`);
  return name;
}

/**
 * Signs `exe` and returns the release document.
 * @param {{exe: string, version: string, url: string, key: string, notes?: string,
 *          pubDate?: string, target?: string, trustedComment?: string}} release
 * @returns {{version: string, notes: string, pub_date: string,
 *            platforms: Record<string, {url: string, signature: string}>}}
 */
export function signRelease(release) {
  if (!SEMVER.test(release.version)) throw new Error(`not a semantic version: ${release.version}`);
  if (!release.url.startsWith('https://')) throw new Error(`download URL must be https: ${release.url}`);
  const target = release.target ?? 'linux-x86_64';
  const signatureFile = `${release.exe}.minisig`;
  const comment = release.trustedComment ?? `version:${release.version} file:${releaseFileName(release.url)} target:${target}`;
  const signed = spawnSync('minisign', ['-S', '-s', release.key, '-m', release.exe, '-x', signatureFile, '-t', comment], {
    stdio: ['inherit', 'pipe', 'inherit'],
  });
  if (signed.status !== 0) throw new Error(`minisign failed (status ${signed.status})`);
  return {
    version: release.version,
    notes: release.notes ?? '',
    pub_date: release.pubDate ?? new Date().toISOString().replace(/\.\d{3}Z$/, 'Z'),
    platforms: {
      [target]: {
        url: release.url,
        signature: fs.readFileSync(signatureFile).toString('base64'),
      },
    },
  };
}

function main() {
  const { values } = parseArgs({
    options: {
      exe: { type: 'string' },
      version: { type: 'string' },
      url: { type: 'string' },
      key: { type: 'string' },
      out: { type: 'string' },
      notes: { type: 'string' },
      'pub-date': { type: 'string' },
      target: { type: 'string' },
    },
  });
  for (const name of ['exe', 'version', 'url', 'key', 'out']) {
    if (!values[name]) {
      console.error(`usage: release.mjs --exe FILE --version V --url URL --key KEY --out FILE [--notes T] [--pub-date D] [--target T]`);
      process.exit(2);
    }
  }
  const document = signRelease({
    exe: values.exe,
    version: values.version,
    url: values.url,
    key: values.key,
    notes: values.notes,
    pubDate: values['pub-date'],
    target: values.target,
  });
  fs.mkdirSync(path.dirname(path.resolve(values.out)), { recursive: true });
  fs.writeFileSync(values.out, `${JSON.stringify(document, null, 2)}\n`);
  console.log(`wrote ${values.out} and ${values.exe}.minisig`);
}

if (import.meta.url === `file://${process.argv[1]}`) main();
