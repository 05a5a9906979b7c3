// What the page knows and asks of the phone it runs on: its id and name, kept in the page's
// storage; a short pulse under a press; full screen with the layout's orientation; the screen
// kept awake while playing.

/** @typedef {{getItem(key: string): string|null, setItem(key: string, value: string): void}} Storage */

/**
 * The page's storage, or memory where the browser refuses it (private modes, storage switched
 * off): the page still works for this visit.
 */
export class DeviceStore {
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

  /** This device's id, made once and kept. @param {() => Uint8Array} randomBytes 16 bytes */
  deviceId(randomBytes) {
    let id = this.load('qvo.device_id');
    if (!id) {
      id = randomUuid(randomBytes());
      this.store('qvo.device_id', id);
    }
    return id;
  }

  deviceName() {
    return this.load('qvo.device_name') || 'Phone';
  }

  /** The name the host shows, from the next connection on. @param {string} name */
  setDeviceName(name) {
    this.store('qvo.device_name', name.trim().slice(0, 40));
  }

  /** The name as the person typed it, empty when never set. */
  typedDeviceName() {
    return this.load('qvo.device_name') ?? '';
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

/** A short pulse under the finger, where the browser can vibrate. */
export function pulse() {
  if (typeof navigator.vibrate === 'function') navigator.vibrate(12);
}

export function canVibrate() {
  return typeof navigator.vibrate === 'function';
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
