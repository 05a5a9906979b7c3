// A steering wheel: turned by a finger dragged round it, or by tilting the device.

import { axisEvent, targetFromWire } from '../protocol.js';
import { OneFingerControl, textSetting } from './base.js';

/** @typedef {import('../protocol.js').InputEvent} InputEvent */
/** @typedef {import('./base.js').Point} Point */
/** @typedef {import('./base.js').Size} Size */
/** @typedef {import('./base.js').Config} Config */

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
