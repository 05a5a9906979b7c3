// The play surface: one canvas for the whole layout. It finds the control under each finger, keeps
// the finger with that control until it lifts, hands the control's input on, and repaints only
// the controls whose look changed.

import { drawnShapes, placeChrome, touchTargetAt } from './geometry.js';
import { buildControls } from './layout.js';
import { paintBackground, paintControl } from './paint.js';

/** @typedef {import('./layout.js').Layout} Layout */
/** @typedef {import('./layout.js').Element} Element */
/** @typedef {import('./controls.js').Control} Control */
/** @typedef {import('./protocol.js').InputEvent} InputEvent */
/** @typedef {{x: number, y: number, w: number, h: number}} Rect */
/** @typedef {{element: Element, control: Control, rect: Rect, drawn: number}} Entry */

/** Outlines and shadows reach a little past a control's box. */
const PAINT_MARGIN = 10;

/**
 * The control a touch at `p` (surface coordinates) lands on, by the shared touch geometry: the
 * topmost control drawing there, else the nearest drawing within the touch margin, handed the
 * nearest point of that drawing. A control following the device's tilt takes no touches.
 * @param {Entry[]} entries back to front
 * @param {{x: number, y: number}} p
 * @param {{width: number, height: number}} surface
 * @returns {{entry: Entry, local: {x: number, y: number}, size: {w: number, h: number}}|null}
 */
export function controlAt(entries, p, surface) {
  const shapes = entries.map(({ element, control, rect }) => (control.followsTilt() ? [] : drawnShapes(element.type, control, rect)));
  const hit = touchTargetAt(shapes, p, { w: surface.width, h: surface.height });
  if (!hit) return null;
  const entry = entries[hit.index];
  const r = entry.rect;
  return { entry, local: { x: hit.point.x - r.x, y: hit.point.y - r.y }, size: { w: r.w, h: r.h } };
}

/**
 * What a frame repaints: the whole surface, or the boxes of the controls drawn at an older
 * revision than they have now.
 * @param {Entry[]} entries @param {boolean} everything @param {number} width @param {number} height
 * @returns {Rect[]}
 */
export function damagedAreas(entries, everything, width, height) {
  if (everything) return [{ x: 0, y: 0, w: width, h: height }];
  const m = PAINT_MARGIN;
  return entries
    .filter((entry) => entry.control.revision !== entry.drawn)
    .map(({ rect: r }) => ({ x: r.x - m, y: r.y - m, w: r.w + 2 * m, h: r.h + 2 * m }));
}

/** @param {Rect} r @param {Rect} area */
function touches(r, area) {
  const m = PAINT_MARGIN;
  return !(r.x > area.x + area.w + m || r.x + r.w < area.x - m || r.y > area.y + area.h + m || r.y + r.h < area.y - m);
}

export class PlaySurface {
  /**
   * @param {HTMLCanvasElement} canvas
   * @param {{send: (events: InputEvent[]) => void, pressed: () => void}} hooks `send` takes each
   *   control's input; `pressed` is told when a finger changed a control's look (not a touchpad's)
   */
  constructor(canvas, hooks) {
    this.canvas = canvas;
    this.hooks = hooks;
    // Opaque (the backdrop covers it) and desynchronized: a low-latency canvas that the browser
    // may show without waiting for the page's next composited frame, which keeps the frame work
    // off the way of the next touch (moves p50 28 → 11 ms in the latency benchmark).
    this.g = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d', { alpha: false, desynchronized: true }));
    /** @type {{layout: Layout, entries: Entry[], width: number, height: number, left: number, top: number}|null} */
    this.playing = null;
    /** @type {Map<number, Entry>} which control each pointer went down on */
    this.pointers = new Map();
    this.frameRequested = false;
    /** The layout's background at the canvas's resolution, drawn once per size. */
    this.backdrop = document.createElement('canvas');
    this.fullRepaint = true;
    this.listen();
  }

  /** The layout being played, or null. */
  get layout() {
    return this.playing?.layout ?? null;
  }

  /** @param {Layout} layout @param {boolean} tiltAvailable */
  open(layout, tiltAvailable) {
    const entries = buildControls(layout).map((e) => ({ ...e, rect: { x: 0, y: 0, w: 0, h: 0 }, drawn: -1 }));
    this.playing = { layout, entries, width: 0, height: 0, left: 0, top: 0 };
    // Until the device gives a motion reading, a tilt wheel is dragged.
    this.setTiltAvailable(tiltAvailable);
  }

  close() {
    this.releaseEverything();
    this.playing = null;
  }

  /** Lays the controls out at the canvas's size now. @returns {{width: number, height: number}|null} */
  resize() {
    if (!this.playing) return null;
    const box = this.canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    Object.assign(this.playing, { width: box.width, height: box.height, left: box.left, top: box.top });
    this.canvas.width = Math.round(box.width * dpr);
    this.canvas.height = Math.round(box.height * dpr);
    for (const entry of this.playing.entries) {
      const e = entry.element;
      entry.rect = { x: e.x * box.width, y: e.y * box.height, w: e.w * box.width, h: e.h * box.height };
    }
    this.backdrop.width = this.canvas.width;
    this.backdrop.height = this.canvas.height;
    const b = /** @type {CanvasRenderingContext2D} */ (this.backdrop.getContext('2d'));
    b.setTransform(dpr, 0, 0, dpr, 0, 0);
    paintBackground(b, this.playing.layout.category, box.width, box.height);
    this.fullRepaint = true;
    this.requestFrame();
    return { width: box.width, height: box.height };
  }

  /** Lets go of every control at once, so nothing stays held on the host. */
  releaseEverything() {
    this.pointers.clear();
    if (!this.playing) return;
    const ts = Date.now();
    for (const entry of this.playing.entries) this.hooks.send(entry.control.releaseAll(ts));
    this.requestFrame();
  }

  /** Tells a host that has just taken the link back what every control holds. */
  restateEverything() {
    if (!this.playing) return;
    const ts = Date.now();
    for (const entry of this.playing.entries) this.hooks.send(entry.control.restate(ts));
  }

  /** True when a control of the layout follows the device's tilt. */
  followsTilt() {
    return this.playing?.entries.some((e) => e.control.followsTilt()) ?? false;
  }

  /** @param {boolean} available */
  setTiltAvailable(available) {
    for (const entry of this.playing?.entries ?? []) entry.control.setTiltAvailable(available);
  }

  /** @param {number} value the tilt in -1…1 @param {number} ts */
  tilt(value, ts) {
    if (!this.playing) return;
    for (const entry of this.playing.entries) if (entry.control.followsTilt()) this.hooks.send(entry.control.tilt(value, ts));
    this.requestFrame();
  }

  requestFrame() {
    if (this.frameRequested) return;
    this.frameRequested = true;
    requestAnimationFrame(() => this.paint());
  }

  /** Repaints the boxes of the controls whose look changed, or everything after a resize. */
  paint() {
    this.frameRequested = false;
    const playing = this.playing;
    if (!playing) return;
    const g = this.g;
    const dpr = this.canvas.width / Math.max(1, playing.width);
    g.setTransform(dpr, 0, 0, dpr, 0, 0);
    const damaged = damagedAreas(playing.entries, this.fullRepaint, playing.width, playing.height);
    this.fullRepaint = false;
    for (const area of damaged) {
      g.save();
      g.beginPath();
      g.rect(area.x, area.y, area.w, area.h);
      g.clip();
      g.setTransform(1, 0, 0, 1, 0, 0);
      g.drawImage(this.backdrop, 0, 0);
      g.setTransform(dpr, 0, 0, dpr, 0, 0);
      for (const entry of playing.entries) {
        const r = entry.rect;
        if (!touches(r, area)) continue;
        g.save();
        g.translate(r.x, r.y);
        paintControl(g, entry.element, entry.control, r.w, r.h);
        g.restore();
        entry.drawn = entry.control.revision;
      }
      g.restore();
    }
  }

  /** @param {PointerEvent} e */
  localPoint(e) {
    return { x: e.clientX - (this.playing?.left ?? 0), y: e.clientY - (this.playing?.top ?? 0) };
  }

  listen() {
    const canvas = this.canvas;
    // pointerdown is not cancelled: Gecko then withholds the pointer events of every other finger
    // that lands in the same frame. Cancelling it kept nothing else off: scrolling, zoom,
    // selection and callouts stay off through CSS (touch-action, user-select, touch-callout) and
    // the long-press menu through the cancelled contextmenu below.
    canvas.addEventListener('pointerdown', (e) => {
      if (!this.playing) return;
      const hit = controlAt(this.playing.entries, this.localPoint(e), this.playing);
      if (!hit) return;
      const { entry, local, size } = hit;
      this.pointers.set(e.pointerId, entry);
      const before = entry.control.revision;
      // The input leaves first; the rest only keeps the finger and shows the press.
      this.hooks.send(entry.control.press(e.pointerId, local, size, Date.now()));
      try {
        canvas.setPointerCapture(e.pointerId);
      } catch {
        // a pointer that already went away
      }
      if (entry.control.revision !== before && entry.element.type !== 'touchpad') this.hooks.pressed();
      this.requestFrame();
    });
    canvas.addEventListener('pointermove', (e) => {
      const entry = this.pointers.get(e.pointerId);
      if (!entry) return;
      e.preventDefault();
      const p = this.localPoint(e);
      const local = { x: p.x - entry.rect.x, y: p.y - entry.rect.y };
      this.hooks.send(entry.control.move(e.pointerId, local, { w: entry.rect.w, h: entry.rect.h }, Date.now()));
      this.requestFrame();
    });
    canvas.addEventListener('pointerup', (e) => {
      const entry = this.pointers.get(e.pointerId);
      if (!entry) return;
      this.pointers.delete(e.pointerId);
      this.hooks.send(entry.control.release(e.pointerId, Date.now()));
      this.requestFrame();
    });
    canvas.addEventListener('pointercancel', () => this.releaseEverything());
    // After a normal lift the pointer is already forgotten; losing a pointer that is still held
    // means the browser took it away.
    canvas.addEventListener('lostpointercapture', (e) => {
      if (this.pointers.has(e.pointerId)) this.releaseEverything();
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  }
}

/**
 * Puts the play screen's chrome where the layout being played leaves room at the surface's size
 * now (the shared chrome placement): first the link pill's `band` (its pill and the banner under
 * it), shrunk to the pill's arrow and dot where no stretch of edge is long enough and only drawn,
 * letting touches through, where not even that finds room; then the `corner` buttons, hidden
 * where no room is left for them. The banner opens towards the middle of the screen.
 * @param {PlaySurface} surface
 * @param {{band: HTMLElement, pill: HTMLElement, text: HTMLElement, widestText: string, corner: HTMLElement}} chrome
 *   `widestText`: the longest words the pill's `text` may show
 */
export function placeChromeElements(surface, { band, pill, text, widestText, corner }) {
  const playing = surface.playing;
  if (!playing) return;
  for (const el of [band, corner]) Object.assign(el.style, { top: '', bottom: '', left: '', right: '', visibility: '', flexDirection: '' });
  Object.assign(pill.style, { pointerEvents: '' });
  text.style.display = '';
  // Measured with its widest words, so no later state makes the pill reach over a control.
  const shownText = text.textContent;
  text.textContent = widestText;
  const full = { w: pill.offsetWidth, h: pill.offsetHeight };
  text.textContent = shownText;
  text.style.display = 'none';
  const dot = { w: pill.offsetWidth, h: pill.offsetHeight };
  text.style.display = '';
  /** @type {{size: {w: number, h: number}, dot?: {w: number, h: number}}[]} */
  const pieces = [{ size: full, dot }];
  const cornerShown = corner.offsetWidth > 0;
  if (cornerShown) pieces.push({ size: { w: corner.offsetWidth, h: corner.offsetHeight } });
  const boxes = playing.entries.map((e) => e.rect);
  const [pillPlace, cornerPlace] = placeChrome(boxes, { w: playing.width, h: playing.height }, pieces);
  /** @param {HTMLElement} el @param {{x: number, y: number, w: number, h: number}} r */
  const put = (el, r) => {
    const below = r.y + r.h / 2 > playing.height / 2;
    Object.assign(el.style, {
      left: `${r.x}px`, right: 'auto',
      top: below ? 'auto' : `${r.y}px`, bottom: below ? `${playing.height - r.y - r.h}px` : 'auto',
    });
    return below;
  };
  if (pillPlace) {
    if (put(band, pillPlace.rect)) band.style.flexDirection = 'column-reverse';
    if (pillPlace.dot) text.style.display = 'none';
    if (!pillPlace.touchable) pill.style.pointerEvents = 'none';
  }
  if (cornerShown) {
    if (cornerPlace) put(corner, cornerPlace.rect);
    else corner.style.visibility = 'hidden';
  }
}
