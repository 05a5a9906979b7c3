// What every control shares: the settings it reads from its element's config, and the shape of
// a control that one finger at a time owns.

/** @typedef {import('../protocol.js').InputEvent} InputEvent */
/** @typedef {{x: number, y: number}} Point */
/** @typedef {{w: number, h: number}} Size */
/** @typedef {Record<string, unknown>} Config */

/** @param {Config} config @param {string} key @param {string} fallback */
export function textSetting(config, key, fallback) {
  const value = config[key];
  return typeof value === 'string' ? value : fallback;
}

/** @param {Config} config @param {string} key @param {number} fallback */
export function numberSetting(config, key, fallback) {
  const value = config[key];
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/** Common shape of every control. */
export class Control {
  /** Changes whenever what the control draws changes. */
  revision = 0;
  /** @param {number} _id @param {Point} _pos @param {Size} _size @param {number} _ts
   *  @returns {InputEvent[]} */
  press(_id, _pos, _size, _ts) {
    return [];
  }
  /** @param {number} _id @param {Point} _pos @param {Size} _size @param {number} _ts
   *  @returns {InputEvent[]} */
  move(_id, _pos, _size, _ts) {
    return [];
  }
  /** @param {number} _id @param {number} _ts @returns {InputEvent[]} */
  release(_id, _ts) {
    return [];
  }
  /** Lets go of every point at once; whatever the control holds goes up.
   *  @param {number} _ts @returns {InputEvent[]} */
  releaseAll(_ts) {
    return [];
  }
  /** What brings a host that knows nothing of this control (a new session after the link came
   *  back) to what it holds now; nothing for a control at rest.
   *  @param {number} _ts @returns {InputEvent[]} */
  restate(_ts) {
    return [];
  }
  followsTilt() {
    return false;
  }
  /** Whether the device gives motion readings; a control made for tilt falls back to touch
   *  without them. @param {boolean} _available */
  setTiltAvailable(_available) {}
  /** @param {number} _value @param {number} _ts @returns {InputEvent[]} */
  tilt(_value, _ts) {
    return [];
  }
  changed() {
    this.revision += 1;
  }
}

/**
 * A control that follows one finger: the first one down owns it until it lifts, and the others
 * pass it by. Subclasses say what a finger going down, moving and leaving does.
 */
export class OneFingerControl extends Control {
  /** @type {number|null} */
  owner = null;
  /** @param {number} id @param {Point} pos @param {Size} size @param {number} ts */
  press(id, pos, size, ts) {
    if (this.owner !== null || !this.canTake()) return [];
    this.owner = id;
    return this.down(pos, size, ts);
  }
  /** @param {number} id @param {Point} pos @param {Size} size @param {number} ts */
  move(id, pos, size, ts) {
    if (this.owner !== id) return [];
    return this.follow(pos, size, ts);
  }
  /** @param {number} id @param {number} ts */
  release(id, ts) {
    if (this.owner !== id) return [];
    this.owner = null;
    return this.rest(ts);
  }
  /** @param {number} ts */
  releaseAll(ts) {
    if (this.owner === null && this.atRest()) return [];
    this.owner = null;
    return this.rest(ts);
  }
  /** Whether a finger going down may take the control now. */
  canTake() {
    return true;
  }
  /** @param {Point} pos @param {Size} size @param {number} ts @returns {InputEvent[]} */
  down(pos, size, ts) {
    return this.follow(pos, size, ts);
  }
  /** @param {Point} _pos @param {Size} _size @param {number} _ts @returns {InputEvent[]} */
  follow(_pos, _size, _ts) {
    return [];
  }
  /** @param {number} _ts @returns {InputEvent[]} */
  rest(_ts) {
    return [];
  }
  atRest() {
    return true;
  }
}
