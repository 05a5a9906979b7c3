// A button: pressed while a finger is on it; an analog trigger's pull follows the finger's height.

import { buttonEvent, targetFromWire } from '../protocol.js';
import { OneFingerControl, textSetting } from './base.js';

/** @typedef {import('../protocol.js').InputEvent} InputEvent */
/** @typedef {import('./base.js').Point} Point */
/** @typedef {import('./base.js').Size} Size */
/** @typedef {import('./base.js').Config} Config */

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
