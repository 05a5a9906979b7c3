// A row of keys, one finger per key.

import { buttonEvent, targetFromWire } from '../protocol.js';
import { Control, textSetting } from './base.js';

/** @typedef {import('../protocol.js').InputEvent} InputEvent */
/** @typedef {import('./base.js').Point} Point */
/** @typedef {import('./base.js').Size} Size */
/** @typedef {import('./base.js').Config} Config */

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
