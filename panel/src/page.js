// The page's drawing: `createPage` returns the two drawing operations that the
// engine calls. This placeholder draws nothing until the page's sections land.
//
// Contract with the engine (panel/src/engine.js):
//   const engine = createEngine(deps);          // state + operations, no DOM
//   const page = createPage(engine, document);  // { drawPage, drawNotifications }
//   engine.setDrawing(page);
//   await engine.start();
// The page reads engine.view, engine.plan, engine.planStatus, engine.upcoming,
// engine.browserLocale and engine.origin (the site origin), writes settings only
// through engine.changeSettings / engine.savePrefs, calls engine.recompute(true)
// for Retry, engine.effectivePrefs(settings) for the preferences in use, and
// engine.invoke(cmd, args) for the host commands it calls directly.

/**
 * @param {object} engine
 * @param {Document} document
 * @returns {{drawPage: () => void, drawNotifications: () => void}}
 */
export function createPage(engine, document) {
  void engine;
  void document;
  return { drawPage() {}, drawNotifications() {} };
}
