// The controller page: connect with the PIN, pick a layout, play it full window.

import { Link } from './link.js';
import { buildControls, categoryColor, categoryIcon, prefersLandscape, readLayoutList } from './layout.js';
import { paintBackground, paintControl } from './paint.js';
import { helloPayload, platformName, readPairingFragment, reasonText } from './protocol.js';
import { tiltFromAcceleration } from './controls.js';

/** @typedef {import('./layout.js').Layout} Layout */
/** @typedef {import('./layout.js').Element} Element */
/** @typedef {import('./controls.js').Control} Control */
/** @typedef {import('./link.js').LinkState} LinkState */
/** @typedef {import('./protocol.js').InputEvent} InputEvent */

/** @template {HTMLElement} T @param {string} id @returns {T} */
const byId = (id) => /** @type {T} */ (document.getElementById(id));

// ---- what this device is called and how it is known ----

const memoryStore = new Map();
/** @param {string} key */
function load(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return memoryStore.get(key) ?? null;
  }
}
/** @param {string} key @param {string} value */
function store(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    memoryStore.set(key, value);
  }
}

/** A version-4 UUID from the one random source plain http offers. */
function randomUuid() {
  const b = crypto.getRandomValues(new Uint8Array(16));
  b[6] = (b[6] & 0x0f) | 0x40;
  b[8] = (b[8] & 0x3f) | 0x80;
  const h = [...b].map((x) => x.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

function deviceId() {
  let id = load('qvo.device_id');
  if (!id) {
    id = randomUuid();
    store('qvo.device_id', id);
  }
  return id;
}

function deviceName() {
  return load('qvo.device_name') || 'Phone';
}

// ---- the pairing link: #v=2&pin=123456&name=Den&t=… ----

const pairing = readPairingFragment(location.hash.slice(1));
const linkVersionKnown = pairing !== null;
let pin = pairing?.pin ?? '';
const linkHostName = pairing?.name ?? '';
// Good once: the link spends it, and every later hello shows the PIN alone.
const linkToken = pairing?.token ?? '';

// ---- the link ----

const browserEnv = {
  /** @param {string} url */
  openSocket: (url) => /** @type {any} */ (new WebSocket(url)),
  now: () => Date.now(),
  setInterval: (/** @type {() => void} */ fn, /** @type {number} */ ms) => setInterval(fn, ms),
  clearInterval: (/** @type {any} */ id) => clearInterval(id),
  setTimeout: (/** @type {() => void} */ fn, /** @type {number} */ ms) => setTimeout(fn, ms),
  clearTimeout: (/** @type {any} */ id) => clearTimeout(id),
};
const link = new Link(`ws://${location.host}/qvo`, browserEnv);
/** @type {LinkState} */
let linkState = 'disconnected';
let hostName = linkHostName;
let attemptRunning = false;
let welcomed = false;

function hello() {
  return helloPayload({
    deviceId: deviceId(),
    deviceName: deviceName(),
    platform: platformName(/** @type {any} */ (navigator)),
    pin,
    token: welcomed ? '' : linkToken,
    motion: typeof DeviceMotionEvent !== 'undefined',
    haptics: typeof navigator.vibrate === 'function',
  });
}

link.onState((state) => {
  const wasConnected = linkState === 'connected';
  linkState = state;
  // The host lets go of what a dropped link held; fingers that stayed down through the drop
  // keep their controls, and the host hears what they hold once the link is back.
  if (state === 'connected' && !wasConnected) restateEverything();
  if ((state === 'disconnected' || state === 'error') && welcomed && !attemptRunning && link.canReconnect())
    void attemptReconnect();
  if (state === 'rejected' && welcomed) {
    // The host no longer takes the hello this page used (a new PIN, or every slot taken).
    welcomed = false;
  }
  showLinkState();
});

/** One attempt per drop; after it the banner offers Retry. */
async function attemptReconnect() {
  if (attemptRunning || !link.canReconnect()) return;
  attemptRunning = true;
  showLinkState();
  const result = await link.softReconnect();
  attemptRunning = false;
  if (result && !result.ok && result.reason === 'bad_pin') {
    leavePlay(false);
    showConnect(reasonText('bad_pin'));
    return;
  }
  showLinkState();
}

async function connect() {
  const button = byId('connect-button');
  button.setAttribute('disabled', '');
  setMessage('connect-message', 'Connecting…', true);
  const result = await link.connect(hello());
  button.removeAttribute('disabled');
  if (result.ok) {
    welcomed = true;
    hostName = result.hostName;
    setMessage('connect-message', '', false);
    await showGallery();
    return;
  }
  showConnect(reasonText(result.reason));
  if (result.reason === 'bad_pin') byId('pin').focus();
}

// ---- screens ----

/** @param {string} id @param {string} text @param {boolean} info */
function setMessage(id, text, info) {
  const el = byId(id);
  el.textContent = text;
  el.classList.toggle('info', info);
}

/** @param {'connect'|'gallery'|'play'} name */
function showScreen(name) {
  for (const id of ['connect', 'gallery', 'play']) byId(id).hidden = id !== name;
}

/** @param {string} message */
function showConnect(message) {
  showScreen('connect');
  const host = byId('connect-host');
  host.hidden = hostName === '';
  host.textContent = hostName ? `Host: ${hostName}` : '';
  /** @type {HTMLInputElement} */ (byId('pin')).value = pin;
  /** @type {HTMLInputElement} */ (byId('device-name')).value = load('qvo.device_name') ?? '';
  setMessage('connect-message', message, false);
}

byId('connect-form').addEventListener('submit', (e) => {
  e.preventDefault();
  const typed = /** @type {HTMLInputElement} */ (byId('pin')).value.replace(/\s+/g, '');
  if (!/^\d{6}$/.test(typed)) {
    setMessage('connect-message', 'Type the six digits shown on the host screen.', false);
    return;
  }
  pin = typed;
  const name = /** @type {HTMLInputElement} */ (byId('device-name')).value.trim();
  store('qvo.device_name', name);
  void connect();
});

byId('rename').addEventListener('click', () => {
  const name = prompt('Name shown on the host (used from the next connection)', deviceName());
  if (name !== null) store('qvo.device_name', name.trim().slice(0, 40));
  byId('gallery-sub').textContent = `This phone: ${deviceName()}`;
});

/** @type {Layout[]} */
let layouts = [];

async function showGallery() {
  showScreen('gallery');
  byId('gallery-host').textContent = hostName || 'Host';
  byId('gallery-sub').textContent = `This phone: ${deviceName()}`;
  showLinkState();
  if (layouts.length > 0) return;
  setMessage('gallery-message', 'Loading layouts…', true);
  try {
    const response = await fetch('/play/layouts.json', { cache: 'no-store' });
    if (!response.ok) throw new Error(String(response.status));
    layouts = readLayoutList(await response.json());
    setMessage('gallery-message', layouts.length ? '' : 'The host offers no layouts.', true);
  } catch {
    setMessage('gallery-message', 'Could not load the layouts from the host. Pull to reload the page.', false);
  }
  renderCards();
}

const SVG = 'http://www.w3.org/2000/svg';
const ICONS = /** @type {Record<string, string>} */ ({
  gamepad: 'M6 8h12a4 4 0 0 1 4 4l.5 4a2 2 0 0 1-3.4 1.6L16.5 15h-9l-2.6 2.6A2 2 0 0 1 1.5 16L2 12a4 4 0 0 1 4-4zm1 2v2H5v1.5h2v2h1.5v-2h2V12h-2v-2zm9.5 1a1 1 0 1 0 0 2 1 1 0 0 0 0-2zm-2 2a1 1 0 1 0 0 2 1 1 0 0 0 0-2z',
  keyboard: 'M3 6h18a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H3a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1zm1 2v2h2V8zm3 0v2h2V8zm3 0v2h2V8zm3 0v2h2V8zm3 0v2h2V8zM4 11v2h2v-2zm3 0v2h2v-2zm3 0v2h2v-2zm3 0v2h2v-2zm3 0v2h2v-2zM7 14v2h10v-2z',
  touch: 'M9 3a2 2 0 0 1 2 2v6l5.5 1.2a2 2 0 0 1 1.5 2.3L17 20H9l-4-5 1.3-1.1L9 15.5V5a2 2 0 0 1 0-2z',
  play: 'M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20zm0 2a8 8 0 1 0 0 16 8 8 0 0 0 0-16zm-2 4 6 4-6 4z',
  car: 'M5 11l1.5-4.5A2 2 0 0 1 8.4 5h7.2a2 2 0 0 1 1.9 1.5L19 11a2 2 0 0 1 2 2v4h-2v2h-3v-2H8v2H5v-2H3v-4a2 2 0 0 1 2-2zm2.1 0h9.8l-1.2-4H8.3zM6.5 13a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3zm11 0a1.5 1.5 0 1 0 0 3 1.5 1.5 0 0 0 0-3z',
  grid: 'M3 3h8v8H3zm2 2v4h4V5zm8-2h8v8h-8zm2 2v4h4V5zM3 13h8v8H3zm2 2v4h4v-4zm12-2a4 4 0 1 1 0 8 4 4 0 0 1 0-8zm0 2a2 2 0 1 0 0 4 2 2 0 0 0 0-4z',
  go: 'M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20zm-2 6v8l6-4z',
});

/** @param {string} name @param {string} color @param {number} size */
function icon(name, color, size) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', String(size));
  svg.setAttribute('height', String(size));
  const path = document.createElementNS(SVG, 'path');
  path.setAttribute('d', ICONS[name]);
  path.setAttribute('fill', color);
  path.setAttribute('fill-rule', 'evenodd');
  svg.append(path);
  return svg;
}

function renderCards() {
  const cards = byId('cards');
  cards.replaceChildren();
  for (const layout of layouts) {
    const color = categoryColor(layout.category);
    const card = document.createElement('button');
    card.type = 'button';
    card.className = 'card';
    card.dataset.layoutId = layout.id;
    const badge = document.createElement('span');
    badge.className = 'badge';
    badge.style.background = color.startsWith('#') ? `${color}26` : color.replace(/[\d.]+\)$/, '0.15)');
    badge.append(icon(categoryIcon(layout.category), color, 20));
    const category = document.createElement('span');
    category.className = 'category';
    category.style.color = color;
    category.textContent = layout.category;
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = layout.name;
    const go = icon('go', 'var(--accent)', 28);
    go.classList.add('go');
    card.append(badge, category, name, go);
    card.addEventListener('click', () => openPlay(layout));
    cards.append(card);
  }
}

// ---- link state on the screens ----

function showLinkState() {
  const busy = attemptRunning || linkState === 'connecting';
  const visible = busy || linkState === 'disconnected' || linkState === 'error';
  const canRetry = link.canReconnect() && !attemptRunning;
  let text = 'Reconnecting to host…';
  if (!busy) {
    if (canRetry) text = 'Connection lost — tap Retry to reconnect';
    else if (linkState === 'error') text = 'Connection error';
    else text = 'Disconnected from host';
  }
  for (const banner of document.querySelectorAll('.banner')) {
    const el = /** @type {HTMLElement} */ (banner);
    el.hidden = !visible;
    el.classList.toggle('busy', busy);
    el.classList.toggle('lost', !busy);
    /** @type {HTMLElement} */ (el.querySelector('.banner-text')).textContent = text;
    /** @type {HTMLElement} */ (el.querySelector('.retry')).hidden = !(canRetry && !busy);
  }
  const states = {
    connecting: ['Connecting…', 'amber'], connected: ['Connected', ''], rejected: ['Rejected', 'red'],
    disconnected: ['Disconnected', 'red'], error: ['Connection error', 'red'],
  };
  const [label, dot] = states[linkState];
  byId('state-text').textContent = label;
  byId('dot').className = `dot ${dot}`;
  byId('overlay').hidden = !(['rejected', 'disconnected', 'error'].includes(linkState) && !attemptRunning);
}

for (const retry of document.querySelectorAll('.retry'))
  retry.addEventListener('click', () => void attemptReconnect());

// ---- the play screen ----

const canvas = /** @type {HTMLCanvasElement} */ (byId('surface'));
// Opaque (the backdrop covers it) and desynchronized: a low-latency canvas that the browser may
// show without waiting for the page's next composited frame, which keeps the frame work off the
// way of the next touch (moves p50 28 → 11 ms in the latency benchmark).
const g = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d', { alpha: false, desynchronized: true }));

/** @typedef {{element: Element, control: Control, rect: {x: number, y: number, w: number, h: number}, drawn: number}} Entry */
/** @type {{layout: Layout, entries: Entry[], width: number, height: number, left: number, top: number}|null} */
let playing = null;
/** @type {Map<number, Entry>} which control each pointer went down on */
const pointers = new Map();
let frameRequested = false;
/** The layout's background at the canvas's resolution, drawn once per size. */
const backdrop = document.createElement('canvas');
let fullRepaint = true;
let tiltAvailable = false;
/** @type {WakeLockSentinel|null} */
let wakeLock = null;

/** @param {InputEvent[]} events */
function send(events) {
  if (events.length > 0 && linkState === 'connected') link.sendInput(events);
}

/** @param {Layout} layout */
function openPlay(layout) {
  playing = { layout, entries: buildControls(layout).map((e) => ({ ...e, rect: { x: 0, y: 0, w: 0, h: 0 }, drawn: -1 })), width: 0, height: 0, left: 0, top: 0 };
  // Until the device gives a motion reading, a tilt wheel is dragged.
  for (const entry of playing.entries) entry.control.setTiltAvailable(tiltAvailable);
  showScreen('play');
  history.pushState({ play: layout.id }, '');
  link.sendLayoutInfo(layout.name, layout.category);
  byId('fullscreen').hidden = !document.fullscreenEnabled;
  setUpTilt();
  resize();
  void keepAwake();
  showLinkState();
}

/** @param {boolean} fromHistory */
function leavePlay(fromHistory) {
  if (!playing) return;
  releaseEverything();
  link.flush(false);
  playing = null;
  window.removeEventListener('devicemotion', onMotion);
  void wakeLock?.release().catch(() => {});
  wakeLock = null;
  if (document.fullscreenElement) void document.exitFullscreen().catch(() => {});
  if (!fromHistory && history.state?.play) history.back();
  showGallery();
}

byId('leave').addEventListener('click', () => leavePlay(false));
window.addEventListener('popstate', () => leavePlay(true));

function resize() {
  if (!playing) return;
  const box = canvas.getBoundingClientRect();
  const dpr = window.devicePixelRatio || 1;
  playing.width = box.width;
  playing.height = box.height;
  playing.left = box.left;
  playing.top = box.top;
  canvas.width = Math.round(box.width * dpr);
  canvas.height = Math.round(box.height * dpr);
  for (const entry of playing.entries) {
    const e = entry.element;
    entry.rect = { x: e.x * box.width, y: e.y * box.height, w: e.w * box.width, h: e.h * box.height };
  }
  const landscapeLayout = prefersLandscape(playing.layout.category);
  byId('rotate').hidden = !(landscapeLayout && box.height > box.width);
  backdrop.width = canvas.width;
  backdrop.height = canvas.height;
  const b = /** @type {CanvasRenderingContext2D} */ (backdrop.getContext('2d'));
  b.setTransform(dpr, 0, 0, dpr, 0, 0);
  paintBackground(b, playing.layout.category, box.width, box.height);
  fullRepaint = true;
  requestFrame();
}

window.addEventListener('resize', resize);
screen.orientation?.addEventListener?.('change', resize);

function requestFrame() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(paint);
}

/** Repaints the boxes of the controls whose look changed, or everything after a resize. */
function paint() {
  frameRequested = false;
  if (!playing) return;
  const dpr = canvas.width / Math.max(1, playing.width);
  g.setTransform(dpr, 0, 0, dpr, 0, 0);
  /** @type {{x: number, y: number, w: number, h: number}[]} */
  const damaged = [];
  if (fullRepaint) {
    damaged.push({ x: 0, y: 0, w: playing.width, h: playing.height });
  } else {
    for (const entry of playing.entries) {
      if (entry.control.revision === entry.drawn) continue;
      // Outlines and shadows reach a little past the box.
      const m = 10;
      damaged.push({ x: entry.rect.x - m, y: entry.rect.y - m, w: entry.rect.w + 2 * m, h: entry.rect.h + 2 * m });
    }
  }
  fullRepaint = false;
  for (const area of damaged) {
    g.save();
    g.beginPath();
    g.rect(area.x, area.y, area.w, area.h);
    g.clip();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.drawImage(backdrop, 0, 0);
    g.setTransform(dpr, 0, 0, dpr, 0, 0);
    for (const entry of playing.entries) {
      const r = entry.rect;
      if (r.x > area.x + area.w + 10 || r.x + r.w < area.x - 10 || r.y > area.y + area.h + 10 || r.y + r.h < area.y - 10) continue;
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
function localPoint(e) {
  return { x: e.clientX - (playing?.left ?? 0), y: e.clientY - (playing?.top ?? 0) };
}

/** @param {Entry} entry @param {{x: number, y: number}} p */
function inBox(entry, p) {
  return { x: p.x - entry.rect.x, y: p.y - entry.rect.y };
}

canvas.addEventListener('pointerdown', (e) => {
  e.preventDefault();
  if (!playing) return;
  const p = localPoint(e);
  // Later controls lie above earlier ones, for touches as for drawing.
  for (let i = playing.entries.length - 1; i >= 0; i -= 1) {
    const entry = playing.entries[i];
    const r = entry.rect;
    if (p.x < r.x || p.y < r.y || p.x > r.x + r.w || p.y > r.y + r.h) continue;
    const size = { w: r.w, h: r.h };
    const local = inBox(entry, p);
    if (!entry.control.takes(local, size)) continue;
    pointers.set(e.pointerId, entry);
    const before = entry.control.revision;
    // The input leaves first; the rest only keeps the finger and shows the press.
    send(entry.control.press(e.pointerId, local, size, Date.now()));
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch {
      // a pointer that already went away
    }
    if (entry.control.revision !== before && entry.element.type !== 'touchpad' && typeof navigator.vibrate === 'function')
      navigator.vibrate(12);
    requestFrame();
    return;
  }
});

canvas.addEventListener('pointermove', (e) => {
  const entry = pointers.get(e.pointerId);
  if (!entry) return;
  e.preventDefault();
  send(entry.control.move(e.pointerId, inBox(entry, localPoint(e)), { w: entry.rect.w, h: entry.rect.h }, Date.now()));
  requestFrame();
});

/** @param {PointerEvent} e */
function lift(e) {
  const entry = pointers.get(e.pointerId);
  if (!entry) return;
  pointers.delete(e.pointerId);
  send(entry.control.release(e.pointerId, Date.now()));
  requestFrame();
}
canvas.addEventListener('pointerup', lift);
canvas.addEventListener('pointercancel', () => releaseEverything());
// After a normal lift the pointer is already forgotten; losing a pointer that is still held
// means the browser took it away.
canvas.addEventListener('lostpointercapture', (e) => {
  if (pointers.has(e.pointerId)) releaseEverything();
});
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

/** Lets go of every control at once, so nothing stays held on the host. */
function releaseEverything() {
  pointers.clear();
  if (!playing) return;
  const ts = Date.now();
  for (const entry of playing.entries) send(entry.control.releaseAll(ts));
  requestFrame();
}

/** Tells a host that has just taken the link back what every control holds. */
function restateEverything() {
  if (!playing) return;
  const ts = Date.now();
  for (const entry of playing.entries) send(entry.control.restate(ts));
}

function goneAway() {
  releaseEverything();
  // The page may be frozen right after this; the ups leave now.
  link.flush(false);
}
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') goneAway();
  else if (playing) void keepAwake();
});
window.addEventListener('pagehide', goneAway);
window.addEventListener('blur', goneAway);

// ---- phone habits ----

byId('fullscreen').addEventListener('click', async () => {
  try {
    if (document.fullscreenElement) {
      await document.exitFullscreen();
      return;
    }
    await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
    if (playing) {
      const orientation = /** @type {any} */ (screen.orientation);
      await orientation?.lock?.(prefersLandscape(playing.layout.category) ? 'landscape' : 'portrait');
    }
  } catch {
    // Not every browser lets a page lock the orientation; the "Turn your phone" note stays.
  }
  resize();
});

async function keepAwake() {
  // The Screen Wake Lock exists only on secure pages; on plain http the phone's own screen
  // timeout applies.
  if (!('wakeLock' in navigator) || wakeLock) return;
  try {
    wakeLock = await navigator.wakeLock.request('screen');
    wakeLock.addEventListener('release', () => {
      wakeLock = null;
    });
  } catch {
    wakeLock = null;
  }
}

/** @param {DeviceMotionEvent} e */
function onMotion(e) {
  const a = e.accelerationIncludingGravity;
  if (!playing || !a || a.x === null || a.y === null || a.z === null) return;
  if (!tiltAvailable) {
    tiltAvailable = true;
    for (const entry of playing.entries) entry.control.setTiltAvailable(true);
  }
  const value = tiltFromAcceleration(a.x, a.y, a.z);
  const ts = Date.now();
  for (const entry of playing.entries) if (entry.control.followsTilt()) send(entry.control.tilt(value, ts));
  requestFrame();
}

function setUpTilt() {
  const tiltButton = byId('tilt');
  tiltButton.hidden = true;
  if (!playing || !playing.entries.some((e) => e.control.followsTilt())) return;
  if (typeof DeviceMotionEvent === 'undefined') return;
  const motion = /** @type {any} */ (DeviceMotionEvent);
  if (typeof motion.requestPermission === 'function') {
    tiltButton.hidden = false;
    return;
  }
  window.addEventListener('devicemotion', onMotion);
}

byId('tilt').addEventListener('click', async () => {
  try {
    const answer = await /** @type {any} */ (DeviceMotionEvent).requestPermission();
    if (answer === 'granted') {
      byId('tilt').hidden = true;
      window.addEventListener('devicemotion', onMotion);
    }
  } catch {
    // refused or unavailable: the wheel shows that tilt is missing
  }
});

// ---- start ----

if (pin && /^\d{6}$/.test(pin)) {
  showConnect('');
  void connect();
} else {
  pin = '';
  showConnect(linkVersionKnown ? '' : 'This link is from a newer version; type the PIN shown on the host.');
}
