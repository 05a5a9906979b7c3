// The controller page: connect with the PIN, pick a layout, play it full window. This module
// wires the link to the screens, the play surface and the device.

import { renderCards } from './cards.js';
import { tiltFromAcceleration } from './controls/wheel.js';
import { DeviceIdentity, Motion, PageStore, ScreenWake, Vibration, leaveFullScreen, toggleFullScreen } from './device.js';
import { prefersLandscape, readLayoutList } from './layout.js';
import { Link } from './link.js';
import { TAB_HOST_NAME, TAB_PIN, startingPairing } from './pairing.js';
import { helloPayload, platformName, reasonText } from './protocol.js';
import { LEAVE_ARMED_TEXT, TwoTapLeave, byId, linkLook, setMessage, showConnect, showLinkLook, showScreen } from './screens.js';
import { PlaySurface, placeChromeElements } from './surface.js';

/** @typedef {import('./layout.js').Layout} Layout */
/** @typedef {import('./link.js').LinkState} LinkState */
/** @typedef {import('./protocol.js').InputEvent} InputEvent */

const kept = new PageStore(() => localStorage);
const device = new DeviceIdentity(kept);
const vibration = new Vibration(kept, navigator);
/** What this tab keeps across a reload: the PIN and host of its last welcome, the layout played. */
const tab = new PageStore(() => sessionStorage);
const pairing = startingPairing(location.hash.slice(1), tab);
/** The layout this tab plays, so a reload goes back to it. */
const TAB_PLAYING = 'qvo.playing';
// A link is a new visit: it opens on the cards, whatever this tab played before.
if (location.hash !== '') tab.remove(TAB_PLAYING);
// The PIN and the token leave the address, and so the browser's history, once read.
if (location.hash !== '') history.replaceState(history.state, '', location.pathname + location.search);
// A link opened again in this tab only changes the fragment: the page starts over to take it.
window.addEventListener('hashchange', () => {
  if (location.hash !== '') location.reload();
});
let pin = pairing.pin;
/** Whether the PIN in use was typed on this page, rather than brought by a link or a reload. */
let pinTyped = false;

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
let hostName = pairing.hostName;
let attemptRunning = false;
let welcomed = false;

function hello() {
  return helloPayload({
    deviceId: device.deviceId(() => crypto.getRandomValues(new Uint8Array(16))),
    deviceName: device.deviceName(),
    platform: platformName(/** @type {any} */ (navigator)),
    pin,
    // Good once: the link spends it, and every later hello shows the PIN alone.
    token: welcomed ? '' : pairing.token,
    motion: typeof DeviceMotionEvent !== 'undefined',
    haptics: vibration.available,
  });
}

link.onState((state) => {
  const wasConnected = linkState === 'connected';
  linkState = state;
  // The host lets go of what a dropped link held; fingers that stayed down through the drop
  // keep their controls, and the host hears what they hold once the link is back.
  if (state === 'connected' && !wasConnected) surface.restateEverything();
  if ((state === 'disconnected' || state === 'error') && welcomed && !attemptRunning && link.canReconnect())
    void attemptReconnect();
  if (state === 'rejected' && welcomed) {
    // The host no longer takes the hello this page used (a new PIN, or every slot taken).
    welcomed = false;
  }
  showLinkState();
});

function showLinkState() {
  const look = linkLook({ status: linkState, reconnecting: attemptRunning, canRetry: link.canReconnect() });
  if (leave.armed) look.pill.text = LEAVE_ARMED_TEXT;
  showLinkLook(look);
}

/** One attempt per drop; after it the banner offers Retry. */
async function attemptReconnect() {
  if (attemptRunning || !link.canReconnect()) return;
  attemptRunning = true;
  showLinkState();
  const result = await link.softReconnect();
  attemptRunning = false;
  if (result && !result.ok && result.reason === 'bad_pin') {
    leavePlay(false);
    refusedPin();
    return;
  }
  showLinkState();
}

for (const retry of document.querySelectorAll('.retry'))
  retry.addEventListener('click', () => void attemptReconnect());

async function connect() {
  const button = byId('connect-button');
  button.setAttribute('disabled', '');
  setMessage('connect-message', 'Connecting…', true);
  const result = await link.connect(hello());
  button.removeAttribute('disabled');
  if (result.ok) {
    welcomed = true;
    hostName = result.hostName;
    tab.store(TAB_PIN, pin);
    tab.store(TAB_HOST_NAME, hostName);
    setMessage('connect-message', '', false);
    await showGallery();
    return;
  }
  if (result.reason === 'bad_pin') refusedPin();
  else showConnectScreen(reasonText(result.reason));
}

/**
 * The host refused the PIN: a typed one was mistyped; one the page brought (a link, a reload,
 * a reconnect) is an old one, and the host shows another now.
 */
function refusedPin() {
  tab.remove(TAB_PIN);
  if (pinTyped) {
    showConnectScreen(reasonText('bad_pin'));
  } else {
    pin = '';
    showConnectScreen('The host has a new PIN — type the one it shows now');
  }
  byId('pin').focus();
}

// ---- the connect screen ----

/** @param {string} message */
function showConnectScreen(message) {
  showConnect({ hostName, pin, deviceName: device.typedDeviceName(), message });
}

byId('connect-form').addEventListener('submit', (e) => {
  e.preventDefault();
  const typed = /** @type {HTMLInputElement} */ (byId('pin')).value.replace(/\s+/g, '');
  if (!/^\d{6}$/.test(typed)) {
    setMessage('connect-message', 'Type the six digits shown on the host screen.', false);
    return;
  }
  pin = typed;
  pinTyped = true;
  device.setDeviceName(/** @type {HTMLInputElement} */ (byId('device-name')).value);
  void connect();
});

// ---- the cards ----

byId('rename').addEventListener('click', () => {
  const name = prompt('Name shown on the host (used from the next connection)', device.deviceName());
  if (name !== null) device.setDeviceName(name);
  byId('gallery-sub').textContent = `This phone: ${device.deviceName()}`;
});

/** @type {Layout[]} */
let layouts = [];

/** The cards, with the host's list fetched anew each time they show, so a layout added on the
 *  host computer appears. */
async function showGallery() {
  showScreen('gallery');
  byId('gallery-host').textContent = hostName || 'Host';
  byId('gallery-sub').textContent = `This phone: ${device.deviceName()}`;
  showLinkState();
  const retry = byId('cards-retry');
  retry.hidden = true;
  if (layouts.length === 0) setMessage('gallery-message', 'Loading layouts…', true);
  try {
    const response = await fetch('/play/layouts.json', { cache: 'no-store' });
    if (!response.ok) throw new Error(String(response.status));
    layouts = readLayoutList(await response.json());
    setMessage('gallery-message', layouts.length ? '' : 'The host offers no layouts.', true);
  } catch {
    setMessage('gallery-message', 'Could not load the layouts from the host.', false);
    retry.hidden = false;
  }
  if (surface.layout) return;
  renderCards(byId('cards'), layouts, openPlay);
  // A reload in a game goes back to the layout that was played.
  const played = layouts.find((l) => l.id === tab.load(TAB_PLAYING));
  if (played && !surface.layout) openPlay(played);
}

byId('cards-retry').addEventListener('click', () => void showGallery());

// "Vibration", shown where the phone can vibrate: the press pulse and a game's rumble.
const vibrationSwitch = /** @type {HTMLInputElement} */ (byId('vibration'));
byId('vibration-row').hidden = !vibration.available;
vibrationSwitch.checked = vibration.enabled;
vibrationSwitch.addEventListener('change', () => {
  vibration.enabled = vibrationSwitch.checked;
});

// ---- the play screen ----

/** @param {InputEvent[]} events */
function send(events) {
  if (events.length > 0 && linkState === 'connected') link.sendInput(events);
}

const surface = new PlaySurface(/** @type {HTMLCanvasElement} */ (byId('surface')), { send, pressed: () => vibration.pulse() });
// A game's rumble reaches the hand while its layout is played.
link.onRumble((rumble) => {
  if (surface.layout) vibration.rumble(rumble);
});
const wake = new ScreenWake();
let tiltAvailable = false;
const motion = new Motion((x, y, z) => {
  if (!surface.layout) return;
  if (!tiltAvailable) {
    tiltAvailable = true;
    surface.setTiltAvailable(true);
  }
  surface.tilt(tiltFromAcceleration(x, y, z), Date.now());
});

/** @param {Layout} layout */
function openPlay(layout) {
  surface.open(layout, tiltAvailable);
  showScreen('play');
  tab.store(TAB_PLAYING, layout.id);
  // After a reload in a game the history entry of the game is the current one already.
  if (history.state?.play === layout.id) history.replaceState({ play: layout.id }, '');
  else history.pushState({ play: layout.id }, '');
  link.sendLayoutInfo(layout.name, layout.category);
  byId('fullscreen').hidden = !document.fullscreenEnabled;
  // A tilt wheel listens to the device at once, or once a tap has asked for it (iOS).
  const tilt = surface.followsTilt() ? motion.start() : 'none';
  byId('tilt').hidden = tilt !== 'ask';
  resize();
  void wake.keep();
  showLinkState();
}

/** @param {boolean} fromHistory */
function leavePlay(fromHistory) {
  if (!surface.layout) return;
  leave.reset();
  tab.remove(TAB_PLAYING);
  surface.close();
  link.flush(false);
  vibration.vibrate(0);
  motion.stop();
  wake.release();
  leaveFullScreen();
  if (!fromHistory && history.state?.play) history.back();
  showGallery();
}

const leave = new TwoTapLeave(browserEnv, showLinkState);
// Only a touch that went down on the arrow itself counts: the browser moves a near miss's tap
// onto the nearest clickable element, but not where the finger went down. A click from the
// keyboard has no pointer and counts.
/** @type {{x: number, y: number}|null} */
let lastDown = null;
window.addEventListener('pointerdown', (e) => {
  lastDown = { x: e.clientX, y: e.clientY };
}, { capture: true, passive: true });
byId('leave').addEventListener('click', (e) => {
  const arrow = byId('leave').getBoundingClientRect();
  const onArrow = lastDown !== null && lastDown.x >= arrow.left && lastDown.x <= arrow.right &&
    lastDown.y >= arrow.top && lastDown.y <= arrow.bottom;
  lastDown = null;
  if (e.detail !== 0 && !onArrow) return;
  if (leave.tap()) leavePlay(false);
});
window.addEventListener('popstate', () => leavePlay(true));
// Pinch zoom is the page's on every screen but the play screen's (iOS's own gesture events).
document.addEventListener('gesturestart', (e) => {
  if (surface.layout) e.preventDefault();
});

function resize() {
  const layout = surface.layout;
  const size = surface.resize();
  if (!layout || !size) return;
  byId('rotate').hidden = !(prefersLandscape(layout.category) && size.height > size.width);
  const play = byId('play');
  /** @param {string} selector */
  const part = (selector) => /** @type {HTMLElement} */ (play.querySelector(selector));
  placeChromeElements(surface, {
    band: part('.top-band'), pill: part('.pill'), text: byId('state-text'), widestText: LEAVE_ARMED_TEXT, corner: part('.corner-buttons'),
  });
}

window.addEventListener('resize', resize);
screen.orientation?.addEventListener?.('change', resize);

function goneAway() {
  surface.releaseEverything();
  vibration.vibrate(0);
  // The page may be frozen right after this; the ups leave now.
  link.flush(false);
}
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') goneAway();
  else if (surface.layout) void wake.keep();
});
window.addEventListener('pagehide', goneAway);
window.addEventListener('blur', goneAway);

byId('fullscreen').addEventListener('click', async () => {
  const layout = surface.layout;
  await toggleFullScreen(layout ? (prefersLandscape(layout.category) ? 'landscape' : 'portrait') : null);
  resize();
});

byId('tilt').addEventListener('click', async () => {
  if (await motion.ask()) byId('tilt').hidden = true;
});

// ---- start ----

if (pin) {
  showConnectScreen('');
  void connect();
} else {
  showConnectScreen(pairing.versionKnown ? '' : 'This link is from a newer version; type the PIN shown on the host.');
}
