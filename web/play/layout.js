// Reading layouts as the host serves them (the app's layout JSON), and the colours and choices
// that follow from a layout and its elements.

import { makeControl } from './controls.js';

/** @typedef {import('./controls.js').Control} Control */
/**
 * @typedef {{id: string, type: string, x: number, y: number, w: number, h: number, label: string,
 *            config: Record<string, unknown>}} Element
 * @typedef {{id: string, name: string, category: string, elements: Element[]}} Layout
 */

/** @param {unknown} v */
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

/**
 * One layout from its JSON form, or null when it does not read as one.
 * @param {unknown} json @returns {Layout|null}
 */
export function readLayout(json) {
  if (!isObject(json)) return null;
  const o = /** @type {Record<string, unknown>} */ (json);
  if (typeof o.id !== 'string' || typeof o.name !== 'string') return null;
  const category = o.category ?? 'Custom';
  if (typeof category !== 'string') return null;
  const list = o.elements ?? [];
  if (!Array.isArray(list)) return null;
  /** @type {Element[]} */
  const elements = [];
  for (const item of list) {
    if (!isObject(item)) return null;
    const e = /** @type {Record<string, unknown>} */ (item);
    const numbers = [e.x, e.y, e.w, e.h];
    if (typeof e.id !== 'string' || typeof e.type !== 'string') return null;
    if (!numbers.every((n) => typeof n === 'number' && Number.isFinite(n))) return null;
    const label = e.label ?? '';
    if (typeof label !== 'string') return null;
    const config = e.config ?? {};
    if (!isObject(config)) return null;
    elements.push({
      id: e.id, type: e.type, x: /** @type {number} */ (e.x), y: /** @type {number} */ (e.y),
      w: /** @type {number} */ (e.w), h: /** @type {number} */ (e.h), label,
      config: /** @type {Record<string, unknown>} */ (config),
    });
  }
  return { id: o.id, name: o.name, category, elements };
}

/**
 * The layouts of the host's list, skipping any entry that does not read.
 * @param {unknown} json @returns {Layout[]}
 */
export function readLayoutList(json) {
  if (!isObject(json)) return [];
  const list = /** @type {Record<string, unknown>} */ (json).layouts;
  if (!Array.isArray(list)) return [];
  return list.map(readLayout).filter((l) => l !== null);
}

/** Media and touchpad layouts play upright, every other one sideways. @param {string} category */
export function prefersLandscape(category) {
  const c = category.toLowerCase();
  return !(c.includes('media') || c.includes('touchpad'));
}

/** @param {Element} e */
export function zOrderOf(e) {
  const z = e.config.zOrder;
  return typeof z === 'number' && Number.isFinite(z) ? Math.trunc(z) : 0;
}

/**
 * The layout's elements back to front (a stable sort by zOrder) with their controls; elements of
 * a type this page does not know are left out.
 * @param {Layout} layout
 * @returns {{element: Element, control: Control}[]}
 */
export function buildControls(layout) {
  return layout.elements
    .map((element, index) => ({ element, index }))
    .sort((a, b) => zOrderOf(a.element) - zOrderOf(b.element) || a.index - b.index)
    .flatMap(({ element }) => {
      const control = makeControl(element.type, element.config, layout.category);
      return control ? [{ element, control }] : [];
    });
}

/** @typedef {{r: number, g: number, b: number, a: number}} Rgba */

/** @param {number} argb @returns {Rgba} */
export function rgba(argb) {
  return { a: ((argb >>> 24) & 255) / 255, r: (argb >>> 16) & 255, g: (argb >>> 8) & 255, b: argb & 255 };
}

/** @param {Rgba} c @param {number} [alpha] */
export function css(c, alpha = c.a) {
  return `rgba(${c.r}, ${c.g}, ${c.b}, ${Math.round(alpha * 1000) / 1000})`;
}

/**
 * An element's colour text as a colour, or null: "#" removed, six digits read as opaque.
 * @param {unknown} text @returns {Rgba|null}
 */
export function parseColor(text) {
  if (typeof text !== 'string' || text === '') return null;
  let hex = text.replace('#', '');
  if (hex.length === 6) hex = `FF${hex}`;
  if (!/^[0-9a-fA-F]+$/.test(hex)) return null;
  return rgba(Number.parseInt(hex.slice(-8), 16) >>> 0);
}

export const CONTROL_OPACITY = 0.88;
export const SKIN_FILL_OPACITY = 0.85;
export const ACCENT = rgba(0xff2dd4bf);
export const ON_SURFACE = rgba(0xffe8eaed);

/**
 * The colours an element is drawn with in the dark theme and the classic skin.
 * @param {Element} e @returns {{fill: string, border: string, foreground: string, base: Rgba}}
 */
export function styleOf(e) {
  const parsed = parseColor(e.config.color);
  const base = parsed ?? rgba(0xff252b35);
  const border = parsed ? css(parsed, 0.8) : css(rgba(0xff9aa3b2), 0.4);
  const opacity = typeof e.config.opacity === 'number' ? e.config.opacity : 1;
  const alpha = Math.min(1, Math.max(0, opacity * CONTROL_OPACITY)) * SKIN_FILL_OPACITY;
  return { fill: css(base, alpha), border, foreground: css(ON_SURFACE), base };
}

/** The colour that stands for a layout category. @param {string} category */
export function categoryColor(category) {
  const c = category.toLowerCase();
  if (c.includes('game')) return '#818CF8';
  if (c.includes('keyboard')) return '#38BDF8';
  if (c.includes('touch')) return '#2DD4BF';
  if (c.includes('media')) return '#FB7185';
  if (c.includes('wheel')) return '#FBBF24';
  return css(ACCENT);
}

/** The icon that stands for a layout category, as a name the page draws. @param {string} category */
export function categoryIcon(category) {
  const c = category.toLowerCase();
  if (c.includes('game') || c.includes('controller')) return 'gamepad';
  if (c.includes('keyboard')) return 'keyboard';
  if (c.includes('touch') || c.includes('mouse')) return 'touch';
  if (c.includes('media') || c.includes('remote')) return 'play';
  if (c.includes('wheel') || c.includes('drive')) return 'car';
  return 'grid';
}
