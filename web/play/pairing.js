// The pairing link's fragment: the host's QR code and link carry the PIN, the host's name and a
// one-time token after the "#", which never reaches a server.

/**
 * What the page's link carries in its fragment (`#v=2&pin=…&name=…&t=…`); versions 1 and 2 are
 * read, a later one gives nothing so the page asks for the PIN. A token that is not 22 base64url
 * characters is left out.
 * @param {string} hash the fragment without its "#"
 * @returns {{pin: string, name: string, token: string} | null}
 */
export function readPairingFragment(hash) {
  const fragment = new URLSearchParams(hash);
  const version = fragment.get('v') ?? '1';
  if (version !== '1' && version !== '2') return null;
  const token = fragment.get('t') ?? '';
  return {
    pin: (fragment.get('pin') ?? '').trim(),
    name: fragment.get('name') ?? '',
    token: /^[A-Za-z0-9_-]{22}$/.test(token) ? token : '',
  };
}

/**
 * What this page was opened with.
 * @param {string} hash the fragment without its "#"
 * @returns {{pin: string, hostName: string, token: string, versionKnown: boolean}}
 */
export function pairingFromFragment(hash) {
  const pairing = readPairingFragment(hash);
  const pin = pairing?.pin ?? '';
  return {
    pin: /^\d{6}$/.test(pin) ? pin : '',
    hostName: pairing?.name ?? '',
    token: pairing?.token ?? '',
    versionKnown: pairing !== null,
  };
}

/** @typedef {{load(key: string): string|null}} KeptValues */

/**
 * What this tab starts with: the link's fragment when the address has one, else what the tab
 * kept from its last welcome, so a reload gets back in once the fragment has left the address.
 * @param {string} hash the fragment without its "#", empty when there is none
 * @param {KeptValues} tab the tab's own store
 */
export function startingPairing(hash, tab) {
  if (hash !== '') return pairingFromFragment(hash);
  const pin = tab.load(TAB_PIN) ?? '';
  return { pin: /^\d{6}$/.test(pin) ? pin : '', hostName: tab.load(TAB_HOST_NAME) ?? '', token: '', versionKnown: true };
}

/** Where a tab keeps the PIN and host name of its last welcome. */
export const TAB_PIN = 'qvo.pin';
export const TAB_HOST_NAME = 'qvo.host_name';
