// Relays the page's host calls to the host and the answers back to the
// page. Runs in an isolated script world of the top frame only: the page's
// own scripts and its frames never see the host's message handler, and
// they reach it only through these DOM events, whose detail is JSON text.
(() => {
  const host = window.webkit.messageHandlers.quib;

  const answer = (reply) => {
    document.dispatchEvent(new CustomEvent('quib:reply', { detail: JSON.stringify(reply) }));
  };

  // The id of a message that is no JSON (a NaN, text after the object), as
  // far as its start reads like the page's own {"id": …, …}; null otherwise.
  const leadingId = (text) => {
    const start = /^\s*\{\s*"id"\s*:\s*(-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?|"(?:[^"\\]|\\.)*")/.exec(text);
    if (!start) return null;
    try {
      return JSON.parse(start[1]);
    } catch {
      return null;
    }
  };

  document.addEventListener('quib:invoke', (event) => {
    const text = event.detail;
    if (typeof text !== 'string') {
      answer({ id: null, ok: false, error: 'invalid bridge message' });
      return;
    }
    let id;
    try {
      id = JSON.parse(text).id;
    } catch (error) {
      // A caller waits for this id: it gets an answer, never silence.
      answer({ id: leadingId(text), ok: false, error: `invalid bridge message: ${error.message}` });
      return;
    }
    // The host answers with JSON text, which keeps the order of the fields.
    host.postMessage(text).then(
      (value) => answer({ id, ok: true, value: typeof value === 'string' ? JSON.parse(value) : null }),
      (error) => answer({ id, ok: false, error: error instanceof Error ? error.message : String(error) }),
    );
  });
})();
