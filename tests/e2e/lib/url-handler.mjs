// A stand-in for the desktop's default browser and mail program: a desktop
// entry that is the default handler for https, http and mailto URLs in one
// test home, and runs a script that records the arguments it was given.

import fs from 'node:fs';
import path from 'node:path';

import { readJsonLines } from './demo-site-client.mjs';

const DESKTOP_ID = 'quib-e2e-url-handler.desktop';
const SCHEMES = ['https', 'http', 'mailto'];

/**
 * Makes the recording handler the default for https, http and mailto URLs
 * for a program started with these XDG folders.
 * @param {{dataHome: string, configHome: string, dir: string}} where
 *   dir: folder for the script and its record
 * @returns {string} the record file: one JSON line {args, t} per start
 */
export function installUrlHandler({ dataHome, configHome, dir }) {
  const record = path.join(dir, 'opened-urls.jsonl');
  const script = path.join(dir, 'record-url.py');
  fs.mkdirSync(dir, { recursive: true });
  // One JSON line per start, so that a URL split into several arguments shows.
  fs.writeFileSync(
    script,
    `#!/usr/bin/python3
import json, sys, time
with open(${JSON.stringify(record)}, "a", encoding="utf-8") as out:
    out.write(json.dumps({"args": sys.argv[1:], "t": int(time.time() * 1000)}, ensure_ascii=False) + "\\n")
`,
    { mode: 0o755 },
  );

  const applications = path.join(dataHome, 'applications');
  fs.mkdirSync(applications, { recursive: true });
  const mimeTypes = SCHEMES.map((scheme) => `x-scheme-handler/${scheme};`).join('');
  fs.writeFileSync(
    path.join(applications, DESKTOP_ID),
    `[Desktop Entry]
Type=Application
Name=Recording URL handler
Exec=${script} %u
MimeType=${mimeTypes}
NoDisplay=true
`,
  );

  fs.mkdirSync(configHome, { recursive: true });
  const defaults = SCHEMES.map((scheme) => `x-scheme-handler/${scheme}=${DESKTOP_ID}`).join('\n');
  fs.writeFileSync(path.join(configHome, 'mimeapps.list'), `[Default Applications]\n${defaults}\n`);
  return record;
}

/** The handler's starts so far: [{args, t}]. */
export function openedUrls(record) {
  return readJsonLines(record);
}
