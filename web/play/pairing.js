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
