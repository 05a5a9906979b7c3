// The painters of the controls that are more than a button: the d-pad, the joystick, the
// touchpad, the row of keys and the steering wheel.

import { dpadGrid } from '../controls/dpad.js';
import { keyLabel, keyRect } from '../controls/key_row.js';
import { ACCENT_CSS, SKIN, alphaOf, circle, keycap, noShadow, roundRect, shadow, stroke, text, vertical, withAlpha } from './support.js';

/** @typedef {import('./support.js').Ctx} Ctx */
/** @typedef {import('../paint.js').Part} Part */

/** @param {Ctx} g @param {Part} p */
export function paintDpad(g, { control, style, w, h }) {
const grid = dpadGrid({ w, h });
const cell = grid.side / 3;
const gx = grid.x;
const gy = grid.y;
roundRect(g, gx, gy, grid.side, grid.side, 2 * SKIN.cornerRadius);
g.fillStyle = withAlpha(style.fill, 0.35);
g.fill();
const arms = /** @type {const} */ ([['up', gx + cell, gy], ['down', gx + cell, gy + 2 * cell], ['left', gx, gy + cell], ['right', gx + 2 * cell, gy + cell]]);
for (const [name, x, y] of arms) {
  const held = control.held === name;
  roundRect(g, x, y, cell, cell, SKIN.cornerRadius);
  g.fillStyle = held ? vertical(g, y, y + cell, ACCENT_CSS, withAlpha(ACCENT_CSS, 0.75))
    : vertical(g, y, y + cell, withAlpha(style.fill, 0.9), withAlpha(style.fill, 0.55));
  g.fill();
  stroke(g, held ? ACCENT_CSS : style.border, held ? SKIN.activeBorderWidth : SKIN.borderWidth);
  const ax = x + cell / 2;
  const ay = y + cell / 2;
  const s = cell * 0.18;
  const dir = { up: [0, -1], down: [0, 1], left: [-1, 0], right: [1, 0] }[name];
  g.beginPath();
  g.moveTo(ax + dir[0] * s, ay + dir[1] * s);
  g.lineTo(ax - dir[1] * s - dir[0] * s * 0.6, ay + dir[0] * s - dir[1] * s * 0.6);
  g.lineTo(ax + dir[1] * s - dir[0] * s * 0.6, ay - dir[0] * s - dir[1] * s * 0.6);
  g.closePath();
  g.fillStyle = held ? '#111318' : 'rgba(232,234,237,0.7)';
  g.fill();
}
circle(g, gx + 1.5 * cell, gy + 1.5 * cell, 0.55 * cell);
g.fillStyle = withAlpha(style.fill, 0.95);
g.fill();
stroke(g, style.border, SKIN.borderWidth);
}

/** @param {Ctx} g @param {Part} p */
export function paintJoystick(g, { control, style, cx, cy, r }) {
const gradient = g.createRadialGradient(cx, cy, 0, cx, cy, r);
gradient.addColorStop(0.35, 'rgba(37,43,53,0.25)');
gradient.addColorStop(0.78, 'rgba(37,43,53,0.65)');
gradient.addColorStop(1, 'rgba(0,0,0,0.55)');
circle(g, cx, cy, r);
g.fillStyle = gradient;
g.fill();
circle(g, cx, cy, 0.92 * r);
stroke(g, 'rgba(37,43,53,0.35)', SKIN.borderWidth);
const k = 0.34 * r;
const active = control.knob.x !== 0 || control.knob.y !== 0;
const reach = Math.max(0, r - k - 4);
const px = cx + control.knob.x * reach;
const py = cy + control.knob.y * reach;
const knobColor = active ? ACCENT_CSS : style.fill;
const kg = g.createRadialGradient(px, py, 0, px, py, k);
kg.addColorStop(0, knobColor);
kg.addColorStop(1, withAlpha(knobColor, active ? 0.7 : 0.65 * alphaOf(knobColor)));
circle(g, px, py, k);
shadow(g, 6, 3, 0.4);
g.fillStyle = kg;
g.fill();
noShadow(g);
circle(g, px, py, 0.55 * k);
g.fillStyle = `rgba(255,255,255,${active ? 0.12 : 0.18})`;
g.fill();
}

/** @param {Ctx} g @param {Part} p */
export function paintTouchpad(g, { control, style, label, w, h, cx, cy }) {
const active = control.active;
roundRect(g, 2, 2, w - 4, h - 4, 1.5 * SKIN.cornerRadius);
const gradient = g.createLinearGradient(2, 2, w - 2, h - 2);
gradient.addColorStop(0, withAlpha(style.fill, active ? 0.55 : 0.45));
gradient.addColorStop(1, withAlpha(style.fill, active ? 0.35 : 0.28));
g.fillStyle = gradient;
g.fill();
stroke(g, active ? ACCENT_CSS : withAlpha(style.border, 0.5 * 0.4), active ? SKIN.activeBorderWidth : SKIN.borderWidth);
if (w > 24 && h > 24) {
  roundRect(g, 12, 12, w - 24, h - 24, SKIN.cornerRadius);
  stroke(g, 'rgba(255,255,255,0.06)', 1);
}
text(g, label, 14, 500, withAlpha(style.foreground, active ? 0.35 : 0.6), cx, cy, w);
}

/** @param {Ctx} g @param {Part} p */
export function paintKeyRow(g, { control, style, w, h }) {
const keys = control.keys;
for (let i = 0; i < keys.length; i += 1) {
  const held = control.held.includes(keys[i]);
  const rect = keyRect(i, keys.length, { w, h });
  g.save();
  g.translate(rect.x, rect.y);
  keycap(g, rect.w, rect.h, keyLabel(keys[i]), held, held ? ACCENT_CSS : style.fill, held ? ACCENT_CSS : style.border);
  g.restore();
}
}

/** @param {Ctx} g @param {Part} p */
export function paintWheel(g, { control, style, w, h, cx, cy, r }) {
const rim = withAlpha(style.fill, 0.95);
g.save();
g.translate(cx, cy);
g.rotate((control.angle * Math.PI) / 2);
circle(g, 0, 0, r);
g.fillStyle = rim;
g.fill();
circle(g, 0, 0, 0.62 * r);
g.fillStyle = '#0A0C10';
g.fill();
g.strokeStyle = withAlpha(rim, 0.75);
g.lineWidth = 0.09 * r;
g.lineCap = 'round';
g.beginPath();
for (const deg of [-90, 30, 150]) {
  const a = (deg * Math.PI) / 180;
  g.moveTo(Math.cos(a) * 0.62 * r, Math.sin(a) * 0.62 * r);
  g.lineTo(Math.cos(a) * 0.92 * r, Math.sin(a) * 0.92 * r);
}
g.stroke();
circle(g, 0, 0, 0.12 * r);
g.fillStyle = ACCENT_CSS;
g.fill();
circle(g, 0, -0.55 * 0.62 * r, 0.06 * r);
g.fillStyle = withAlpha(ACCENT_CSS, 0.9);
g.fill();
g.restore();
if (control.tiltMode && !control.followsTilt())
  text(g, 'No motion sensor — drag to steer', 12, 500, style.foreground, cx, h - 12, w);
}
