import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { TwoTapLeave, linkLook } from '../play/screens.js';

test('what the banner, pill and overlay show for the link: the cases the app replays too', () => {
  const { cases } = JSON.parse(readFileSync(new URL('../../tests/vectors/link_look.json', import.meta.url), 'utf8'));
  for (const c of cases) {
    const { status, reconnecting, canRetry } = c;
    assert.deepEqual(linkLook({ status, reconnecting, canRetry }),
      { banner: c.banner, pill: c.pill, overlay: c.overlay }, JSON.stringify(c));
  }
});

test('leaving takes a second tap within two seconds of the first', () => {
  /** @type {{fn: () => void, at: number}[]} */
  let timers = [];
  const env = {
    setTimeout: (/** @type {() => void} */ fn, /** @type {number} */ ms) => (timers.push({ fn, at: ms }), timers.length),
    clearTimeout: () => {
      timers = [];
    },
  };
  let changes = 0;
  const leave = new TwoTapLeave(env, () => (changes += 1));
  assert.equal(leave.tap(), false);
  assert.equal(leave.armed, true);
  assert.equal(timers[0].at, 2000);
  // The time runs out: the next tap only arms again.
  timers[0].fn();
  assert.equal(leave.armed, false);
  assert.equal(leave.tap(), false);
  assert.equal(leave.tap(), true);
  assert.equal(leave.armed, false);
  assert.equal(changes, 4);
});
