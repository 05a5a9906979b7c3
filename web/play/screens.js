// The page's three screens (connect, cards, play) and what each shows of the link: the banner
// over the cards and the play screen, the pill's dot and words, the paused overlay.

/** @typedef {import('./link.js').LinkState} LinkState */

/** @template {HTMLElement} T @param {string} id @returns {T} */
export const byId = (id) => /** @type {T} */ (document.getElementById(id));

/** @param {'connect'|'gallery'|'play'} name */
export function showScreen(name) {
  for (const id of ['connect', 'gallery', 'play']) byId(id).hidden = id !== name;
}

/** @param {string} id @param {string} text @param {boolean} info */
export function setMessage(id, text, info) {
  const el = byId(id);
  el.textContent = text;
  el.classList.toggle('info', info);
}

/**
 * What the screens show for the link: from its last state, whether an attempt to bring it back
 * runs, and whether Retry is possible (a last hello, no attempt running, not connected). The
 * app decides the same from the same cases (tests/vectors/link_look.json).
 * @param {{status: LinkState, reconnecting: boolean, canRetry: boolean}} link
 */
export function linkLook({ status, reconnecting, canRetry }) {
  const busy = reconnecting || status === 'connecting';
  const shown = busy || status === 'disconnected' || status === 'error';
  let text = 'Disconnected from host';
  if (busy) text = 'Reconnecting to host…';
  else if (canRetry) text = 'Connection lost — tap Retry to reconnect';
  else if (status === 'error') text = 'Connection error';
  const pill = {
    connecting: ['Connecting…', 'amber'], connected: ['Connected', 'green'], rejected: ['Rejected', 'red'],
    disconnected: ['Disconnected', 'red'], error: ['Connection error', 'red'],
  }[status];
  return {
    banner: { shown, busy, retry: shown && canRetry && !reconnecting, message: text },
    pill: { text: pill[0], dot: pill[1] },
    overlay: !reconnecting && ['rejected', 'disconnected', 'error'].includes(status),
  };
}

/** @param {ReturnType<typeof linkLook>} look */
export function showLinkLook(look) {
  for (const banner of document.querySelectorAll('.banner')) {
    const el = /** @type {HTMLElement} */ (banner);
    el.hidden = !look.banner.shown;
    el.classList.toggle('busy', look.banner.busy);
    el.classList.toggle('lost', !look.banner.busy);
    /** @type {HTMLElement} */ (el.querySelector('.banner-text')).textContent = look.banner.message;
    /** @type {HTMLElement} */ (el.querySelector('.retry')).hidden = !look.banner.retry;
  }
  byId('state-text').textContent = look.pill.text;
  byId('dot').className = `dot ${look.pill.dot}`;
  byId('overlay').hidden = !look.overlay;
}

/**
 * The connect screen, with the host's name when the link gave one, the PIN and name to send, and
 * a message.
 * @param {{hostName: string, pin: string, deviceName: string, message: string}} view
 */
export function showConnect(view) {
  showScreen('connect');
  const host = byId('connect-host');
  host.hidden = view.hostName === '';
  host.textContent = view.hostName ? `Host: ${view.hostName}` : '';
  /** @type {HTMLInputElement} */ (byId('pin')).value = view.pin;
  /** @type {HTMLInputElement} */ (byId('device-name')).value = view.deviceName;
  setMessage('connect-message', view.message, false);
}

/** What the pill says while a first tap waits for the second: the longest words it shows. */
export const LEAVE_ARMED_TEXT = 'Tap again to leave';

/** How long a first tap on the way out waits for the second. */
export const LEAVE_CONFIRM_MS = 2000;

/**
 * Leaving a game takes two taps: the first arms for LEAVE_CONFIRM_MS, the second leaves, so a
 * stray tap never ends a game.
 */
export class TwoTapLeave {
  /**
   * @param {{setTimeout: (fn: () => void, ms: number) => any, clearTimeout: (id: any) => void}} env
   * @param {() => void} changed told when the guard arms or disarms
   */
  constructor(env, changed) {
    this.env = env;
    this.changed = changed;
    /** @type {any} */
    this.timer = null;
  }

  get armed() {
    return this.timer !== null;
  }

  /** @returns {boolean} true when this tap leaves */
  tap() {
    if (this.armed) {
      this.reset();
      return true;
    }
    this.timer = this.env.setTimeout(() => {
      this.timer = null;
      this.changed();
    }, LEAVE_CONFIRM_MS);
    this.changed();
    return false;
  }

  reset() {
    if (!this.armed) return;
    this.env.clearTimeout(this.timer);
    this.timer = null;
    this.changed();
  }
}
