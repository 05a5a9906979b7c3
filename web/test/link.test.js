import assert from 'node:assert/strict';
import { test } from 'node:test';

import { Link } from '../play/link.js';

/** A clock and timers that only move when the test says so, and sockets that record frames. */
function fakeEnv() {
  let now = 1_000_000;
  let nextId = 1;
  /** @type {Map<number, {at: number, fn: () => void, every: number|null}>} */
  const timers = new Map();
  const sockets = [];
  const env = {
    now: () => now,
    setTimeout: (fn, ms) => { timers.set(nextId, { at: now + ms, fn, every: null }); return nextId++; },
    setInterval: (fn, ms) => { timers.set(nextId, { at: now + ms, fn, every: ms }); return nextId++; },
    clearTimeout: (id) => timers.delete(id),
    clearInterval: (id) => timers.delete(id),
    openSocket(url) {
      const socket = {
        url, sent: [], readyState: 0, onopen: null, onmessage: null, onerror: null, onclose: null,
        send(text) { this.sent.push(JSON.parse(text)); },
        close() { this.readyState = 3; },
        open() { this.readyState = 1; this.onopen?.({}); },
        receive(obj) { this.onmessage?.({ data: JSON.stringify(obj) }); },
        drop() { this.readyState = 3; this.onclose?.({}); },
      };
      sockets.push(socket);
      return socket;
    },
  };
  /** Runs every timer due up to `ms` from now, in time order. */
  const advance = (ms) => {
    const end = now + ms;
    for (;;) {
      let due = null;
      for (const [id, t] of timers) if (t.at <= end && (!due || t.at < due[1].at)) due = [id, t];
      if (!due) break;
      const [id, t] = due;
      now = t.at;
      if (t.every === null) timers.delete(id);
      else t.at += t.every;
      t.fn();
    }
    now = end;
  };
  return { env, sockets, advance, timers };
}

const welcome = { v: 1, type: 'welcome', seq: 0, payload: { sessionId: 's', slot: 0, hostName: 'Den' } };
const press = (state, ts = 0) => ({ target: 'keyboard', kind: 'button', code: 'KEY_SPACE', state, ts });
const move = (dx) => ({ target: 'mouse', kind: 'pointer', dx, dy: 0, ts: 0 });

async function connected() {
  const f = fakeEnv();
  const link = new Link('ws://h/qvo', f.env);
  const states = [];
  link.onState((s) => states.push(s));
  const result = link.connect({ deviceId: 'd', pin: '123456' });
  f.sockets[0].open();
  f.sockets[0].receive(welcome);
  assert.deepEqual(await result, { ok: true, hostName: 'Den', reason: '' });
  return { ...f, link, states, socket: f.sockets[0] };
}

test('the hello goes first with seq 0, and a welcome connects', async () => {
  const { socket, states } = await connected();
  assert.deepEqual(socket.sent[0], { v: 1, type: 'hello', seq: 0, payload: { deviceId: 'd', pin: '123456' } });
  assert.deepEqual(states, ['connecting', 'connected']);
});

test('a reject gives its reason and the rejected state', async () => {
  const f = fakeEnv();
  const link = new Link('ws://h/qvo', f.env);
  const states = [];
  link.onState((s) => states.push(s));
  const result = link.connect({});
  f.sockets[0].open();
  f.sockets[0].receive({ type: 'reject', payload: { reason: 'bad_pin' } });
  assert.deepEqual(await result, { ok: false, hostName: '', reason: 'bad_pin' });
  assert.deepEqual(states, ['connecting', 'rejected']);
});

test('a host that never answers times out after 6 s', async () => {
  const f = fakeEnv();
  const result = new Link('ws://h/qvo', f.env).connect({});
  f.sockets[0].open();
  f.advance(6000);
  assert.equal((await result).reason, 'timeout');
});

test('input: the first after a quiet spell at once, then one coalesced batch per tick', async () => {
  const { link, socket, advance, timers } = await connected();
  const batches = () => socket.sent.filter((m) => m.type === 'input').map((m) => m.payload.events);
  link.sendInput([press('down')]);
  assert.equal(batches().length, 1, 'leading edge');
  link.sendInput([move(1)]);
  link.sendInput([move(2)]);
  advance(5);
  link.sendInput([move(3)]);
  assert.equal(batches().length, 1, 'nothing more before the tick');
  advance(11);
  assert.deepEqual(batches()[1].map((e) => [e.kind, e.dx]), [['pointer', 6]]);
  advance(16);
  assert.equal(timers.size, 1, 'the batch clock stopped on an empty tick; only the keep-alive runs');
  // Quiet for a period again: the next press goes at once.
  link.sendInput([press('up')]);
  assert.equal(batches().length, 3);
  assert.equal(batches()[2][0].state, 'up');
  // A burst of 100 events over 160 ms makes at most 11 batches.
  for (let i = 0; i < 100; i += 1) {
    link.sendInput([move(1)]);
    advance(1.6);
  }
  advance(32);
  assert.ok(batches().length - 3 <= 11, `${batches().length - 3} batches`);
  assert.equal(batches().slice(3).flat().reduce((s, e) => s + e.dx, 0), 100, 'no movement lost');
});

test('idle pings every 5 s; four unanswered make the link lost at 25 s', async () => {
  const { socket, advance, states } = await connected();
  advance(20_000);
  assert.deepEqual(socket.sent.filter((m) => m.type === 'ping').map((m) => m.seq), [1, 2, 3, 4]);
  assert.equal(states.at(-1), 'connected');
  advance(5_000);
  assert.equal(states.at(-1), 'error');
});

test('a pong keeps an idle link alive, a host ping is answered with its seq', async () => {
  const { socket, advance, states } = await connected();
  for (let i = 0; i < 10; i += 1) {
    advance(5_000);
    socket.receive({ type: 'pong', seq: 0 });
  }
  socket.receive({ type: 'ping', seq: 42 });
  assert.equal(states.at(-1), 'connected');
  assert.deepEqual(socket.sent.at(-1), { v: 1, type: 'pong', seq: 42, payload: {} });
});

test('leaving sends the queued input, then the goodbye', async () => {
  const { link, socket } = await connected();
  link.sendInput([press('down')]);
  link.sendInput([press('up')]);
  link.disconnect();
  assert.deepEqual(socket.sent.slice(-2).map((m) => m.type), ['input', 'disconnect']);
  assert.equal(socket.sent.at(-2).payload.events[0].state, 'up');
  assert.deepEqual(socket.sent.at(-1).payload, { reason: 'client_left' });
});

test('a dropped link comes back with the same hello, its numbering continued', async () => {
  const { link, sockets, states } = await connected();
  link.sendInput([press('down')]);
  sockets[0].drop();
  assert.equal(states.at(-1), 'disconnected');
  link.sendInput([press('up')]);
  assert.ok(link.canReconnect());
  const again = link.softReconnect();
  sockets[1].open();
  sockets[1].receive(welcome);
  assert.equal((await again).ok, true);
  assert.deepEqual(sockets[1].sent.map((m) => [m.type, m.seq]), [['hello', 2]]);
  assert.equal(states.at(-1), 'connected');
});

test('undecodable frames and unknown types are ignored', async () => {
  const { socket, states } = await connected();
  socket.onmessage({ data: 'not json' });
  socket.onmessage({ data: '[1]' });
  socket.receive({ type: 'welcome', payload: {} });
  socket.receive({ type: 'disconnect' });
  assert.deepEqual(states, ['connecting', 'connected']);
});

test('a one-time token goes in the first hello only; a reconnect shows the PIN and the last welcome\'s resume secret', async () => {
  const f = fakeEnv();
  const link = new Link('ws://h/qvo', f.env);
  const first = link.connect({ deviceId: 'd', pin: '123456', token: 'A'.repeat(22) });
  f.sockets[0].open();
  f.sockets[0].receive({ ...welcome, payload: { ...welcome.payload, resume: 'R'.repeat(22) } });
  await first;
  assert.equal(f.sockets[0].sent[0].payload.token, 'A'.repeat(22));
  f.sockets[0].drop();
  const again = link.softReconnect();
  f.sockets[1].open();
  f.sockets[1].receive(welcome);
  await again;
  assert.deepEqual(f.sockets[1].sent[0].payload, { deviceId: 'd', pin: '123456', resume: 'R'.repeat(22) });
  // A host that gives no secret leaves none to show.
  f.sockets[1].drop();
  const third = link.softReconnect();
  f.sockets[2].open();
  f.sockets[2].receive(welcome);
  await third;
  assert.deepEqual(f.sockets[2].sent[0].payload, { deviceId: 'd', pin: '123456' });
});

test('a rumble from the host reaches its listener, bounded; a malformed one or an unknown type is ignored', async () => {
  const { link, socket, states } = await connected();
  const told = [];
  link.onRumble((r) => told.push(r));
  const rumble = (payload) => socket.receive({ v: 1, type: 'rumble', seq: 3, payload });
  rumble({ strong: 0.75, weak: 0.25, durationMs: 120 });
  rumble({ strong: 3, weak: -1, durationMs: 1e9 });
  rumble({ strong: '1', weak: 0, durationMs: 10 });
  rumble({ strong: 0.5 });
  socket.receive({ v: 1, type: 'something_new', seq: 4, payload: {} });
  assert.deepEqual(told, [{ strong: 0.75, weak: 0.25, durationMs: 120 }, { strong: 1, weak: 0, durationMs: 65535 }]);
  assert.deepEqual(states, ['connecting', 'connected']);
});
