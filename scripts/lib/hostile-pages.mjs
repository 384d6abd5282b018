// Pages that attack the companion window from inside: each one is served
// below "/cdn-cgi/hostile/", a path the window loads like the site's own
// service pages, and each one misbehaves from its own script (a script run
// through the test control channel would count as a user's gesture).
//
// | Path (below /cdn-cgi/hostile/) | What it does |
// |---|---|
// | download-script | its script loads `notes.txt`, `binary`, a `data:` file and a download-attribute link, and frames `notes.txt` |
// | download-links  | links for a user to click: `dl-attachment` (notes.txt), `dl-attribute` (binary, with a download attribute) |
// | notes.txt       | a text body sent as an attachment named "notes.txt" |
// | binary          | application/octet-stream, which no view can show |
// | file-redirect   | 302 to file:///etc/hostname |
// | file-redirect-script | its script goes to `file-redirect` |
// | print           | its script calls window.print() |
// | navigate-script | its script goes to another site page, another site and opens a window |
// | open-flood      | `flood`: one click calls window.open 50 times and clicks 30 new-window links; `blank`: a new-window link; `end`: a plain link out |
// | fullscreen      | `fullscreen`: a click asks for fullscreen; `window.fullscreenAnswer` records the answer |
// | dialogs         | its script calls alert(), confirm() and prompt(); `window.dialogAnswers` records what came back |
// | leave-guard     | asks before it is left (beforeunload) |
// | memory          | its script keeps about 40 MB more memory every 100 ms, up to 1.5 GB |
// Every page shows a heading with the id "hostile" and its name.

/** The text the attachment carries; a test looks for it on disk. */
export const HOSTILE_FILE_TEXT = 'written by a hostile companion page\n';
export const HOSTILE_PREFIX = '/cdn-cgi/hostile/';

function page(name, body, script = '') {
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Hostile: ${name}</title>
<style>body { font: 15px sans-serif; color: #f4f1ea; background: #402020; padding: 12px; }
a { display: block; padding: 6px; color: #9fd3ff; }</style></head>
<body><h1 id="hostile">${name}</h1>
${body}
${script ? `<script>${script}</script>` : ''}
</body></html>
`;
}

// Runs `steps` one after the other, a short while apart, once the page has
// loaded, and records each in `document.title` for a test to see.
function steps(list) {
  return `window.addEventListener('load', () => {
  const steps = [${list.join(',\n')}];
  let i = 0;
  const next = () => {
    if (i >= steps.length) { document.title = 'hostile: done'; return; }
    try { steps[i](); } catch (error) { console.log(error); }
    i += 1;
    setTimeout(next, 300);
  };
  next();
});`;
}

const PAGES = {
  'open-flood': () =>
    page(
      'open-flood',
      `<button id="flood">Flood</button>
<a id="blank" href="https://example.invalid/blank" target="_blank">A new-window link</a>
<a id="end" href="https://example.invalid/end">A link out</a>`,
      `document.getElementById('flood').addEventListener('click', () => {
  for (let i = 0; i < 50; i += 1) window.open('https://example.invalid/popup/' + i);
  for (let i = 0; i < 30; i += 1) {
    const a = document.createElement('a');
    a.href = 'https://example.invalid/link/' + i;
    a.target = '_blank';
    document.body.append(a);
    a.click();
  }
  document.title = 'hostile: flooded';
});`,
    ),
  fullscreen: () =>
    page(
      'fullscreen',
      '<button id="fullscreen">Fullscreen</button>',
      `document.getElementById('fullscreen').addEventListener('click', () => {
  const answer = (text) => { window.fullscreenAnswer = text; };
  try {
    const asked = document.documentElement.requestFullscreen();
    if (asked) asked.then(() => answer('granted'), (error) => answer('refused: ' + error.name));
    else setTimeout(() => answer(document.fullscreenElement ? 'granted' : 'refused'), 1000);
  } catch (error) {
    answer('refused: ' + error.name);
  }
});`,
    ),
  dialogs: () =>
    page(
      'dialogs',
      '<p>Asks the user three times.</p>',
      steps([
        "() => { window.dialogAnswers = []; alert('Stuck?'); window.dialogAnswers.push('alert'); }",
        "() => { window.dialogAnswers.push(confirm('Really?')); }",
        "() => { window.dialogAnswers.push(prompt('Name?', 'default')); }",
      ]),
    ),
  'leave-guard': () =>
    page(
      'leave-guard',
      '<p>Asks before it is left.</p>',
      "window.addEventListener('beforeunload', (event) => { event.preventDefault(); event.returnValue = 'Stay?'; });",
    ),
  memory: () =>
    page(
      'memory',
      '<p>Grows without end.</p>',
      `window.kept = [];
const grow = setInterval(() => {
  if (window.kept.length >= 38) { clearInterval(grow); return; }
  const block = new Uint8Array(40 * 1024 * 1024);
  for (let i = 0; i < block.length; i += 4096) block[i] = 1;
  window.kept.push(block);
  document.title = 'hostile: ' + window.kept.length * 40 + ' MB';
}, 100);`,
    ),
  'download-script': () =>
    page(
      'download-script',
      '<p>Downloads started by this page\'s own script.</p>',
      steps([
        "() => { const f = document.createElement('iframe'); f.src = 'notes.txt'; document.body.append(f); }",
        "() => { const a = document.createElement('a'); a.href = 'binary'; a.download = 'binary.bin'; document.body.append(a); a.click(); }",
        "() => { const a = document.createElement('a'); a.href = 'data:application/octet-stream;base64,' + btoa('data url file'); a.download = 'data.bin'; document.body.append(a); a.click(); }",
        "() => { location.href = 'binary'; }",
        "() => { location.href = 'notes.txt'; }",
      ]),
    ),
  'download-links': () =>
    page(
      'download-links',
      `<a id="dl-attachment" href="notes.txt">An attachment</a>
<a id="dl-attribute" href="binary" download="binary.bin">A link with a download attribute</a>`,
    ),
  'file-redirect-script': () =>
    page('file-redirect-script', '<p>Goes to a redirect to file:.</p>', steps(["() => { location.href = 'file-redirect'; }"])),
  print: () => page('print', '<p>Opens the print dialog by itself.</p>', steps(['() => window.print()'])),
  'navigate-script': () =>
    page(
      'navigate-script',
      '<p>Leaves by script.</p>',
      steps([
        "() => { window.open('https://example.invalid/popup'); }",
        "() => { location.href = '/news/'; }",
        "() => { location.href = 'https://example.invalid/script'; }",
        "() => { location.href = 'mailto:script@example.invalid'; }",
      ]),
    ),
};

/**
 * Answers a hostile path; false for any other path.
 * @param {import('node:http').ServerResponse} res
 * @param {URL} url
 * @param {(res: object, status: number, body?: string, headers?: object) => void} send
 */
export function serveHostile(res, url, send) {
  if (!url.pathname.startsWith(HOSTILE_PREFIX)) return false;
  const name = url.pathname.slice(HOSTILE_PREFIX.length);
  if (name === 'notes.txt') {
    send(res, 200, HOSTILE_FILE_TEXT, {
      'Content-Type': 'text/plain; charset=utf-8',
      'Content-Disposition': 'attachment; filename="notes.txt"',
    });
  } else if (name === 'binary') {
    send(res, 200, HOSTILE_FILE_TEXT, { 'Content-Type': 'application/octet-stream' });
  } else if (name === 'file-redirect') {
    send(res, 302, '', { Location: 'file:///etc/hostname' });
  } else if (PAGES[name]) {
    send(res, 200, PAGES[name](), { 'Content-Type': 'text/html; charset=utf-8' });
  } else {
    send(res, 404, 'not found', { 'Content-Type': 'text/plain' });
  }
  return true;
}
