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
 * What the screens show for the link's state.
 * @param {{state: LinkState, attemptRunning: boolean, canReconnect: boolean}} link
 */
export function linkLook({ state, attemptRunning, canReconnect }) {
  const busy = attemptRunning || state === 'connecting';
  const canRetry = canReconnect && !attemptRunning;
  let text = 'Reconnecting to host…';
  if (!busy) {
    if (canRetry) text = 'Connection lost — tap Retry to reconnect';
    else if (state === 'error') text = 'Connection error';
    else text = 'Disconnected from host';
  }
  const pill = {
    connecting: ['Connecting…', 'amber'], connected: ['Connected', ''], rejected: ['Rejected', 'red'],
    disconnected: ['Disconnected', 'red'], error: ['Connection error', 'red'],
  }[state];
  return {
    banner: { visible: busy || state === 'disconnected' || state === 'error', busy, text, retry: canRetry && !busy },
    pill: { text: pill[0], dot: pill[1] },
    paused: ['rejected', 'disconnected', 'error'].includes(state) && !attemptRunning,
  };
}

/** @param {ReturnType<typeof linkLook>} look */
export function showLinkLook(look) {
  for (const banner of document.querySelectorAll('.banner')) {
    const el = /** @type {HTMLElement} */ (banner);
    el.hidden = !look.banner.visible;
    el.classList.toggle('busy', look.banner.busy);
    el.classList.toggle('lost', !look.banner.busy);
    /** @type {HTMLElement} */ (el.querySelector('.banner-text')).textContent = look.banner.text;
    /** @type {HTMLElement} */ (el.querySelector('.retry')).hidden = !look.banner.retry;
  }
  byId('state-text').textContent = look.pill.text;
  byId('dot').className = `dot ${look.pill.dot}`;
  byId('overlay').hidden = !look.paused;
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
