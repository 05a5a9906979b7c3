// What every control's painter draws with: the classic skin's measures, the accent, and the
// Canvas 2D shapes, gradients, shadows and text they share.

import { ACCENT, css } from '../layout.js';

/** @typedef {CanvasRenderingContext2D} Ctx */

export const SKIN = { borderWidth: 1.5, activeBorderWidth: 2, cornerRadius: 12 };
export const ACCENT_CSS = css(ACCENT);
const FONT = 'system-ui, -apple-system, "Segoe UI", Roboto, sans-serif';

/** A css colour with its opacity replaced. @param {string} color @param {number} alpha */
export function withAlpha(color, alpha) {
  const m = /rgba?\(([^,]+),([^,]+),([^,)]+)/.exec(color);
  if (!m) return color;
  return `rgba(${m[1].trim()}, ${m[2].trim()}, ${m[3].trim()}, ${alpha})`;
}

/** @param {Ctx} g @param {number} x @param {number} y @param {number} w @param {number} h @param {number} r */
export function roundRect(g, x, y, w, h, r) {
  g.beginPath();
  g.roundRect(x, y, Math.max(0, w), Math.max(0, h), Math.max(0, Math.min(r, w / 2, h / 2)));
}

/** @param {Ctx} g @param {number} cx @param {number} cy @param {number} r */
export function circle(g, cx, cy, r) {
  g.beginPath();
  g.arc(cx, cy, Math.max(0, r), 0, Math.PI * 2);
}

/** @param {Ctx} g @param {number} y0 @param {number} y1 @param {string} top @param {string} bottom */
export function vertical(g, y0, y1, top, bottom) {
  const gradient = g.createLinearGradient(0, y0, 0, y1);
  gradient.addColorStop(0, top);
  gradient.addColorStop(1, bottom);
  return gradient;
}

/** @param {Ctx} g @param {string} color @param {number} width */
export function stroke(g, color, width) {
  g.strokeStyle = color;
  g.lineWidth = width;
  g.stroke();
}

/** @param {Ctx} g @param {number} blur @param {number} dy @param {number} alpha */
export function shadow(g, blur, dy, alpha) {
  g.shadowColor = `rgba(0, 0, 0, ${alpha})`;
  g.shadowBlur = blur;
  g.shadowOffsetY = dy;
}

/** @param {Ctx} g */
export function noShadow(g) {
  g.shadowColor = 'transparent';
  g.shadowBlur = 0;
  g.shadowOffsetY = 0;
}

/** One line of text centred on (cx, cy), shrunk to fit `maxWidth`.
 *  @param {Ctx} g @param {string} text @param {number} size @param {number} weight
 *  @param {string} color @param {number} cx @param {number} cy @param {number} maxWidth */
export function text(g, text, size, weight, color, cx, cy, maxWidth) {
  if (!text || size <= 0) return;
  g.font = `${weight} ${size}px ${FONT}`;
  g.fillStyle = color;
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText(text, cx, cy, Math.max(1, maxWidth));
}

/** @param {Ctx} g @param {number} w @param {number} h @param {string} caption @param {boolean} pressed
 *  @param {string} body @param {string} outline */
export function keycap(g, w, h, caption, pressed, body, outline) {
  const i = pressed ? 2 : 0;
  roundRect(g, i, i, w - 2 * i, h - 2 * i, SKIN.cornerRadius);
  shadow(g, 4, 2, 0.35);
  g.fillStyle = vertical(g, i, h - i, withAlpha(body, pressed ? 0.95 : 0.85), withAlpha(body, pressed ? 0.75 : 0.55));
  g.fill();
  noShadow(g);
  stroke(g, outline, SKIN.borderWidth);
  text(g, caption, Math.min(0.38 * h, 14), 600, 'rgba(255,255,255,0.92)', w / 2, i + 0.28 * (h - 2 * i) + Math.min(0.38 * h, 14) / 2, w - 2 * i - 4);
}

/** @param {string} color */
export function alphaOf(color) {
  const m = /rgba\([^,]+,[^,]+,[^,]+,\s*([\d.]+)\)/.exec(color);
  return m ? Number(m[1]) : 1;
}
