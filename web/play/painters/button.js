// The button's looks: a face button, a shoulder, an analog trigger, a keycap (keys and mouse
// buttons), a media key and a plain round button.

import { css, rgba } from '../layout.js';
import { ACCENT_CSS, SKIN, alphaOf, circle, keycap, noShadow, roundRect, shadow, stroke, text, vertical, withAlpha } from './support.js';

/** @typedef {import('./support.js').Ctx} Ctx */
/** @typedef {import('../paint.js').Part} Part */

const FACE_COLORS = /** @type {Record<string, number>} */ ({ A: 0xff43a047, B: 0xffe53935, X: 0xff1e88e5, Y: 0xfffdd835 });

/** @param {string} code */
function relativeLuminanceOf(code) {
  const c = rgba(FACE_COLORS[code.toUpperCase()] ?? 0xff2dd4bf);
  const lin = (/** @type {number} */ v) => {
    const s = v / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

/**
 * The icon a media key shows, from its caption.
 * @param {string} label
 * @returns {'play'|'volumeUp'|'volumeDown'|'mute'|'fullScreen'|'previous'|'next'|null}
 */
export function mediaIconFor(label) {
  const l = label.toLowerCase();
  if (l.includes('play') || l.includes('pause')) return 'play';
  if (l.includes('vol +') || l.includes('vol+')) return 'volumeUp';
  if (l.includes('vol -') || l.includes('vol-')) return 'volumeDown';
  if (l.includes('mute')) return 'mute';
  if (l.includes('full')) return 'fullScreen';
  if (l.includes('\u23EE')) return 'previous';
  if (l.includes('\u23ED')) return 'next';
  return null;
}

/** @param {Ctx} g @param {string} icon @param {number} cx @param {number} cy @param {number} s @param {string} color */
function drawIcon(g, icon, cx, cy, s, color) {
  g.save();
  g.translate(cx, cy);
  g.fillStyle = color;
  g.strokeStyle = color;
  g.lineWidth = s * 0.1;
  g.lineCap = 'round';
  const tri = (/** @type {number} */ x, /** @type {number} */ dir) => {
    g.beginPath();
    g.moveTo(x - dir * s * 0.25, -s * 0.3);
    g.lineTo(x + dir * s * 0.25, 0);
    g.lineTo(x - dir * s * 0.25, s * 0.3);
    g.closePath();
    g.fill();
  };
  const speaker = () => {
    g.beginPath();
    g.moveTo(-s * 0.45, -s * 0.15);
    g.lineTo(-s * 0.25, -s * 0.15);
    g.lineTo(-s * 0.02, -s * 0.38);
    g.lineTo(-s * 0.02, s * 0.38);
    g.lineTo(-s * 0.25, s * 0.15);
    g.lineTo(-s * 0.45, s * 0.15);
    g.closePath();
    g.fill();
  };
  if (icon === 'play') {
    tri(-s * 0.12, 1);
    g.fillRect(s * 0.2, -s * 0.3, s * 0.1, s * 0.6);
    g.fillRect(s * 0.36, -s * 0.3, s * 0.1, s * 0.6);
  } else if (icon === 'previous' || icon === 'next') {
    const dir = icon === 'next' ? 1 : -1;
    tri(-dir * s * 0.1, dir);
    g.fillRect(dir * s * 0.2 - s * 0.05, -s * 0.3, s * 0.1, s * 0.6);
  } else if (icon === 'volumeUp' || icon === 'volumeDown' || icon === 'mute') {
    speaker();
    g.beginPath();
    if (icon === 'mute') {
      g.moveTo(s * 0.15, -s * 0.15);
      g.lineTo(s * 0.45, s * 0.15);
      g.moveTo(s * 0.45, -s * 0.15);
      g.lineTo(s * 0.15, s * 0.15);
    } else {
      g.arc(s * 0.02, 0, s * 0.2, -Math.PI / 4, Math.PI / 4);
      if (icon === 'volumeUp') {
        g.moveTo(s * 0.02 + s * 0.38 * Math.cos(-Math.PI / 4), s * 0.38 * Math.sin(-Math.PI / 4));
        g.arc(s * 0.02, 0, s * 0.38, -Math.PI / 4, Math.PI / 4);
      }
    }
    g.stroke();
  } else if (icon === 'fullScreen') {
    const a = s * 0.38;
    const b = s * 0.16;
    g.beginPath();
    for (const [x, y] of [[-1, -1], [1, -1], [1, 1], [-1, 1]]) {
      g.moveTo(x * a, y * a + -y * b);
      g.lineTo(x * a, y * a);
      g.lineTo(x * a + -x * b, y * a);
    }
    g.stroke();
  }
  g.restore();
}

/** The colours of a button in its state. @param {Part} p */
function bodyOf({ control, style }) {
  const pressed = control.pressed;
  return { pressed, body: pressed ? ACCENT_CSS : style.fill, outline: pressed ? ACCENT_CSS : style.border };
}

/** @param {Ctx} g @param {Part} p */
function paintFace(g, p) {
  const { control, label, w, cx, cy, r } = p;
  const pressed = p.control.pressed;
  const face = css(rgba(FACE_COLORS[control.code.toUpperCase()] ?? 0xff2dd4bf));
  circle(g, cx, cy + (pressed ? 0.8 : 2.4), 0.92 * r);
  shadow(g, 8, 0, 0.45);
  g.fillStyle = 'rgba(0,0,0,0.01)';
  g.fill();
  noShadow(g);
  const rim = g.createRadialGradient(cx, cy, 0, cx, cy, r);
  rim.addColorStop(0.55, withAlpha(face, 0.55));
  rim.addColorStop(1, withAlpha(face, 0.95));
  circle(g, cx, cy, r);
  g.fillStyle = rim;
  g.fill();
  const capY = cy + (pressed ? 2 : 0);
  const rc = (pressed ? 0.78 : 0.82) * r;
  const cap = g.createLinearGradient(cx - rc, capY - rc, cx + rc, capY + rc);
  cap.addColorStop(0, pressed ? withAlpha(face, 0.85) : face);
  cap.addColorStop(1, pressed ? face : withAlpha(face, 0.75));
  circle(g, cx, capY, rc);
  g.fillStyle = cap;
  g.fill();
  g.beginPath();
  g.arc(cx, capY, rc * 0.94, (-153 * Math.PI) / 180, (-54 * Math.PI) / 180);
  stroke(g, `rgba(255,255,255,${pressed ? 0.08 : 0.22})`, 0.12 * rc);
  const caption = label || control.code;
  const dark = relativeLuminanceOf(control.code) > 0.55;
  text(g, caption, 0.85 * rc, 800, dark ? '#1A1A1A' : '#FFFFFF', cx, capY, w);
}

/** @param {Ctx} g @param {Part} p */
function paintShoulder(g, p) {
  const { label, w, h, cx } = p;
  const { pressed, body, outline } = bodyOf(p);
  g.beginPath();
  g.moveTo(0, 0.35 * h);
  g.quadraticCurveTo(0.5 * w, -0.08 * h, w, 0.35 * h);
  g.lineTo(w, h);
  g.lineTo(0, h);
  g.closePath();
  shadow(g, 6, 3, 0.35);
  g.fillStyle = vertical(g, 0, h, withAlpha(body, pressed ? 0.95 : 0.85), withAlpha(body, pressed ? 0.7 : 0.55));
  g.fill();
  noShadow(g);
  stroke(g, outline, SKIN.borderWidth);
  text(g, label, 0.32 * h, 700, 'rgba(255,255,255,0.9)', cx, 0.42 * h + 0.16 * h, w);
}

/** @param {Ctx} g @param {Part} p */
function paintTrigger(g, p) {
  const { control, label, w, h, cx } = p;
  const { pressed, body, outline } = bodyOf(p);
  roundRect(g, 0, 0, w, h, SKIN.cornerRadius);
  g.fillStyle = withAlpha(body, 0.45);
  g.fill();
  const filled = Math.min(1, Math.max(0, control.triggerLevel)) * h;
  if (filled > 0) {
    roundRect(g, 0, h - filled, w, filled, SKIN.cornerRadius);
    g.fillStyle = vertical(g, h - filled, h, withAlpha(body, 0.65), body);
    g.fill();
  }
  roundRect(g, 0, 0, w, h, SKIN.cornerRadius);
  stroke(g, outline, pressed ? SKIN.activeBorderWidth : SKIN.borderWidth);
  text(g, label, 0.28 * h, 600, 'rgba(255,255,255,0.85)', cx, 0.12 * h + 0.14 * h, w);
}

/** @param {Ctx} g @param {Part} p */
function paintKeycap(g, p) {
  const { control, label, w, h } = p;
  const { pressed, body, outline } = bodyOf(p);
  const keyBody = control.look === 'mouse' && pressed ? withAlpha(ACCENT_CSS, 0.85) : body;
  keycap(g, w, h, label, pressed, control.look === 'mouse' ? keyBody : body, outline);
}

/** @param {Ctx} g @param {Part} p */
function paintMedia(g, p) {
  const { style, label, w, h, cx, cy, r } = p;
  const pressed = p.control.pressed;
  const round = w / h > 0.85 && w / h < 1.15;
  if (round) {
    const rr = 0.94 * r;
    const gradient = g.createRadialGradient(cx, cy, 0, cx, cy, r);
    gradient.addColorStop(0, withAlpha(pressed ? ACCENT_CSS : style.fill, pressed ? 0.85 : 0.9));
    gradient.addColorStop(1, withAlpha(pressed ? ACCENT_CSS : style.fill, pressed ? 0.65 : 0.55));
    circle(g, cx, cy, rr);
    shadow(g, 5, pressed ? 1 : 3, 0.35);
    g.fillStyle = gradient;
    g.fill();
    noShadow(g);
    stroke(g, pressed ? ACCENT_CSS : style.border, SKIN.borderWidth);
  } else {
    roundRect(g, 2, 2, w - 4, h - 4, 2 * SKIN.cornerRadius);
    shadow(g, 4, pressed ? 1 : 3, 0.3);
    g.fillStyle = pressed
      ? vertical(g, 2, h - 2, withAlpha(ACCENT_CSS, 0.8), withAlpha(ACCENT_CSS, 0.55))
      : vertical(g, 2, h - 2, withAlpha(style.fill, 0.85), withAlpha(style.fill, 0.5));
    g.fill();
    noShadow(g);
    stroke(g, pressed ? ACCENT_CSS : style.border, pressed ? SKIN.activeBorderWidth : SKIN.borderWidth);
  }
  const icon = mediaIconFor(label);
  if (icon) drawIcon(g, icon, cx, cy, 0.38 * Math.min(w, h), 'rgba(255,255,255,0.92)');
  else text(g, label, Math.min(0.28 * h, 16), 600, 'rgba(255,255,255,0.92)', cx, cy, 0.9 * w);
}

/** @param {Ctx} g @param {Part} p */
function paintRound(g, p) {
  const { style, label, w, cx, cy, r } = p;
  const { pressed, body, outline } = bodyOf(p);
  const gradient = g.createRadialGradient(cx, cy, 0, cx, cy, r);
  gradient.addColorStop(0, body);
  gradient.addColorStop(1, withAlpha(body, 0.75 * alphaOf(body)));
  circle(g, cx, cy, r - 1);
  g.fillStyle = gradient;
  g.fill();
  stroke(g, outline, pressed ? SKIN.activeBorderWidth : SKIN.borderWidth);
  text(g, label, 14, 700, pressed ? '#E8EAED' : style.foreground, cx, cy, w);
}

const LOOKS = /** @type {Record<string, (g: Ctx, p: Part) => void>} */ ({
  face: paintFace, shoulder: paintShoulder, trigger: paintTrigger, keycap: paintKeycap, mouse: paintKeycap, media: paintMedia,
});

/** A button in the look its code and category give it. @param {Ctx} g @param {Part} p */
export function paintButton(g, p) {
  (LOOKS[p.control.look] ?? paintRound)(g, p);
}
