// What each control takes of the screen and where our own chrome may go: a port of the app's
// src/controller/controls/touch_geometry.h, held to it by the shared vectors in
// tests/vectors/geometry/.

import { dpadGrid } from './controls/dpad.js';
import { keyRect } from './controls/key_row.js';

/** @typedef {{x: number, y: number}} Point */
/** @typedef {{w: number, h: number}} Size */
/** @typedef {{x: number, y: number, w: number, h: number}} Rect */
/** A box, or the circle inscribed in it (a square) when `round`. @typedef {Rect & {round: boolean}} Shape */

/** How far a control's touch area reaches past what it draws, into space where no other control draws. */
export const TOUCH_MARGIN = 8;
/** Space kept between chrome and the surface's edges. */
export const CHROME_INSET = 12;
/** Space kept between chrome and every control's box: its touch margin, and as much again so that
 *  the browser, which moves near misses onto the nearest button, finds none of ours within reach. */
export const CHROME_GAP = 2 * TOUCH_MARGIN;
/** How far inside a drawing a touch from its margin is handed over (cells read by their edges). */
const INSIDE = 0.01;
/** Distances closer than this are equal, so rounding never decides a tie. */
const TIE = 1e-9;

/** Whether a media key of `size` is drawn round. @param {Size} size */
export function mediaButtonIsRound(size) {
  const ratio = size.w / size.h;
  return ratio > 0.85 && ratio < 1.15;
}

/** @param {number} cx @param {number} cy @param {number} r @returns {Shape} */
const circle = (cx, cy, r) => ({ x: cx - r, y: cy - r, w: 2 * r, h: 2 * r, round: true });
/** @param {Rect} r @returns {Shape} */
const boxShape = (r) => ({ x: r.x, y: r.y, w: r.w, h: r.h, round: false });

/**
 * What a control draws, as its painter does, on `box` (surface coordinates): a d-pad its cross
 * (the five middle cells of its grid), a joystick and a wheel their circle, round buttons (plain,
 * face, round media keys) their circle, a key row its keys; every other control its box.
 * @param {string} type the element's type
 * @param {any} control the page's control for it (its look, its keys)
 * @param {Rect} box
 * @returns {Shape[]}
 */
export function drawnShapes(type, control, box) {
  const cx = box.x + box.w / 2;
  const cy = box.y + box.h / 2;
  const r = Math.min(box.w, box.h) / 2;
  const size = { w: box.w, h: box.h };
  if (type === 'button') {
    if (control.look === 'generic' || control.look === 'face') return [circle(cx, cy, r)];
    if (control.look === 'media' && mediaButtonIsRound(size)) return [circle(cx, cy, 0.94 * r)];
    return [boxShape(box)];
  }
  if (type === 'dpad') {
    const grid = dpadGrid(size);
    const cell = grid.side / 3;
    // up, left, centre, right, down
    return [[1, 0], [0, 1], [1, 1], [2, 1], [1, 2]].map(([column, row]) => boxShape({
      x: box.x + grid.x + column * cell, y: box.y + grid.y + row * cell, w: cell, h: cell,
    }));
  }
  if (type === 'joystick' || type === 'steeringWheel') return [circle(cx, cy, r)];
  if (type === 'keyboardRow') {
    const count = control.keys.length;
    return Array.from({ length: count }, (_, i) => {
      const k = keyRect(i, count, size);
      return boxShape({ x: box.x + k.x, y: box.y + k.y, w: k.w, h: k.h });
    });
  }
  return [boxShape(box)];
}

/** @param {Rect} r @param {Point} p */
function distanceToRect(r, p) {
  const dx = Math.max(r.x - p.x, 0, p.x - (r.x + r.w));
  const dy = Math.max(r.y - p.y, 0, p.y - (r.y + r.h));
  return Math.hypot(dx, dy);
}

/** @param {Shape} s @param {Point} p */
function distanceTo(s, p) {
  if (!s.round) return distanceToRect(s, p);
  return Math.max(0, Math.hypot(p.x - (s.x + s.w / 2), p.y - (s.y + s.h / 2)) - s.w / 2);
}

/** @param {Shape} s @param {Point} p */
function isOn(s, p) {
  if (!s.round) return p.x >= s.x && p.x <= s.x + s.w && p.y >= s.y && p.y <= s.y + s.h;
  return distanceTo(s, p) <= 0;
}

/** @param {Point} a @param {Point} b @returns {Rect} */
const between = (a, b) => ({
  x: Math.min(a.x, b.x), y: Math.min(a.y, b.y), w: Math.abs(b.x - a.x), h: Math.abs(b.y - a.y),
});

/**
 * The distance from a touch to a shape's reach: the shape, and the strips between it and every
 * surface edge it lies within the margin of.
 * @param {Shape} s @param {Point} p @param {Size} surface
 */
function reachDistance(s, p, surface) {
  const right = s.x + s.w;
  const bottom = s.y + s.h;
  let d = distanceTo(s, p);
  /** @param {Point} from @param {Point} to */
  const strip = (from, to) => {
    d = Math.min(d, distanceToRect(between(from, to), p));
  };
  if (s.x <= TOUCH_MARGIN) strip({ x: Math.min(0, s.x), y: s.y }, { x: s.x, y: bottom });
  if (s.y <= TOUCH_MARGIN) strip({ x: s.x, y: Math.min(0, s.y) }, { x: right, y: s.y });
  if (surface.w - right <= TOUCH_MARGIN) strip({ x: right, y: s.y }, { x: Math.max(surface.w, right), y: bottom });
  if (surface.h - bottom <= TOUCH_MARGIN) strip({ x: s.x, y: bottom }, { x: right, y: Math.max(surface.h, bottom) });
  return d;
}

/** @param {number} v @param {number} low @param {number} high */
function clampInside(v, low, high) {
  if (high - low <= 2 * INSIDE) return (low + high) / 2;
  return Math.min(high - INSIDE, Math.max(low + INSIDE, v));
}

/** The point of `s` nearest to `p`, just inside it. @param {Shape} s @param {Point} p @returns {Point} */
function handedPoint(s, p) {
  if (!s.round) return { x: clampInside(p.x, s.x, s.x + s.w), y: clampInside(p.y, s.y, s.y + s.h) };
  const cx = s.x + s.w / 2;
  const cy = s.y + s.h / 2;
  const length = Math.hypot(p.x - cx, p.y - cy);
  const radius = Math.max(0, s.w / 2 - INSIDE);
  if (length <= radius) return p;
  return { x: cx + (p.x - cx) * (radius / length), y: cy + (p.y - cy) * (radius / length) };
}

/**
 * The control a touch at `p` on a surface of `surface` belongs to, and the point (surface
 * coordinates) it is handed: the touch itself on a drawing, else the nearest point just inside
 * the nearest drawing. `controls` holds what each control draws, back to front; a control that
 * takes no touches now draws nothing here. A touch on a drawing goes to the topmost control
 * drawing there; a touch on no drawing to the control whose drawing is nearest, when that is at
 * most TOUCH_MARGIN away (the later one on a tie); a drawing within the margin of an edge also
 * reaches out to that edge.
 * @param {Shape[][]} controls @param {Point} p @param {Size} surface
 * @returns {{index: number, point: Point}|null}
 */
export function touchTargetAt(controls, p, surface) {
  for (let i = controls.length - 1; i >= 0; i -= 1) {
    if (controls[i].some((s) => isOn(s, p))) return { index: i, point: p };
  }
  let nearest = -1;
  let nearestDistance = TOUCH_MARGIN;
  controls.forEach((shapes, i) => {
    for (const s of shapes) {
      const d = reachDistance(s, p, surface);
      if (d <= nearestDistance + TIE) {
        nearest = i;
        nearestDistance = d;
      }
    }
  });
  if (nearest < 0) return null;
  let closest = controls[nearest][0];
  for (const s of controls[nearest]) if (distanceTo(s, p) < distanceTo(closest, p) - TIE) closest = s;
  return { index: nearest, point: handedPoint(closest, p) };
}

/**
 * The free place for a piece of `size` on the top or bottom band nearest a corner, clear of
 * `boxes` grown by `gap`, `inset` in from the edges.
 * @param {Rect[]} boxes @param {Size} surface @param {Size} size @param {number} inset @param {number} gap
 * @returns {Rect|null}
 */
function spotFor(boxes, surface, size, inset, gap) {
  if (size.h + 2 * inset > surface.h) return null;
  let bestDistance = Infinity;
  /** @type {Rect|null} */
  let best = null;
  for (const y of [inset, surface.h - inset - size.h]) {
    const blocked = boxes
      .map((b) => ({ x: b.x - gap, y: b.y - gap, w: b.w + 2 * gap, h: b.h + 2 * gap }))
      .filter((o) => o.y < y + size.h && o.y + o.h > y && o.w > 0)
      .map((o) => ({ from: o.x, to: o.x + o.w }))
      .sort((a, b) => a.from - b.from);
    const end = surface.w - inset;
    /** @param {number} a @param {number} b */
    const consider = (a, b) => {
      if (b - a < size.w) return;
      if (a < bestDistance - TIE) {
        bestDistance = a;
        best = { x: a, y, w: size.w, h: size.h };
      }
      if (surface.w - b < bestDistance - TIE) {
        bestDistance = surface.w - b;
        best = { x: b - size.w, y, w: size.w, h: size.h };
      }
    };
    let from = inset;
    for (const span of blocked) {
      if (span.from > from) consider(from, Math.min(span.from, end));
      from = Math.max(from, span.to);
      if (from >= end) break;
    }
    if (from < end) consider(from, end);
  }
  return best;
}

/**
 * Places pieces of chrome in turn over a surface whose controls have `boxes`, each CHROME_GAP
 * clear of every box and of the pieces placed before it: on a free stretch of the top or bottom
 * edge, CHROME_INSET in from the edges, at the end nearest a corner (top before bottom, left
 * before right on a tie); else shrunk to its dot, placed the same way, then tucked into a free
 * stretch of an edge without the inset (still CHROME_GAP clear). A dot with no free place sits at
 * the top left and takes no touches; a piece without a dot is left out (null).
 * @param {Rect[]} boxes @param {Size} surface @param {{size: Size, dot?: Size}[]} pieces
 * @returns {({rect: Rect, dot: boolean, touchable: boolean}|null)[]}
 */
export function placeChrome(boxes, surface, pieces) {
  const taken = [...boxes];
  return pieces.map((piece) => {
    let place = null;
    const spot = spotFor(taken, surface, piece.size, CHROME_INSET, CHROME_GAP);
    if (spot) place = { rect: spot, dot: false, touchable: true };
    else if (piece.dot) {
      const dot = spotFor(taken, surface, piece.dot, CHROME_INSET, CHROME_GAP)
        ?? spotFor(taken, surface, piece.dot, 0, CHROME_GAP);
      place = dot
        ? { rect: dot, dot: true, touchable: true }
        : { rect: { x: CHROME_INSET, y: CHROME_INSET, ...piece.dot }, dot: true, touchable: false };
    }
    if (place?.touchable) taken.push(place.rect);
    return place;
  });
}
