// The hardware looks of the controls in the dark theme and the classic skin, drawn on a Canvas 2D
// context in each control's own box (origin top-left, y downward): one painter per kind, in
// painters/. Painters keep no state.

import { styleOf } from './layout.js';
import { paintButton } from './painters/button.js';
import { paintDpad, paintJoystick, paintKeyRow, paintTouchpad, paintWheel } from './painters/surfaces.js';
import { noShadow, roundRect, shadow, stroke, vertical } from './painters/support.js';

/** @typedef {import('./painters/support.js').Ctx} Ctx */
/** @typedef {import('./layout.js').Element} Element */

/**
 * What a painter is given: the element and its control, the box's size and centre, the radius
 * of the largest circle in it, the element's colours and the caption it shows.
 * @typedef {{element: Element, control: any, w: number, h: number, cx: number, cy: number, r: number,
 *            style: ReturnType<typeof styleOf>, label: string}} Part
 */

const PAINTERS = /** @type {Record<string, (g: Ctx, p: Part) => void>} */ ({
  button: paintButton, dpad: paintDpad, joystick: paintJoystick, touchpad: paintTouchpad,
  keyboardRow: paintKeyRow, steeringWheel: paintWheel,
});

/**
 * Draws one control in its box.
 * @param {Ctx} g @param {Element} element @param {any} control @param {number} w @param {number} h
 */
export function paintControl(g, element, control, w, h) {
  const painter = PAINTERS[element.type];
  if (!painter) return;
  const label = element.config.showLabel !== false ? element.label : '';
  g.save();
  painter(g, { element, control, w, h, cx: w / 2, cy: h / 2, r: Math.min(w, h) / 2, style: styleOf(element), label });
  g.restore();
}

/**
 * The body behind a whole layout: a console for game controllers, a remote for media layouts.
 * @param {Ctx} g @param {string} category @param {number} w @param {number} h
 */
export function paintBackground(g, category, w, h) {
  g.fillStyle = '#080A0C';
  g.fillRect(0, 0, w, h);
  const c = category.toLowerCase();
  g.save();
  if (c.includes('game controller')) {
    g.beginPath();
    g.moveTo(0.08 * w, 0.22 * h);
    g.quadraticCurveTo(0.02 * w, 0.5 * h, 0.1 * w, 0.82 * h);
    g.lineTo(0.9 * w, 0.82 * h);
    g.quadraticCurveTo(0.98 * w, 0.5 * h, 0.92 * w, 0.22 * h);
    g.quadraticCurveTo(0.5 * w, 0.08 * h, 0.08 * w, 0.22 * h);
    g.closePath();
    g.fillStyle = vertical(g, 0, h, '#1E2228', '#12151A');
    g.fill();
    stroke(g, 'rgba(154,163,178,0.15)', 2);
    for (const x of [0.06 * w, 0.94 * w]) {
      roundRect(g, x - 0.02 * w, 0.52 * h - 0.175 * h, 0.04 * w, 0.35 * h, 8);
      g.fillStyle = 'rgba(0,0,0,0.25)';
      g.fill();
    }
  } else if (c.includes('media')) {
    const b = 0.72 * w;
    const x = (w - b) / 2;
    const y = 0.06 * h;
    roundRect(g, x, y, b, 0.88 * h, 0.12 * b);
    shadow(g, 12, 6, 0.45);
    const gradient = g.createLinearGradient(x, y, x + b, y + 0.88 * h);
    gradient.addColorStop(0, '#2A2F38');
    gradient.addColorStop(1, '#151820');
    g.fillStyle = gradient;
    g.fill();
    noShadow(g);
    stroke(g, 'rgba(154,163,178,0.2)', 1.5);
    roundRect(g, (w - 0.35 * b) / 2, y + 0.08 * 0.88 * h, 0.35 * b, 0.035 * 0.88 * h, 4);
    g.fillStyle = 'rgba(0,0,0,0.55)';
    g.fill();
  }
  g.restore();
}
