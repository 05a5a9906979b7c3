// The hardware looks of the controls in the dark theme and the classic skin, drawn on a Canvas 2D
// context in each control's own box (origin top-left, y downward). Painters keep no state.

import { ACCENT, css, rgba, styleOf } from './layout.js';
import { dpadGrid, keyLabel, keyRect } from './controls.js';

/** @typedef {CanvasRenderingContext2D} Ctx */
/** @typedef {import('./layout.js').Element} Element */
/** @typedef {import('./layout.js').Rgba} Rgba */
/** @typedef {import('./controls.js').Control} Control */

const SKIN = { borderWidth: 1.5, activeBorderWidth: 2, cornerRadius: 12 };
const ACCENT_CSS = css(ACCENT);
const FONT = 'system-ui, -apple-system, "Segoe UI", Roboto, sans-serif';
const FACE_COLORS = /** @type {Record<string, number>} */ ({ A: 0xff43a047, B: 0xffe53935, X: 0xff1e88e5, Y: 0xfffdd835 });

/** A css colour with its opacity replaced. @param {string} color @param {number} alpha */
function withAlpha(color, alpha) {
  const m = /rgba?\(([^,]+),([^,]+),([^,)]+)/.exec(color);
  if (!m) return color;
  return `rgba(${m[1].trim()}, ${m[2].trim()}, ${m[3].trim()}, ${alpha})`;
}

/** @param {Ctx} g @param {number} x @param {number} y @param {number} w @param {number} h @param {number} r */
function roundRect(g, x, y, w, h, r) {
  g.beginPath();
  g.roundRect(x, y, Math.max(0, w), Math.max(0, h), Math.max(0, Math.min(r, w / 2, h / 2)));
}

/** @param {Ctx} g @param {number} cx @param {number} cy @param {number} r */
function circle(g, cx, cy, r) {
  g.beginPath();
  g.arc(cx, cy, Math.max(0, r), 0, Math.PI * 2);
}

/** @param {Ctx} g @param {number} y0 @param {number} y1 @param {string} top @param {string} bottom */
function vertical(g, y0, y1, top, bottom) {
  const gradient = g.createLinearGradient(0, y0, 0, y1);
  gradient.addColorStop(0, top);
  gradient.addColorStop(1, bottom);
  return gradient;
}

/** @param {Ctx} g @param {string} color @param {number} width */
function stroke(g, color, width) {
  g.strokeStyle = color;
  g.lineWidth = width;
  g.stroke();
}

/** @param {Ctx} g @param {number} blur @param {number} dy @param {number} alpha */
function shadow(g, blur, dy, alpha) {
  g.shadowColor = `rgba(0, 0, 0, ${alpha})`;
  g.shadowBlur = blur;
  g.shadowOffsetY = dy;
}

/** @param {Ctx} g */
function noShadow(g) {
  g.shadowColor = 'transparent';
  g.shadowBlur = 0;
  g.shadowOffsetY = 0;
}

/** One line of text centred on (cx, cy), shrunk to fit `maxWidth`.
 *  @param {Ctx} g @param {string} text @param {number} size @param {number} weight
 *  @param {string} color @param {number} cx @param {number} cy @param {number} maxWidth */
function text(g, text, size, weight, color, cx, cy, maxWidth) {
  if (!text || size <= 0) return;
  g.font = `${weight} ${size}px ${FONT}`;
  g.fillStyle = color;
  g.textAlign = 'center';
  g.textBaseline = 'middle';
  g.fillText(text, cx, cy, Math.max(1, maxWidth));
}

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

/** @param {Ctx} g @param {number} w @param {number} h @param {string} caption @param {boolean} pressed
 *  @param {string} body @param {string} outline */
function keycap(g, w, h, caption, pressed, body, outline) {
  const i = pressed ? 2 : 0;
  roundRect(g, i, i, w - 2 * i, h - 2 * i, SKIN.cornerRadius);
  shadow(g, 4, 2, 0.35);
  g.fillStyle = vertical(g, i, h - i, withAlpha(body, pressed ? 0.95 : 0.85), withAlpha(body, pressed ? 0.75 : 0.55));
  g.fill();
  noShadow(g);
  stroke(g, outline, SKIN.borderWidth);
  text(g, caption, Math.min(0.38 * h, 14), 600, 'rgba(255,255,255,0.92)', w / 2, i + 0.28 * (h - 2 * i) + Math.min(0.38 * h, 14) / 2, w - 2 * i - 4);
}

/**
 * Draws one control in its box.
 * @param {Ctx} g @param {Element} element @param {any} control @param {number} w @param {number} h
 */
export function paintControl(g, element, control, w, h) {
  const style = styleOf(element);
  const showLabel = element.config.showLabel !== false;
  const label = showLabel ? element.label : '';
  const cx = w / 2;
  const cy = h / 2;
  const r = Math.min(w, h) / 2;
  g.save();
  switch (element.type) {
    case 'button': {
      const pressed = control.pressed;
      const body = pressed ? ACCENT_CSS : style.fill;
      const outline = pressed ? ACCENT_CSS : style.border;
      if (control.look === 'face') {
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
      } else if (control.look === 'shoulder') {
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
      } else if (control.look === 'trigger') {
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
      } else if (control.look === 'keycap' || control.look === 'mouse') {
        const keyBody = control.look === 'mouse' && pressed ? withAlpha(ACCENT_CSS, 0.85) : body;
        keycap(g, w, h, label, pressed, control.look === 'mouse' ? keyBody : body, outline);
      } else if (control.look === 'media') {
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
      } else {
        const gradient = g.createRadialGradient(cx, cy, 0, cx, cy, r);
        gradient.addColorStop(0, body);
        gradient.addColorStop(1, withAlpha(body, 0.75 * alphaOf(body)));
        circle(g, cx, cy, r - 1);
        g.fillStyle = gradient;
        g.fill();
        stroke(g, outline, pressed ? SKIN.activeBorderWidth : SKIN.borderWidth);
        text(g, label, 14, 700, pressed ? '#E8EAED' : style.foreground, cx, cy, w);
      }
      break;
    }
    case 'dpad': {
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
      break;
    }
    case 'joystick': {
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
      break;
    }
    case 'touchpad': {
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
      break;
    }
    case 'keyboardRow': {
      const keys = control.keys;
      for (let i = 0; i < keys.length; i += 1) {
        const held = control.held.includes(keys[i]);
        const rect = keyRect(i, keys.length, { w, h });
        g.save();
        g.translate(rect.x, rect.y);
        keycap(g, rect.w, rect.h, keyLabel(keys[i]), held, held ? ACCENT_CSS : style.fill, held ? ACCENT_CSS : style.border);
        g.restore();
      }
      break;
    }
    case 'steeringWheel': {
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
      break;
    }
    default:
      break;
  }
  g.restore();
}

/** @param {string} color */
function alphaOf(color) {
  const m = /rgba\([^,]+,[^,]+,[^,]+,\s*([\d.]+)\)/.exec(color);
  return m ? Number(m[1]) : 1;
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
