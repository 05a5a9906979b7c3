// Replays the control interpreters' shared vectors (the same files the app's own interpreter test
// replays) against the page's interpreters.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { makeControl } from '../play/controls.js';
import { buttonLookFor } from '../play/controls/button.js';
import { keyAt, keyLabel } from '../play/controls/key_row.js';
import { tiltFromAcceleration } from '../play/controls/wheel.js';

const vectorDir = new URL('../../tests/vectors/controls/', import.meta.url);
/** @param {string} type */
const vectors = (type) => JSON.parse(readFileSync(new URL(`${type}.json`, vectorDir), 'utf8'));

/** @param {any} control @param {{w: number, h: number}} size @param {string[]} steps */
function play(control, size, steps) {
  const calls = [];
  for (const step of steps) {
    const words = step.split(' ');
    let ts = 0;
    if (words[words.length - 1].startsWith('@')) ts = Number(words.pop().slice(1));
    const [verb, a, b, c] = words;
    const id = Number(a);
    const pos = { x: Number(b), y: Number(c) };
    let events;
    if (verb === 'down') events = control.press(id, pos, size, ts);
    else if (verb === 'move') events = control.move(id, pos, size, ts);
    else if (verb === 'up') events = control.release(id, ts);
    else if (verb === 'all') events = control.releaseAll(ts);
    else if (verb === 'tilt') events = control.tilt(Number(a), ts);
    else if (verb === 'again') events = control.restate(ts);
    else if (verb === 'nosensor') events = (control.setTiltAvailable(false), []);
    else throw new Error(`unknown step ${step}`);
    if (events.length > 0) calls.push(events);
  }
  return calls;
}

/** Events equal field by field, numbers to 1e-9. */
function sameCalls(got, want) {
  if (got.length !== want.length) return false;
  return got.every((call, i) => call.length === want[i].length && call.every((e, j) => {
    const w = want[i][j];
    const keys = new Set([...Object.keys(e), ...Object.keys(w)]);
    return [...keys].every((k) => (typeof w[k] === 'number' && typeof e[k] === 'number'
      ? Math.abs(w[k] - e[k]) < 1e-9
      : w[k] === e[k]));
  }));
}

for (const type of ['button', 'dpad', 'keyboardRow', 'joystick', 'touchpad', 'steeringWheel']) {
  const doc = vectors(type);
  test(`${type} vectors`, async (t) => {
    for (const c of doc.cases) {
      await t.test(c.name, () => {
        const control = makeControl(type, c.config, doc.category ?? null);
        const [w, h] = c.size ?? doc.size;
        const got = play(control, { w, h }, c.steps);
        assert.ok(sameCalls(got, c.calls), `got ${JSON.stringify(got)}\nwant ${JSON.stringify(c.calls)}`);
        if ('triggerLevel' in c) assert.equal(control.triggerLevel, c.triggerLevel);
      });
    }
  });
}

test('button looks', () => {
  for (const row of vectors('button').looks)
    assert.equal(buttonLookFor(row.analog, row.code, row.category, row.target), row.look, row.name);
});

test('key rows: which points reach a key, and key captions', () => {
  const doc = vectors('keyboardRow');
  const [w, h] = doc.size;
  for (const row of doc.takes)
    assert.equal(keyAt({ x: row.pos[0], y: row.pos[1] }, 3, { w, h }) !== null, row.takes, JSON.stringify(row));
  for (const row of doc.labels) assert.equal(keyLabel(row.code), row.label);
});

test('tilt from acceleration', () => {
  for (const row of vectors('steeringWheel').tilt)
    assert.ok(Math.abs(tiltFromAcceleration(row.x, row.y, row.z) - row.tilt) < 1e-3, row.name);
});
