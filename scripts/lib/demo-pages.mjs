// HTML of the demo site's pages. The companion page stands in for the fan
// site's real one: a big heading naming its locale, a see-through background
// (so the window's translucency shows) and one link of each kind that the
// companion window must keep or hand to the browser.

/** Companion page paths and the locale each one shows. */
export const COMPANION_PATHS = new Map([
  ['/companion', 'zh-TW'],
  ['/companion/', 'zh-TW'],
  ['/ja/companion', 'ja'],
  ['/ja/companion/', 'ja'],
  ['/ko/companion', 'ko'],
  ['/ko/companion/', 'ko'],
  ['/en/companion', 'en'],
  ['/en/companion/', 'en'],
]);

/** Locale home pages and the locale each one shows. */
export const HOME_PATHS = new Map([
  ['/', 'zh-TW'],
  ['/ja/', 'ja'],
  ['/ko/', 'ko'],
  ['/en/', 'en'],
]);

const LOCALE_PREFIX = { 'zh-TW': '', ja: '/ja', ko: '/ko', en: '/en' };

// The companion page of the locale that follows `locale` in this cycle; its
// link lets a test move between locales inside the window.
const NEXT_LOCALE = { 'zh-TW': 'ja', ja: 'ko', ko: 'en', en: 'zh-TW' };

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function document({ title, locale, body }) {
  return `<!doctype html>
<html lang="${escapeHtml(locale)}" data-locale="${escapeHtml(locale)}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>${escapeHtml(title)}</title>
<style>
  html, body { margin: 0; background: transparent; }
  body { font: 15px/1.4 sans-serif; color: #f4f1ea; padding: 12px; }
  .card { background: rgba(24, 30, 48, 0.78); border-radius: 14px; padding: 16px 18px;
          border: 2px solid rgba(120, 190, 255, 0.9); }
  h1 { font-size: 34px; margin: 0 0 6px; color: #ffd76a; }
  .where { font: 12px monospace; opacity: 0.8; margin: 0 0 12px; word-break: break-all; }
  ul { list-style: none; padding: 0; margin: 0; }
  li { margin: 0 0 6px; }
  a { display: block; padding: 6px 10px; border-radius: 8px; background: rgba(255, 255, 255, 0.12);
      color: #9fd3ff; text-decoration: none; }
</style>
</head>
<body>
<div class="card">
${body}
</div>
</body>
</html>
`;
}

/** Link targets full of characters that mean something to a shell. */
export const QUERY_HREF = `/news/?q=a b "c" 'd';e&f=$(id)\`x\`|{y}`;
export const MAILTO_ODD_HREF = 'mailto:"Quib Team" <team@example.invalid>;x?subject=a b;c';

function companionUrl(locale) {
  return `${LOCALE_PREFIX[locale]}/companion/?app=desktop`;
}

/**
 * The companion page for one locale.
 * @param {string} locale
 * @param {{path: string, query: string, origin: string}} where the request
 *   (shown on the page so a screenshot tells which URL the window loaded)
 */
export function companionPage(locale, { path, query, origin }) {
  const next = NEXT_LOCALE[locale];
  const host = new URL(origin).host;
  const links = [
    ['link-news', '/news/', 'Site news page', ''],
    ['link-foreign', 'https://example.invalid/', 'Foreign site', ''],
    ['link-blank', 'https://example.invalid/blank', 'Foreign site in a new window', ' target="_blank"'],
    ['link-mailto', 'mailto:support@example.invalid', 'Mail link', ''],
    ['link-cdn', '/cdn-cgi/trace', 'Site service page /cdn-cgi/trace', ''],
    ['link-cdn-bare', '/cdn-cgi', 'Path /cdn-cgi without slash', ''],
    ['link-locale', companionUrl(next), `Companion page (${next})`, ''],
    ['link-http', `http://${host}${companionUrl(locale)}`, 'This page over http', ''],
    ['link-file', 'file:///etc/hostname', 'A file URL', ''],
    ['link-tel', 'tel:+10000000000', 'A tel link', ''],
    // URLs that a shell would split or expand: a handler must get each one
    // whole, as a single argument.
    ['link-query', QUERY_HREF, 'Site page with spaces, quotes and ; in the query', ''],
    ['link-mailto-odd', MAILTO_ODD_HREF, 'Mail link with spaces and quotes', ''],
  ];
  const items = links
    .map(
      ([id, href, label, extra]) =>
        `<li><a id="${id}" href="${escapeHtml(href)}"${extra}>${escapeHtml(label)}</a></li>`,
    )
    .join('\n');
  return document({
    title: `Companion — ${locale}`,
    locale,
    body: `<h1 id="heading">Companion — ${escapeHtml(locale)}</h1>
<p class="where" id="where">${escapeHtml(path)}${query ? `?${escapeHtml(query)}` : ''}</p>
<ul>
${items}
</ul>`,
  });
}

/** The site's news page, a page that must open in the browser. */
export function newsPage() {
  return document({
    title: 'News',
    locale: 'en',
    body: `<h1 id="heading">News</h1>
<p>Nothing new in Eldmere today.</p>`,
  });
}

/** A locale's home page. */
export function homePage(locale) {
  return document({
    title: `Home — ${locale}`,
    locale,
    body: `<h1 id="heading">Home — ${escapeHtml(locale)}</h1>
<ul><li><a id="link-companion" href="${escapeHtml(companionUrl(locale))}">Companion</a></li></ul>`,
  });
}

/** A "/cdn-cgi/" service page: plain text, as such pages are. */
export function cdnPage(path, origin) {
  return `fl=demo\nh=${new URL(origin).host}\npath=${path}\nvisit_scheme=https\n`;
}
