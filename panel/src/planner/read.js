// Small readers of plan and stored values: each takes anything and never
// throws, since plans come from the network and preferences from storage.

/**
 * Own property of a plain object, or undefined. Plan data is JSON, but a key
 * like "constructor" must not reach Object.prototype.
 * @param {unknown} obj
 * @param {string} key
 * @returns {any}
 */
export function own(obj, key) {
  return obj !== null && typeof obj === 'object' && Object.hasOwn(obj, key)
    ? /** @type {any} */ (obj)[key]
    : undefined;
}

/** @param {unknown} v @returns {v is Record<string, any>} */
export function isRecord(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

/**
 * A finite number: the only kind of value a time computation may start from.
 * @param {unknown} v
 * @returns {v is number}
 */
export function isNum(v) {
  return typeof v === 'number' && Number.isFinite(v);
}

/**
 * "Set": present and neither null, false, 0 nor the empty text.
 * @param {unknown} v
 */
export function isSet(v) {
  return v !== undefined && v !== null && v !== false && v !== 0 && v !== '';
}

/** @param {unknown} v @returns {any[]} */
export function listOf(v) {
  return Array.isArray(v) ? v : [];
}

/** @param {number} a @param {number} b */
export function floorMod(a, b) {
  return ((a % b) + b) % b;
}

/**
 * A number in plain decimal (no exponent for large whole numbers).
 * @param {unknown} v
 */
export function decimal(v) {
  if (typeof v === 'number' && Number.isInteger(v) && Math.abs(v) >= 1e21) {
    return BigInt(v).toString();
  }
  return String(v);
}

/** @param {number} n @param {number} width */
export function pad(n, width) {
  return String(n).padStart(width, '0');
}
