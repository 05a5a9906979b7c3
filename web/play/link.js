// The page's end of the link to the host: the hello/welcome handshake, keep-alive pings, input
// sent in coalesced batches, and the states the screens show. Timers, clock and socket come from
// outside so tests can drive them.

import { coalesceInputs } from './coalescer.js';
import { decodeEnvelope, encodeEnvelope, eventToJson } from './protocol.js';

/** @typedef {import('./protocol.js').InputEvent} InputEvent */
/** @typedef {'connecting'|'connected'|'rejected'|'disconnected'|'error'} LinkState */
/** @typedef {{ok: boolean, hostName: string, reason: string}} ConnectResult */
/**
 * @typedef {{
 *   send(data: string): void, close(): void, readyState: number,
 *   onopen: ((ev: unknown) => void)|null, onmessage: ((ev: {data: unknown}) => void)|null,
 *   onerror: ((ev: unknown) => void)|null, onclose: ((ev: unknown) => void)|null
 * }} SocketLike
 * @typedef {{
 *   openSocket(url: string): SocketLike,
 *   now(): number,
 *   setInterval(fn: () => void, ms: number): unknown,
 *   clearInterval(id: unknown): void,
 *   setTimeout(fn: () => void, ms: number): unknown,
 *   clearTimeout(id: unknown): void,
 * }} LinkEnv
 */

/** @typedef {{strong: number, weak: number, durationMs: number}} Rumble */

/**
 * A `rumble` message's payload, its strengths within 0…1 and its duration within 0…65535 ms; null
 * when a field is not a number.
 * @param {Record<string, unknown>} p @returns {Rumble|null}
 */
export function readRumble(p) {
  const { strong, weak, durationMs } = p;
  if (![strong, weak, durationMs].every((v) => typeof v === 'number' && Number.isFinite(v))) return null;
  const clamp = (/** @type {number} */ v, /** @type {number} */ max) => Math.min(max, Math.max(0, v));
  return {
    strong: clamp(/** @type {number} */ (strong), 1),
    weak: clamp(/** @type {number} */ (weak), 1),
    durationMs: Math.round(clamp(/** @type {number} */ (durationMs), 65535)),
  };
}

export const BATCH_MS = 16;
export const KEEPALIVE_MS = 5000;
export const HANDSHAKE_MS = 6000;
const MAX_MISSED_PONGS = 4;

/**
 * The page's connection to one host. Input goes out in batches: the first input after a quiet
 * spell (no batch sent for a whole period) leaves at once, later input is coalesced and sent on
 * the ticks of a 16 ms interval timer, which stops on the first tick that finds nothing queued.
 * So at most one batch leaves per period, whatever rate the touch screen reports at.
 */
export class Link {
  /** @type {SocketLike|null} */
  socket = null;
  nextSeq = 0;
  missedPongs = 0;
  connected = false;
  reconnecting = false;
  /** @type {Record<string, unknown>|null} */
  lastHello = null;
  /** @type {InputEvent[]} */
  pending = [];
  /** @type {unknown} */
  batchTimer = null;
  /** @type {unknown} */
  keepaliveTimer = null;
  lastBatchAt = -Infinity;
  /** @type {string|null} */
  lastLossReason = null;
  /** @type {Set<(state: LinkState) => void>} */
  listeners = new Set();
  /** @type {(rumble: Rumble) => void} */
  rumbleListener = () => {};

  /** @param {string} url @param {LinkEnv} env */
  constructor(url, env) {
    this.url = url;
    this.env = env;
  }

  /** @param {(state: LinkState) => void} listener */
  onState(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Told of each rumble the host passes on from a game. @param {(rumble: Rumble) => void} listener */
  onRumble(listener) {
    this.rumbleListener = listener;
  }

  /** @param {LinkState} state */
  emit(state) {
    for (const listener of [...this.listeners]) listener(state);
  }

  /** The link can be brought back with the hello it last used. */
  canReconnect() {
    return this.lastHello !== null && !this.reconnecting && !this.connected;
  }

  /**
   * Opens the socket and says hello; resolves with the host's answer, never rejects.
   * @param {Record<string, unknown>} hello
   * @returns {Promise<ConnectResult>}
   */
  connect(hello) {
    this.lastHello = hello;
    this.reconnecting = false;
    this.lastLossReason = null;
    this.tearDown();
    return new Promise((resolve) => {
      let settled = false;
      /** @param {ConnectResult} result */
      const finish = (result) => {
        if (settled) return;
        settled = true;
        this.env.clearTimeout(timer);
        resolve(result);
      };
      /** @type {SocketLike} */
      let socket;
      try {
        socket = this.env.openSocket(this.url);
      } catch (e) {
        finish({ ok: false, hostName: '', reason: `connect_error: ${String(e)}` });
        return;
      }
      this.socket = socket;
      let opened = false;
      const timer = this.env.setTimeout(() => finish({ ok: false, hostName: '', reason: 'timeout' }), HANDSHAKE_MS);
      socket.onopen = () => {
        if (this.socket !== socket) return;
        opened = true;
        this.emit('connecting');
        this.sendEnvelope('hello', hello);
      };
      socket.onmessage = (ev) => {
        if (this.socket !== socket) return;
        const message = decodeEnvelope(ev.data);
        if (!message) return;
        const p = message.payload;
        if (message.type === 'welcome') {
          if (typeof p.sessionId !== 'string' || !Number.isInteger(p.slot) || typeof p.hostName !== 'string') return;
          this.connected = true;
          this.missedPongs = 0;
          // The host has spent the one-time token: a reconnect shows the PIN instead, and the
          // welcome's resume secret, which the host judges before the PIN and its limits.
          if (this.lastHello) {
            const { token: _spent, resume: _old, ...rest } = this.lastHello;
            // A secret is 22 characters; anything much longer is not one, and is not sent back.
            const resume = typeof p.resume === 'string' && p.resume.length <= 64 ? p.resume : '';
            this.lastHello = resume ? { ...rest, resume } : rest;
          }
          this.emit('connected');
          this.startKeepalive();
          finish({ ok: true, hostName: p.hostName, reason: '' });
        } else if (message.type === 'reject') {
          const reason = typeof p.reason === 'string' ? p.reason : 'unknown';
          this.emit('rejected');
          finish({ ok: false, hostName: '', reason });
        } else if (message.type === 'ping') {
          this.write(encodeEnvelope('pong', message.seq));
        } else if (message.type === 'pong') {
          this.missedPongs = 0;
        } else if (message.type === 'rumble') {
          const rumble = readRumble(p);
          if (rumble) this.rumbleListener(rumble);
        }
      };
      socket.onerror = () => {
        if (this.socket !== socket) return;
        // A socket that never opened is a failed attempt, not a lost link.
        if (!opened) {
          this.socket = null;
          finish({ ok: false, hostName: '', reason: 'connect_error: the host cannot be reached' });
          return;
        }
        this.lost('error', 'socket_error');
        finish({ ok: false, hostName: '', reason: 'socket_error' });
      };
      socket.onclose = () => {
        if (this.socket !== socket) return;
        if (!opened) {
          this.socket = null;
          finish({ ok: false, hostName: '', reason: 'connect_error: the host cannot be reached' });
          return;
        }
        this.lost('disconnected', this.lastLossReason ?? 'connection_closed');
        finish({ ok: false, hostName: '', reason: 'connection_closed' });
      };
    });
  }

  /** Tries once to bring a dropped link back with the last hello; null when none was started. */
  async softReconnect() {
    if (!this.canReconnect() || this.lastHello === null) return null;
    this.reconnecting = true;
    this.tearDown();
    return this.connect(this.lastHello);
  }

  /** Sends the last batch and the goodbye, then closes. */
  disconnect() {
    this.flush(true);
    if (this.connected) this.write(encodeEnvelope('disconnect', 0, { reason: 'client_left' }));
    this.tearDown();
    this.emit('disconnected');
  }

  /** @param {string} name @param {string} category */
  sendLayoutInfo(name, category) {
    this.sendEnvelope('layout_info', { layoutName: name, layoutType: category });
  }

  /**
   * Queues input for the host; dropped while the link is down.
   * @param {InputEvent[]} events
   */
  sendInput(events) {
    if (events.length === 0 || !this.connected) return;
    this.pending.push(...events);
    this.missedPongs = 0;
    if (this.batchTimer !== null) return;
    // Leading edge: after a quiet spell the first input leaves now, and the timer then gathers
    // what follows into its ticks.
    if (this.env.now() - this.lastBatchAt >= BATCH_MS) this.flush(false);
    this.batchTimer = this.env.setInterval(() => this.tick(), BATCH_MS);
  }

  tick() {
    if (this.pending.length === 0) {
      this.env.clearInterval(this.batchTimer);
      this.batchTimer = null;
      return;
    }
    this.flush(false);
  }

  /** @param {boolean} force send even though the link is already marked down */
  flush(force) {
    if (this.pending.length === 0) return;
    if (!this.connected && !force) return;
    const batch = coalesceInputs(this.pending, this.env.now());
    this.pending = [];
    if (batch.length === 0) return;
    this.lastBatchAt = this.env.now();
    this.sendEnvelope('input', { events: batch.map(eventToJson) });
  }

  startKeepalive() {
    if (this.keepaliveTimer !== null) this.env.clearInterval(this.keepaliveTimer);
    this.missedPongs = 0;
    this.keepaliveTimer = this.env.setInterval(() => {
      if (this.pending.length > 0 || this.batchTimer !== null) {
        this.missedPongs = 0;
        return;
      }
      if (this.missedPongs >= MAX_MISSED_PONGS) {
        this.lost('error', 'keepalive_timeout');
        return;
      }
      this.missedPongs += 1;
      this.sendEnvelope('ping', {});
    }, KEEPALIVE_MS);
  }

  /** @param {LinkState} state @param {string} reason */
  lost(state, reason) {
    if (!this.connected && state === 'disconnected') {
      this.socket = null;
      return;
    }
    this.lastLossReason = reason;
    this.connected = false;
    if (this.keepaliveTimer !== null) this.env.clearInterval(this.keepaliveTimer);
    this.keepaliveTimer = null;
    this.flush(true);
    this.tearDown();
    this.emit(state);
  }

  tearDown() {
    if (this.batchTimer !== null) this.env.clearInterval(this.batchTimer);
    this.batchTimer = null;
    this.pending = [];
    if (this.keepaliveTimer !== null) this.env.clearInterval(this.keepaliveTimer);
    this.keepaliveTimer = null;
    this.connected = false;
    const socket = this.socket;
    this.socket = null;
    if (socket) {
      try {
        socket.close();
      } catch {
        // already closed
      }
    }
  }

  /** @param {string} type @param {Record<string, unknown>} payload */
  sendEnvelope(type, payload) {
    const seq = this.nextSeq;
    this.nextSeq += 1;
    this.write(encodeEnvelope(type, seq, payload));
  }

  /** @param {string} text */
  write(text) {
    const socket = this.socket;
    if (!socket || socket.readyState !== 1) return;
    try {
      socket.send(text);
    } catch {
      // a socket closing under us; nothing is retried
    }
  }
}
