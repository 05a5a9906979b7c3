// The wire format shared with the host: one JSON envelope per WebSocket text frame, and the input
// events the controls produce.

/**
 * @typedef {'gamepad'|'keyboard'|'mouse'} InputTarget
 * @typedef {'button'|'axis'|'pointer'|'scroll'|'motion'} InputKind
 * @typedef {{target: InputTarget, kind: InputKind, code?: string, state?: 'down'|'up',
 *            value?: number, dx?: number, dy?: number, ts: number}} InputEvent
 * @typedef {{v: number, type: string, seq: number, payload: Record<string, unknown>}} Envelope
 */

export const TARGETS = /** @type {const} */ (['gamepad', 'keyboard', 'mouse']);

/**
 * The target a layout element names, or null when its text names none (the control then still
 * moves and shows its state but sends nothing).
 * @param {unknown} text
 * @returns {InputTarget|null}
 */
export function targetFromWire(text) {
  return typeof text === 'string' && /** @type {readonly string[]} */ (TARGETS).includes(text)
    ? /** @type {InputTarget} */ (text)
    : null;
}

/**
 * @param {string} code @param {'down'|'up'} state @param {InputTarget} target
 * @param {number|undefined} value @param {number} ts
 * @returns {InputEvent}
 */
export function buttonEvent(code, state, target, value, ts) {
  /** @type {InputEvent} */
  const event = { target, kind: 'button', code, state, ts };
  if (value !== undefined) event.value = value;
  return event;
}

/** @param {string} code @param {InputTarget} target @param {number} value @param {number} ts
 *  @returns {InputEvent} */
export function axisEvent(code, target, value, ts) {
  return { target, kind: 'axis', code, value, ts };
}

/** @param {'pointer'|'scroll'} kind @param {InputTarget} target @param {number} dx
 *  @param {number} dy @param {number} ts @returns {InputEvent} */
export function motionEvent(kind, target, dx, dy, ts) {
  return { target, kind, dx, dy, ts };
}

/**
 * The JSON object of one event, keys in wire order, optional fields only when set.
 * @param {InputEvent} e
 */
export function eventToJson(e) {
  /** @type {Record<string, unknown>} */
  const out = { target: e.target, kind: e.kind };
  if (e.code !== undefined) out.code = e.code;
  if (e.state !== undefined) out.state = e.state;
  if (e.value !== undefined) out.value = e.value;
  if (e.dx !== undefined) out.dx = e.dx;
  if (e.dy !== undefined) out.dy = e.dy;
  out.ts = Math.trunc(e.ts);
  return out;
}

/**
 * The envelope's JSON text, keys in the order v, type, seq, payload.
 * @param {string} type @param {number} seq @param {Record<string, unknown>} [payload]
 */
export function encodeEnvelope(type, seq, payload = {}) {
  return JSON.stringify({ v: 1, type, seq, payload });
}

/**
 * One frame's text as an envelope, or null when it is not one.
 * @param {unknown} text
 * @returns {Envelope|null}
 */
export function decodeEnvelope(text) {
  if (typeof text !== 'string') return null;
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return null;
  if (typeof value.type !== 'string') return null;
  const v = value.v ?? 1;
  const seq = value.seq ?? 0;
  const payload = value.payload ?? {};
  if (!Number.isInteger(v) || !Number.isInteger(seq)) return null;
  if (payload === null || typeof payload !== 'object' || Array.isArray(payload)) return null;
  return { v, type: value.type, seq, payload };
}

/**
 * The hello this page introduces itself with. The page reports no sensors or haptics it cannot
 * promise: capabilities follow what the browser offers.
 * `token` is the host's one-time pairing token from the link, sent only when there is one: the
 * host judges it before the PIN, so a PIN guesser elsewhere cannot keep this phone out.
 * @param {{deviceId: string, deviceName: string, platform: string, pin: string, token?: string,
 *          motion: boolean, haptics: boolean}} p
 */
export function helloPayload(p) {
  /** @type {Record<string, unknown>} */
  const hello = {
    deviceId: p.deviceId,
    deviceName: p.deviceName.trim() === '' ? 'Phone' : p.deviceName.trim(),
    platform: p.platform,
    appVersion: APP_VERSION,
    pin: p.pin.trim(),
  };
  if (p.token) hello.token = p.token;
  hello.capabilities = { gyroscope: p.motion, accelerometer: p.motion, haptics: p.haptics };
  return hello;
}

export const APP_VERSION = '1.0.0';

/**
 * The operating system's name in lower case, from what the browser tells about itself.
 * @param {{userAgentData?: {platform?: string}, userAgent?: string, platform?: string,
 *          maxTouchPoints?: number}} nav
 */
export function platformName(nav) {
  const ua = nav.userAgent ?? '';
  const hinted = nav.userAgentData?.platform?.toLowerCase();
  if (hinted) return hinted === 'macos' ? 'macos' : hinted.replace(/\s+/g, '');
  if (/android/i.test(ua)) return 'android';
  if (/iphone|ipad|ipod/i.test(ua)) return 'ios';
  // iPads ask for the desktop site and call themselves Macs; a touch screen gives them away.
  if (/macintosh/i.test(ua)) return (nav.maxTouchPoints ?? 0) > 1 ? 'ios' : 'macos';
  if (/windows/i.test(ua)) return 'windows';
  if (/cros/i.test(ua)) return 'chromeos';
  if (/linux/i.test(ua)) return 'linux';
  return 'web';
}

/**
 * Words for a person, for the reasons a connect attempt can fail with.
 * @param {string} reason
 */
export function reasonText(reason) {
  if (reason === 'bad_pin') return 'That PIN is not right. Check the six digits on the host screen.';
  if (reason === 'too_many_tries') return 'Too many tries — wait a few seconds, then try again';
  if (reason === 'bad_token') return 'This link was already used or has expired. Scan the host’s code again.';
  if (reason === 'bad_device_id') return 'The host refuses this browser’s device id. Clear this page’s site data, then try again.';
  if (reason === 'slots_full') return 'The host already has four controllers. Ask someone to leave, then try again.';
  if (reason === 'timeout') return 'The host did not answer. Check that it is still running.';
  if (reason === 'connection_closed') return 'The host closed the connection.';
  if (reason.startsWith('connect_error')) return 'Cannot reach the host. Check that the phone is on the same network.';
  return `The host refused the connection (${reason}).`;
}
