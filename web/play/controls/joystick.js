// A stick: the finger's offset from the centre, as far as the rim, is the stick's deflection.

import { axisEvent, targetFromWire } from '../protocol.js';
import { OneFingerControl, textSetting } from './base.js';

/** @typedef {import('../protocol.js').InputEvent} InputEvent */
/** @typedef {import('./base.js').Point} Point */
/** @typedef {import('./base.js').Size} Size */
/** @typedef {import('./base.js').Config} Config */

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
