// Deterministic generator of URL-like inputs for the differential test: takes
// seed inputs and applies random mutations drawn from the characters and
// pieces the URL reader treats specially. The same seed always gives the
// same inputs, so a disagreement found once can be found again.

/** @param {number} seed @returns {() => number} uniform in [0, 1) */
export function mulberry32(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const DELIMITERS = [...'\\/.%@:[]?#\t\n\r '];
const ASCII_ODD = [...'\0\x01\x1f\x7f"<>`{}|^\'$&+,;=!~*()_-'];
const LOOKALIKES = [
  '\u0430', '\u0435', '\u043e', '\u0440', '\u0441', '\u0456', '\u04cf', // Cyrillic а е о р с і ӏ
  '\uff41', '\uff23', '\uff10', '\uff1a', '\uff0f', '\uff20', // fullwidth a C 0 : / @
  '\u3002', '\uff0e', '\uff61', '\u2024', // full stops
  '\u200b', '\u200c', '\u200d', '\u00ad', '\ufeff', '\u2060', // invisible
  '\u0301', '\u0308', // combining marks
  '\u00df', '\u03c2', '\u0131', '\u2126', '\u212a', '\u017f', // case and deviation oddities
  '\u24b6', '\u2460', '\u00bd', '\u2488', '\u2603', '\u{1f600}', // circled, fractions, symbols
  '\u05d0', '\u0627', '\u0661', // right-to-left
  '\u4e2d', '\uac00', '\u00e9', '\u00f1', '\u00fc',
  '\ufffd', '\u{10ffff}', '\u0378', // replacement, noncharacter, unassigned
];
const PIECES = [
  '/./', '/../', '/%2e/', '/%2E%2e/', '/.%2e/', '\\..\\', '/..', '/.', '//', '\\\\',
  ':0', ':80', ':443', ':65535', ':65536', ':', ':a', ':0x50', ':08', ':99999999999',
  '%', '%2', '%zz', '%41', '%00', '%2F', '%5C', '%40', '%3A', '%2e', '%25', '%E2%80%AE', '%C0%AE', '%ff',
  '0x1f', '0X7F', '077', '08', '09', '4294967295', '4294967296', '256', '0x', '1.2.3', '0.0.0.0',
  '[::1]', '[::]', '[1:2:3:4:5:6:7:8]', '[::ffff:1.2.3.4]', '[v1.x]', '[fe80::1%25eth0]', '[',
  'xn--', 'xn--nxa', 'xn--zca', 'xn--ls8h', 'XN--ab', 'xn--a-', '--', 'localhost', 'LOCALHOST',
  'user:pass@', '@', '@@', 'a@b@', ':@', 'site.host@', 'c:', 'C|', '/C:', '/c|/', 'file:', 'http:',
  '?', '#', '?#', '#?', '&a=b', "'", '\u00e9', 'b\u00fccher', '\u0440\u0443', '\ud55c\uad6d',
];
const SCHEMES = [
  'http', 'https', 'ws', 'wss', 'ftp', 'file', 'HTTP', 'hTtPs', 'FILE', 'mailto', 'javascript',
  'data', 'blob', 'about', 'view-source', 'intent', 'quib', 'tel', 'web+demo', 'a.b-c+d', 'h1', '1h', 'ht tp',
];

/**
 * @param {{ seed: number, count: number, bases: string[] }} options
 * @returns {string[]} distinct inputs, none of them in `bases`
 */
export function generateInputs({ seed, count, bases }) {
  const random = mulberry32(seed);
  const pick = (/** @type {readonly any[]} */ list) => list[Math.floor(random() * list.length)];
  const position = (/** @type {string} */ text) => Math.floor(random() * (text.length + 1));
  const insert = (/** @type {string} */ text, /** @type {string} */ piece) => {
    const at = position(text);
    return text.slice(0, at) + piece + text.slice(at);
  };
  const replace = (/** @type {string} */ text, /** @type {string} */ piece) => {
    if (text.length === 0) return piece;
    const at = Math.floor(random() * text.length);
    return text.slice(0, at) + piece + text.slice(at + 1);
  };
  const anyCharacter = () => pick([DELIMITERS, ASCII_ODD, LOOKALIKES][Math.floor(random() * 3)]);

  /** @type {((text: string) => string)[]} */
  const mutations = [
    (text) => insert(text, pick(DELIMITERS)),
    (text) => replace(text, pick(DELIMITERS)),
    (text) => insert(text, anyCharacter()),
    (text) => replace(text, anyCharacter()),
    (text) => insert(text, pick(LOOKALIKES)),
    (text) => replace(text, pick(LOOKALIKES)),
    (text) => insert(text, pick(PIECES)),
    (text) => replace(text, pick(PIECES)),
    (text) => {
      const at = Math.floor(random() * text.length);
      return text.slice(0, at) + text.slice(at + 1 + Math.floor(random() * 3));
    },
    (text) => {
      const start = position(text);
      const end = Math.min(text.length, start + 1 + Math.floor(random() * 12));
      return text.slice(0, start) + text.slice(start, end).toUpperCase() + text.slice(end);
    },
    (text) => {
      const colon = text.indexOf(':');
      return pick(SCHEMES) + (colon >= 0 ? text.slice(colon) : `:${text}`);
    },
    (text) => {
      const at = position(text);
      const length = 1 + Math.floor(random() * 8);
      return text.slice(0, at) + text.slice(at, at + length).repeat(2) + text.slice(at);
    },
    (text) => {
      const other = pick(bases);
      return text.slice(0, position(text)) + other.slice(Math.floor(random() * (other.length + 1)));
    },
  ];

  const known = new Set(bases);
  /** @type {string[]} */
  const out = [];
  let attempts = 0;
  while (out.length < count && attempts < count * 20) {
    attempts += 1;
    let text = pick(bases);
    const rounds = 1 + Math.floor(random() * 4);
    for (let i = 0; i < rounds; i += 1) text = pick(mutations)(text);
    // Lone surrogates cannot travel as UTF-8; slicing can leave one behind.
    if (!text.isWellFormed() || known.has(text)) continue;
    known.add(text);
    out.push(text);
  }
  return out;
}

// Where a character can stand in a URL: scheme, host (special, opaque, file,
// IPv4, IPv6), userinfo, port, path, query, fragment, opaque path.
const SWEEP_TEMPLATES = [
  'X://h/', 'aX:b', 'https://X/', 'foo://X/', 'file://hX/', 'https://1.X/', 'https://[::X]/',
  'https://uX:pX@h/', 'https://h:8X/', 'https://h/aX/', 'https://h/X./', 'https://h/.X/',
  'https://h/?aX', 'foo://h/?aX', 'https://h/#aX', 'foo:aX', 'file:///aX',
];
const SWEEP_EXTRA = [
  0x00a0, 0x1680, 0x2028, 0x202e, 0x3000, 0x3002, 0xff0e, 0xff61, 0x200b, 0x200c, 0x200d, 0x2060,
  0xfeff, 0x034f, 0x180b, 0xfe00, 0xe0100, 0xfffd, 0xfffe, 0xffff, 0x1f600, 0x10ffff, 0xe0001,
  0x2488, 0x2603, 0x0378, 0x05d0, 0x0627, 0x0661, 0x4e00, 0xff21, 0xff41, 0xff10, 0x212a, 0x2126,
  0x1e9e, 0x115f, 0x3164,
];

/** Every character up to U+02FF, and some chosen ones above, in every part of a URL. */
export function characterSweepInputs() {
  const characters = [];
  for (let c = 0; c < 0x300; c += 1) characters.push(String.fromCodePoint(c));
  for (const c of SWEEP_EXTRA) characters.push(String.fromCodePoint(c));
  return SWEEP_TEMPLATES.flatMap((template) => characters.map((c) => template.replaceAll('X', c)));
}

/** Inputs of 100 KB to 1 MB that would show quadratic behaviour or recursion limits. */
export function longInputs() {
  const megabyte = 1 << 20;
  return [
    `https://example.com/${'a'.repeat(megabyte)}`,
    `https://example.com/${'a/'.repeat(megabyte / 2)}`,
    `https://example.com/${'../'.repeat(megabyte / 3)}x`,
    `https://example.com/${'%2e%2E/'.repeat(megabyte / 7)}x`,
    `https://example.com/?${'q&'.repeat(megabyte / 2)}#${'f'.repeat(megabyte)}`,
    `https://${'@'.repeat(megabyte)}example.com/`,
    `https://${'u:p@'.repeat(megabyte / 4)}example.com/`,
    `https://${'a.'.repeat(megabyte / 2)}com/`,
    `https://${`${'\u00e9'.repeat(60)}.`.repeat(10000)}com/`,
    `https://${'a'.repeat(megabyte)}/`,
    `https://example.com:${'0'.repeat(megabyte)}80/`,
    `http://[${'1:'.repeat(megabyte / 2)}]/`,
    `foo://${'h'.repeat(megabyte)}/`,
    `javascript:${'x'.repeat(megabyte)}`,
    `data:,${'\u00e9'.repeat(megabyte / 2)}`,
    `file:///${'C:/'.repeat(megabyte / 3)}`,
    `${' '.repeat(megabyte)}https://example.com/${'\t'.repeat(megabyte)}`,
    `${'h'.repeat(megabyte)}`,
    `${'a'.repeat(megabyte)}:b`,
  ];
}
