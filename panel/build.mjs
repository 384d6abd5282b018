// Bundles the page's modules into the single panel.js that the program embeds.
import { build } from 'esbuild';

const outfile = process.argv[2] ?? 'build/panel/panel.js';
await build({
  entryPoints: ['panel/src/main.js'],
  bundle: true,
  format: 'esm',
  target: 'safari16',
  minify: false,
  legalComments: 'none',
  outfile,
  logLevel: 'warning',
});
