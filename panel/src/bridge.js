// The page side of the host bridge. The host's glue runs in an isolated
// script world of this page's top frame; the two sides talk through DOM
// events on `document` whose detail is a JSON text.
//
//   page -> glue: "quib:invoke" {id, cmd, args}
//   glue -> page: "quib:reply"  {id, ok, value} or {id, ok: false, error}
//   host -> page: "quib:event"  {event, payload}

let nextId = 1;
const waiting = new Map();
const listeners = new Map();

function onReply(event) {
  let reply;
  try {
    reply = JSON.parse(event.detail);
  } catch {
    return;
  }
  const call = waiting.get(reply.id);
  if (!call) return;
  waiting.delete(reply.id);
  if (reply.ok) call.resolve(reply.value);
  else call.reject(reply.error);
}

function onEvent(event) {
  let message;
  try {
    message = JSON.parse(event.detail);
  } catch {
    return;
  }
  for (const handler of listeners.get(message.event) ?? []) handler(message.payload);
}

if (typeof document !== 'undefined') {
  document.addEventListener('quib:reply', onReply);
  document.addEventListener('quib:event', onEvent);
}

/**
 * Invokes a host command with named arguments.
 * @param {string} cmd
 * @param {Record<string, unknown>} [args]
 * @returns {Promise<unknown>} the command's result; rejects with its error text
 */
export function invoke(cmd, args = {}) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    document.dispatchEvent(
      new CustomEvent('quib:invoke', { detail: JSON.stringify({ id, cmd, args }) }),
    );
  });
}

/**
 * Listens to a host event; returns a function that stops listening.
 * @param {string} event
 * @param {(payload: unknown) => void} handler
 */
export function listen(event, handler) {
  if (!listeners.has(event)) listeners.set(event, new Set());
  listeners.get(event).add(handler);
  return () => listeners.get(event)?.delete(handler);
}
