// A d-pad: a 3×3 grid whose edge cells press one direction and whose corners press two.

import { buttonEvent, targetFromWire } from '../protocol.js';
import { OneFingerControl, textSetting } from './base.js';

/** @typedef {import('../protocol.js').InputEvent} InputEvent */
/** @typedef {import('./base.js').Point} Point */
/** @typedef {import('./base.js').Size} Size */
/** @typedef {import('./base.js').Config} Config */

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
