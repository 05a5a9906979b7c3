// What the page knows and asks of the phone it runs on: its id and name, kept in the page's
// storage; its motor, for a pulse under a press and a game's rumble; full screen with the
// layout's orientation; the screen kept awake while playing; the accelerometer.

/** @typedef {{getItem(key: string): string|null, setItem(key: string, value: string): void, removeItem(key: string): void}} Storage */

/**
 * One of the page's stores (the browser's local or session storage), or memory where the browser
 * refuses it (private modes, storage switched off): the page still works for this visit.
 */
export class PageStore {
  /** @param {() => Storage} storage */
  constructor(storage) {
    this.storage = storage;
    /** @type {Map<string, string>} */
    this.memory = new Map();
  }

  /** @param {string} key */
  load(key) {
    try {
      return this.storage().getItem(key);
    } catch {
      return this.memory.get(key) ?? null;
    }
  }

  /** @param {string} key @param {string} value */
  store(key, value) {
    try {
      this.storage().setItem(key, value);
    } catch {
      this.memory.set(key, value);
    }
  }

  /** @param {string} key */
  remove(key) {
    this.memory.delete(key);
    try {
      this.storage().removeItem(key);
    } catch {
      // nothing kept there
    }
  }
}

/** What this device is called and how the host knows it again, kept for good. */
export class DeviceIdentity {
  /** @param {PageStore} store */
  constructor(store) {
    this.kept = store;
  }

  /** This device's id, made once and kept. @param {() => Uint8Array} randomBytes 16 bytes */
  deviceId(randomBytes) {
    let id = this.kept.load('qvo.device_id');
    if (!id) {
      id = randomUuid(randomBytes());
      this.kept.store('qvo.device_id', id);
    }
    return id;
  }

  deviceName() {
    return this.kept.load('qvo.device_name') || 'Phone';
  }

  /** The name the host shows, from the next connection on. @param {string} name */
  setDeviceName(name) {
    this.kept.store('qvo.device_name', name.trim().slice(0, 40));
  }

  /** The name as the person typed it, empty when never set. */
  typedDeviceName() {
    return this.kept.load('qvo.device_name') ?? '';
  }
}

/** A version-4 UUID from 16 random bytes. @param {Uint8Array} bytes */
export function randomUuid(bytes) {
  const b = Uint8Array.from(bytes);
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

/** A browser keeps a vibration pattern to 99 entries and each entry to 10 s. */
const MAX_PATTERN = 99;
const MAX_VIBRATION_MS = 10000;
/** The period of the pulses that stand for a weaker rumble on the phone's one motor. */
export const PULSE_PERIOD_MS = 40;
/** At and above this strength the motor simply runs. */
const FULL_STRENGTH = 0.9;

/**
 * What `navigator.vibrate` is given for a rumble: 0 stops; a strong rumble runs the motor for the
 * duration; a weaker one pulses, on for the strength's share of each period, the period growing
 * for long rumbles so the pattern fits the browser's limit.
 * @param {number} strong 0…1 @param {number} weak 0…1 @param {number} durationMs
 * @returns {number|number[]}
 */
export function rumblePattern(strong, weak, durationMs) {
  const strength = Math.min(1, Math.max(0, strong, weak));
  const duration = Math.min(MAX_VIBRATION_MS, Math.max(0, Math.round(durationMs)));
  if (strength === 0 || duration === 0) return 0;
  if (strength >= FULL_STRENGTH) return [duration];
  const pulses = Math.floor((MAX_PATTERN + 1) / 2);
  const period = Math.max(PULSE_PERIOD_MS, Math.ceil(duration / pulses));
  const on = Math.max(1, Math.round(period * strength));
  /** @type {number[]} */
  const pattern = [];
  for (let t = 0; t < duration; t += period) pattern.push(Math.min(on, duration - t), period - on);
  pattern.pop();
  return pattern;
}

/**
 * The phone's motor: the short pulse under a press and a game's rumble, both only while the
 * person leaves "Vibration" on (kept in the page's storage) and where the browser can vibrate.
 */
export class Vibration {
  /** @param {PageStore} kept @param {{vibrate?: (pattern: number|number[]) => boolean}} nav */
  constructor(kept, nav) {
    this.kept = kept;
    this.nav = nav;
  }

  get available() {
    return typeof this.nav.vibrate === 'function';
  }

  get enabled() {
    return this.kept.load('qvo.vibration') !== 'off';
  }

  /** @param {boolean} on */
  set enabled(on) {
    this.kept.store('qvo.vibration', on ? 'on' : 'off');
    if (!on) this.vibrate(0);
  }

  /** The short pulse under a press. */
  pulse() {
    if (this.enabled) this.vibrate(12);
  }

  /** @param {{strong: number, weak: number, durationMs: number}} rumble */
  rumble({ strong, weak, durationMs }) {
    if (this.enabled) this.vibrate(rumblePattern(strong, weak, durationMs));
  }

  /** @param {number|number[]} pattern */
  vibrate(pattern) {
    if (this.available) this.nav.vibrate?.(pattern);
  }
}

/**
 * Full screen on, with the orientation the layout plays in where the browser lets a page lock
 * it; or full screen off when it is on.
 * @param {'landscape'|'portrait'|null} orientation null when no layout is shown
 */
export async function toggleFullScreen(orientation) {
  try {
    if (document.fullscreenElement) {
      await document.exitFullscreen();
      return;
    }
    await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
    if (orientation) await /** @type {any} */ (screen.orientation)?.lock?.(orientation);
  } catch {
    // Not every browser lets a page lock the orientation; the "Turn your phone" note stays.
  }
}

export function leaveFullScreen() {
  if (document.fullscreenElement) void document.exitFullscreen().catch(() => {});
}

/** Keeps the screen on while a layout is played. */
export class ScreenWake {
  constructor() {
    /** @type {WakeLockSentinel|null} */
    this.lock = null;
  }

  async keep() {
    // The Screen Wake Lock exists only on secure pages; on plain http the phone's own screen
    // timeout applies.
    if (!('wakeLock' in navigator) || this.lock) return;
    try {
      this.lock = await navigator.wakeLock.request('screen');
      this.lock.addEventListener('release', () => {
        this.lock = null;
      });
    } catch {
      this.lock = null;
    }
  }

  release() {
    void this.lock?.release().catch(() => {});
    this.lock = null;
  }
}

/** The accelerometer with gravity, where the page may read it. */
export class Motion {
  /** @param {(x: number, y: number, z: number) => void} onReading */
  constructor(onReading) {
    /** @param {DeviceMotionEvent} e */
    this.listener = (e) => {
      const a = e.accelerationIncludingGravity;
      if (!a || a.x === null || a.y === null || a.z === null) return;
      onReading(a.x, a.y, a.z);
    };
  }

  /**
   * Starts listening where the browser allows it at once.
   * @returns {'listening'|'ask'|'none'} 'ask': only a tap may ask the person (iOS)
   */
  start() {
    if (typeof DeviceMotionEvent === 'undefined') return 'none';
    if (typeof /** @type {any} */ (DeviceMotionEvent).requestPermission === 'function') return 'ask';
    window.addEventListener('devicemotion', this.listener);
    return 'listening';
  }

  /** Asks for the readings from a tap; true once they flow. */
  async ask() {
    try {
      const answer = await /** @type {any} */ (DeviceMotionEvent).requestPermission();
      if (answer === 'granted') {
        window.addEventListener('devicemotion', this.listener);
        return true;
      }
    } catch {
      // refused or unavailable: the wheel shows that tilt is missing
    }
    return false;
  }

  stop() {
    window.removeEventListener('devicemotion', this.listener);
  }
}
