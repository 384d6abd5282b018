// Bundles the page's modules into the single panel.js that the program embeds.
import { build } from 'esbuild';

const outfile = process.argv[2] ?? 'build/panel/panel.js';
// The site origin the program is built for; the page fetches the alert plan
// from it and opens its pages in the browser.
const siteOrigin = process.argv[3] ?? 'https://eldmere.quib.app';
await build({
  entryPoints: ['panel/src/main.js'],
  bundle: true,
  format: 'esm',
  target: 'safari16',
  minify: false,
  legalComments: 'none',
  outfile,
  logLevel: 'warning',
  define: { QUIB_SITE_ORIGIN: JSON.stringify(siteOrigin) },
});
