// A touchpad: one finger moves the pointer, taps click, two fingers scroll.

import { buttonEvent, motionEvent, targetFromWire } from '../protocol.js';
import { Control, textSetting, numberSetting } from './base.js';

/** @typedef {import('../protocol.js').InputEvent} InputEvent */
/** @typedef {import('./base.js').Point} Point */
/** @typedef {import('./base.js').Size} Size */
/** @typedef {import('./base.js').Config} Config */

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
