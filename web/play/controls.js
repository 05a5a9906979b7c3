// What each on-screen control does with the fingers that started on it: points in the control's
// own box (origin top-left, y downward) and times in wall-clock milliseconds in, input events out.
// A point belongs to the control it went down on for its whole life; a lift and a cancel are the
// same to every kind. Pointer ids are only compared, never used as indices.

import { axisEvent, buttonEvent, motionEvent, targetFromWire } from './protocol.js';

/** @typedef {import('./protocol.js').InputEvent} InputEvent */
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
class OneFingerControl extends Control {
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

/** @param {string} code */
export function isFaceCode(code) {
  return ['A', 'B', 'X', 'Y'].includes(code.toUpperCase());
}

/**
 * The look a button takes; the first rule that applies wins.
 * @param {boolean} analog @param {string} code @param {string|null} category @param {string} target
 * @returns {'generic'|'face'|'shoulder'|'trigger'|'keycap'|'media'|'mouse'}
 */
export function buttonLookFor(analog, code, category, target) {
  const gamepad = target === 'gamepad';
  if (gamepad && isFaceCode(code)) return 'face';
  if (gamepad && (code === 'LB' || code === 'RB')) return 'shoulder';
  if (gamepad && analog && (code === 'LT' || code === 'RT')) return 'trigger';
  if (target === 'mouse') return 'mouse';
  if (category !== null && category.toLowerCase().includes('media')) return 'media';
  if (target === 'keyboard') return 'keycap';
  return 'generic';
}

/** Pressure of a finger `dy` below the top edge: 1 at the top, 0 at the bottom, clamped.
 *  @param {number} dy @param {number} height */
export function triggerLevelFromDy(dy, height) {
  const h = height > 0 ? height : 1;
  return Math.min(1, Math.max(0, 1 - dy / h));
}

export class ButtonControl extends OneFingerControl {
  pressed = false;
  /** @type {number|undefined} the pressure the last down event carried */
  value = undefined;
  triggerLevel = 0;
  /** @param {Config} config @param {string|null} category */
  constructor(config, category) {
    super();
    this.code = textSetting(config, 'code', '');
    this.analog = config.analog === true;
    this.targetText = textSetting(config, 'target', 'gamepad');
    this.target = targetFromWire(this.targetText);
    this.look = buttonLookFor(this.analog, this.code, category, this.targetText);
  }
  /** @param {Point} pos @param {Size} size @param {number} ts */
  down(pos, size, ts) {
    return this.hold(this.analog ? triggerLevelFromDy(pos.y, size.h) : undefined, ts);
  }
  /** @param {Point} pos @param {Size} size @param {number} ts */
  follow(pos, size, ts) {
    if (!this.analog) return [];
    return this.hold(triggerLevelFromDy(pos.y, size.h), ts);
  }
  /** @param {number} ts */
  rest(ts) {
    return this.up(ts);
  }
  atRest() {
    return !this.pressed;
  }
  /** @param {number} ts */
  restate(ts) {
    if (!this.pressed || this.target === null) return [];
    return [buttonEvent(this.code, 'down', this.target, this.value, ts)];
  }
  /** @param {number|undefined} value @param {number} ts @returns {InputEvent[]} */
  hold(value, ts) {
    this.pressed = true;
    this.value = value;
    if (this.look === 'trigger' && value !== undefined) this.triggerLevel = value;
    this.changed();
    if (this.target === null) return [];
    return [buttonEvent(this.code, 'down', this.target, value, ts)];
  }
  /** @param {number} ts @returns {InputEvent[]} */
  up(ts) {
    if (!this.pressed) return [];
    this.pressed = false;
    this.value = undefined;
    this.triggerLevel = 0;
    this.changed();
    if (this.target === null) return [];
    return [buttonEvent(this.code, 'up', this.target, undefined, ts)];
  }
}

/** @param {number} coordinate @param {number} cell */
function cellIndex(coordinate, cell) {
  if (!(cell > 0)) return 1;
  return Math.min(2, Math.max(0, Math.floor(coordinate / cell)));
}

/**
 * Where the d-pad's cross lies in its box: the square of the shorter side, centred, so all four
 * arms are inside the box whatever its shape. Painting and reading both use it.
 * @param {Size} size @returns {{x: number, y: number, side: number}}
 */
export function dpadGrid(size) {
  const side = Math.max(0, Math.min(size.w, size.h));
  return { x: (size.w - side) / 2, y: (size.h - side) / 2, side };
}

/**
 * The arm under a point: a 3 × 3 grid of square cells over `dpadGrid`; the centre and the
 * corners give none; points outside count as the nearest row/column.
 * @param {Point} pos @param {Size} size @returns {'up'|'down'|'left'|'right'|null}
 */
export function dpadDirectionAt(pos, size) {
  const grid = dpadGrid(size);
  const cell = grid.side / 3;
  const column = cellIndex(pos.x - grid.x, cell);
  const row = cellIndex(pos.y - grid.y, cell);
  if (column === 1 && row === 0) return 'up';
  if (column === 1 && row === 2) return 'down';
  if (column === 0 && row === 1) return 'left';
  if (column === 2 && row === 1) return 'right';
  return null;
}

const DEFAULT_DPAD = { up: 'DPAD_UP', down: 'DPAD_DOWN', left: 'DPAD_LEFT', right: 'DPAD_RIGHT' };

export class DpadControl extends OneFingerControl {
  /** @type {string|null} */
  held = null;
  /** @param {Config} config */
  constructor(config) {
    super();
    const given = config.dpadCodes;
    /** @type {Record<string, string>} */
    this.codes = {};
    /** @type {Record<string, unknown>} */
    const source = given !== null && typeof given === 'object' && !Array.isArray(given)
      ? /** @type {Record<string, unknown>} */ (given)
      : DEFAULT_DPAD;
    for (const direction of ['up', 'down', 'left', 'right']) {
      const code = source[direction];
      if (typeof code === 'string') this.codes[direction] = code;
    }
    this.target = targetFromWire(textSetting(config, 'target', 'gamepad'));
  }
  /** @param {Point} pos @param {Size} size @param {number} ts */
  follow(pos, size, ts) {
    return this.moveTo(dpadDirectionAt(pos, size), ts);
  }
  /** @param {number} ts */
  rest(ts) {
    return this.moveTo(null, ts);
  }
  atRest() {
    return this.held === null;
  }
  /** @param {number} ts */
  restate(ts) {
    if (this.held === null || this.target === null) return [];
    return [buttonEvent(this.codes[this.held], 'down', this.target, undefined, ts)];
  }
  /** @param {string|null} direction @param {number} ts @returns {InputEvent[]} */
  moveTo(direction, ts) {
    const next = direction !== null && direction in this.codes ? direction : null;
    if (next === this.held) return [];
    /** @type {InputEvent[]} */
    const events = [];
    if (this.held !== null && this.target !== null)
      events.push(buttonEvent(this.codes[this.held], 'up', this.target, undefined, ts));
    if (next !== null && this.target !== null)
      events.push(buttonEvent(this.codes[next], 'down', this.target, undefined, ts));
    this.held = next;
    this.changed();
    return events;
  }
}

/**
 * The stick's deflection: offset from the centre over half the shorter side, scaled back onto
 * the rim past it. No dead zone.
 * @param {Point} pos @param {Size} size @returns {Point}
 */
export function joystickDeflection(pos, size) {
  const radius = Math.min(size.w, size.h) / 2;
  if (!(radius > 0)) return { x: 0, y: 0 };
  const x = (pos.x - size.w / 2) / radius;
  const y = (pos.y - size.h / 2) / radius;
  const length = Math.hypot(x, y);
  return length > 1 ? { x: x / length, y: y / length } : { x, y };
}

export class JoystickControl extends OneFingerControl {
  knob = { x: 0, y: 0 };
  /** @param {Config} config */
  constructor(config) {
    super();
    this.axisX = textSetting(config, 'axisCodeX', 'LEFT_STICK_X');
    this.axisY = textSetting(config, 'axisCodeY', 'LEFT_STICK_Y');
    this.target = targetFromWire(textSetting(config, 'target', 'gamepad'));
  }
  /** @param {Point} pos @param {Size} size @param {number} ts */
  follow(pos, size, ts) {
    return this.setKnob(joystickDeflection(pos, size), ts);
  }
  /** @param {number} ts */
  rest(ts) {
    return this.setKnob({ x: 0, y: 0 }, ts);
  }
  atRest() {
    return this.knob.x === 0 && this.knob.y === 0;
  }
  /** @param {number} ts */
  restate(ts) {
    if ((this.knob.x === 0 && this.knob.y === 0) || this.target === null) return [];
    return [axisEvent(this.axisX, this.target, this.knob.x, ts), axisEvent(this.axisY, this.target, this.knob.y, ts)];
  }
  /** @param {Point} knob @param {number} ts @returns {InputEvent[]} */
  setKnob(knob, ts) {
    this.knob = knob;
    this.changed();
    if (this.target === null) return [];
    return [axisEvent(this.axisX, this.target, knob.x, ts), axisEvent(this.axisY, this.target, knob.y, ts)];
  }
}

/** Space on every side of each key of a row; a touch there is a near miss of the nearest key. */
export const KEY_GAP = 2;

/** @param {number} index @param {number} count @param {Size} size */
export function keyRect(index, count, size) {
  const cell = size.w / count;
  return { x: index * cell + KEY_GAP, y: KEY_GAP, w: cell - 2 * KEY_GAP, h: size.h - 2 * KEY_GAP };
}

/** @param {Point} pos @param {number} count @param {Size} size @returns {number|null} */
export function keyAt(pos, count, size) {
  if (count <= 0 || !(size.w > 0) || pos.x < 0) return null;
  const index = Math.floor(pos.x / (size.w / count));
  if (index >= count) return null;
  const r = keyRect(index, count, size);
  // Edges count as inside.
  const inside = pos.x >= r.x && pos.x <= r.x + r.w && pos.y >= r.y && pos.y <= r.y + r.h;
  return inside ? index : null;
}

/** A key's caption: the code without its first "KEY_" and then its first "ARROW_".
 *  @param {string} code */
export function keyLabel(code) {
  return code.replace('KEY_', '').replace('ARROW_', '');
}

export class KeyRowControl extends Control {
  /** @type {Map<number, string>} which code each finger went down on */
  points = new Map();
  /** @type {string[]} held codes in the order they went down */
  held = [];
  /** @param {Config} config */
  constructor(config) {
    super();
    const keys = config.keys;
    this.keys = Array.isArray(keys) ? keys.filter((k) => typeof k === 'string') : ['KEY_W'];
    this.target = targetFromWire(textSetting(config, 'target', 'gamepad'));
  }
  /** @param {number} id @param {Point} pos @param {Size} size @param {number} ts */
  press(id, pos, size, ts) {
    const index = keyAt(pos, this.keys.length, size);
    if (index === null || this.points.has(id)) return [];
    const code = this.keys[index];
    this.points.set(id, code);
    if (this.held.includes(code)) return [];
    this.held.push(code);
    this.changed();
    if (this.target === null) return [];
    return [buttonEvent(code, 'down', this.target, undefined, ts)];
  }
  /** @param {number} id @param {number} ts */
  release(id, ts) {
    const code = this.points.get(id);
    if (code === undefined) return [];
    this.points.delete(id);
    return this.up(code, ts);
  }
  /** @param {number} ts */
  releaseAll(ts) {
    this.points.clear();
    return [...this.held].flatMap((code) => this.up(code, ts));
  }
  /** @param {number} ts */
  restate(ts) {
    const target = this.target;
    if (target === null) return [];
    return this.held.map((code) => buttonEvent(code, 'down', target, undefined, ts));
  }
  /** @param {string} code @param {number} ts @returns {InputEvent[]} */
  up(code, ts) {
    const at = this.held.indexOf(code);
    if (at < 0) return [];
    this.held.splice(at, 1);
    this.changed();
    if (this.target === null) return [];
    return [buttonEvent(code, 'up', this.target, undefined, ts)];
  }
}

/**
 * Steering angle of a finger: its angle around the centre from straight up, clockwise, clamped
 * to a quarter turn either way, as −1…1.
 * @param {Point} pos @param {Size} size
 */
export function wheelAngleAt(pos, size) {
  const quarter = Math.PI / 2;
  const angle = Math.atan2(pos.x - size.w / 2, -(pos.y - size.h / 2));
  return Math.min(quarter, Math.max(-quarter, angle)) / quarter;
}

/**
 * Tilt from an acceleration sample (device axes, m/s²): the angle between the y axis and the
 * horizontal plane, 45° being full lock, clamped to −1…1.
 * @param {number} x @param {number} y @param {number} z
 */
export function tiltFromAcceleration(x, y, z) {
  return Math.min(1, Math.max(-1, Math.atan2(-y, Math.hypot(x, z)) / (Math.PI / 4)));
}

export class SteeringWheelControl extends OneFingerControl {
  angle = 0;
  /** Whether the device gives motion readings; a tilt wheel is dragged without them. */
  tiltAvailable = true;
  /** @param {Config} config */
  constructor(config) {
    super();
    this.tiltMode = textSetting(config, 'wheelMode', 'tilt') === 'tilt';
    this.axis = textSetting(config, 'wheelAxisCode', 'LEFT_STICK_X');
    this.target = targetFromWire(textSetting(config, 'target', 'gamepad'));
  }
  canTake() {
    return !this.followsTilt();
  }
  /** The wheel turns once the finger moves, not where it lands. */
  down() {
    return [];
  }
  /** @param {Point} pos @param {Size} size @param {number} ts */
  follow(pos, size, ts) {
    return this.emit(wheelAngleAt(pos, size), ts);
  }
  /** @param {number} ts */
  rest(ts) {
    return this.emit(0, ts);
  }
  atRest() {
    return this.angle === 0;
  }
  /** @param {number} ts */
  restate(ts) {
    if (this.angle === 0 || this.target === null) return [];
    return [axisEvent(this.axis, this.target, this.angle, ts)];
  }
  followsTilt() {
    return this.tiltMode && this.tiltAvailable;
  }
  /** @param {boolean} available */
  setTiltAvailable(available) {
    if (available === this.tiltAvailable) return;
    this.tiltAvailable = available;
    this.changed();
  }
  /** @param {number} value @param {number} ts */
  tilt(value, ts) {
    if (!this.followsTilt()) return [];
    return this.emit(Math.min(1, Math.max(-1, value)), ts);
  }
  /** @param {number} value @param {number} ts @returns {InputEvent[]} */
  emit(value, ts) {
    this.angle = value;
    this.changed();
    if (this.target === null) return [];
    return [axisEvent(this.axis, this.target, value, ts)];
  }
}

/** A finger that travelled further than this is no tap. */
export const TAP_TRAVEL_LIMIT = 8;
/** Two taps at most this far apart (release to release, ms; down to down, points) are a double tap. */
export const DOUBLE_TAP_MS = 320;
export const DOUBLE_TAP_DISTANCE = 24;

/** @param {Point} a @param {Point} b */
function distance(a, b) {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

/**
 * A laptop-style touchpad: one finger moves the pointer (times the sensitivity), two fingers
 * moving together scroll, a tap clicks left, a second tap soon after at nearly the same place
 * double-clicks, a two-finger tap clicks right. A click's down and up come from the same call.
 */
export class TouchpadControl extends Control {
  /** @type {{id: number, start: Point, last: Point}[]} in the order the fingers went down */
  fingers = [];
  twoFinger = false;
  twoFingerMoved = false;
  /** @type {Point|null} */
  lastMidpoint = null;
  /** @type {number|null} */
  lastTapTime = null;
  /** @type {Point|null} */
  lastTapPosition = null;
  /** @param {Config} config */
  constructor(config) {
    super();
    this.target = targetFromWire(textSetting(config, 'target', 'gamepad'));
    this.sensitivity = numberSetting(config, 'sensitivity', 1);
  }
  get active() {
    return this.fingers.length > 0;
  }
  /** @param {number} id */
  finger(id) {
    return this.fingers.find((f) => f.id === id);
  }
  midpoint() {
    let x = 0;
    let y = 0;
    for (const f of this.fingers) {
      x += f.last.x;
      y += f.last.y;
    }
    return { x: x / this.fingers.length, y: y / this.fingers.length };
  }
  /** @param {number} id @param {Point} pos */
  press(id, pos) {
    if (this.finger(id)) return [];
    const wasActive = this.active;
    this.fingers.push({ id, start: { ...pos }, last: { ...pos } });
    if (!wasActive) this.changed();
    if (this.fingers.length === 2) {
      this.twoFinger = true;
      this.twoFingerMoved = false;
      this.lastMidpoint = this.midpoint();
      this.lastTapTime = null;
      this.lastTapPosition = null;
    }
    return [];
  }
  /** @param {number} id @param {Point} pos @param {Size} _size @param {number} ts
   *  @returns {InputEvent[]} */
  move(id, pos, _size, ts) {
    const moved = this.finger(id);
    if (!moved) return [];
    const delta = { x: pos.x - moved.last.x, y: pos.y - moved.last.y };
    moved.last = { ...pos };
    if (this.fingers.length === 1) {
      const dx = delta.x * this.sensitivity;
      const dy = delta.y * this.sensitivity;
      if ((dx === 0 && dy === 0) || this.target === null) return [];
      return [motionEvent('pointer', this.target, dx, dy, ts)];
    }
    if (this.fingers.some((f) => distance(f.start, f.last) > TAP_TRAVEL_LIMIT)) this.twoFingerMoved = true;
    const m = this.midpoint();
    if (this.lastMidpoint === null) {
      this.lastMidpoint = m;
      return [];
    }
    const sx = (m.x - this.lastMidpoint.x) * this.sensitivity;
    const sy = (m.y - this.lastMidpoint.y) * this.sensitivity;
    this.lastMidpoint = m;
    if ((sx === 0 && sy === 0) || this.target === null) return [];
    // Fingers moving up scroll up: the wheel's dy is positive upward.
    return [motionEvent('scroll', this.target, sx, sy === 0 ? 0 : -sy, ts)];
  }
  /** @param {number} id @param {number} ts @returns {InputEvent[]} */
  release(id, ts) {
    const lifted = this.finger(id);
    if (!lifted) return [];
    const travel = distance(lifted.start, lifted.last);
    const start = lifted.start;
    this.fingers = this.fingers.filter((f) => f.id !== id);
    const wasTwo = this.twoFinger;
    const moved = this.twoFingerMoved;
    if (this.fingers.length > 0) {
      if (this.fingers.length === 1) this.lastMidpoint = null;
      return [];
    }
    this.changed();
    this.lastMidpoint = null;
    this.twoFinger = false;
    this.twoFingerMoved = false;
    if (wasTwo && !moved) {
      this.lastTapTime = null;
      this.lastTapPosition = null;
      return this.click('MOUSE_RIGHT', ts);
    }
    if (wasTwo || travel > TAP_TRAVEL_LIMIT) return [];
    if (this.lastTapTime !== null && this.lastTapPosition !== null &&
        ts - this.lastTapTime <= DOUBLE_TAP_MS && distance(start, this.lastTapPosition) <= DOUBLE_TAP_DISTANCE) {
      this.lastTapTime = null;
      this.lastTapPosition = null;
      return [...this.click('MOUSE_LEFT', ts), ...this.click('MOUSE_LEFT', ts)];
    }
    this.lastTapTime = ts;
    this.lastTapPosition = start;
    return this.click('MOUSE_LEFT', ts);
  }
  releaseAll() {
    // A touchpad's clicks go down and up together, so nothing stays pressed on the host; the
    // fingers are forgotten without a click since the gesture did not end by a lift.
    if (this.fingers.length === 0) return [];
    this.fingers = [];
    this.lastMidpoint = null;
    this.twoFinger = false;
    this.twoFingerMoved = false;
    this.changed();
    return [];
  }
  /** @param {string} code @param {number} ts @returns {InputEvent[]} */
  click(code, ts) {
    if (this.target === null) return [];
    return [buttonEvent(code, 'down', this.target, undefined, ts), buttonEvent(code, 'up', this.target, undefined, ts)];
  }
}

/**
 * The control for a layout element's type, or null for a type this page does not know.
 * @param {string} type @param {Config} config @param {string|null} category
 * @returns {Control|null}
 */
export function makeControl(type, config, category) {
  switch (type) {
    case 'button': return new ButtonControl(config, category);
    case 'dpad': return new DpadControl(config);
    case 'joystick': return new JoystickControl(config);
    case 'touchpad': return new TouchpadControl(config);
    case 'keyboardRow': return new KeyRowControl(config);
    case 'steeringWheel': return new SteeringWheelControl(config);
    default: return null;
  }
}
