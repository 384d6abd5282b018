// Entry of the settings page: the engine runs on the browser and the host
// bridge, and the page draws from it.
/* global QUIB_SITE_ORIGIN */
import { invoke, listen } from './bridge.js';
import { browserDeps } from './browser-deps.js';
import { createEngine } from './engine.js';
import { createPage } from './page.js';

const engine = createEngine(browserDeps(window, { invoke, listen }, QUIB_SITE_ORIGIN));
engine.setDrawing(createPage(engine, document));
await engine.start();
