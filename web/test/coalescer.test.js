import assert from 'node:assert/strict';
import { test } from 'node:test';

import { coalesceInputs } from '../play/coalescer.js';

const NOW = 777;
const pointer = (target, dx, dy) => ({ target, kind: 'pointer', dx, dy, ts: 1 });
const scroll = (target, dx, dy) => ({ target, kind: 'scroll', dx, dy, ts: 2 });
const axis = (code, value, ts = 3) => ({ target: 'gamepad', kind: 'axis', code, value, ts });
const button = (code, state) => ({ target: 'mouse', kind: 'button', code, state, ts: 4 });
const sum = (kind, target, dx, dy) => ({ target, kind, dx, dy, ts: NOW });

test('coalescing keeps the app\'s rules', async (t) => {
  const cases = [
    ['moves around a click, scrolls summed, axis last', [
      pointer('mouse', 3, 4), pointer('mouse', 1, -1), button('MOUSE_LEFT', 'down'), pointer('mouse', 2, 2),
      axis('LEFT_STICK_X', 0.2), axis('LEFT_STICK_X', 0.5, 9), scroll('mouse', 0, 10), scroll('mouse', 0, 5)],
    [sum('pointer', 'mouse', 4, 3), button('MOUSE_LEFT', 'down'), sum('pointer', 'mouse', 2, 2),
      sum('scroll', 'mouse', 0, 15), axis('LEFT_STICK_X', 0.5, 9)]],
    ['latest value per axis, first-seen order', [axis('X', 0.1), axis('Y', 0.2), axis('X', 0.3)],
      [axis('X', 0.3), axis('Y', 0.2)]],
    ['axis goes after a later button', [axis('X', 0.1), button('B', 'down')], [button('B', 'down'), axis('X', 0.1)]],
    ['no sum across a change of target', [pointer('mouse', 1, 1), pointer('gamepad', 2, 2)],
      [sum('pointer', 'mouse', 1, 1), sum('pointer', 'gamepad', 2, 2)]],
    ['no sum across a scroll', [pointer('mouse', 1, 1), scroll('mouse', 0, 1), pointer('mouse', 1, 1)],
      [sum('pointer', 'mouse', 1, 1), sum('scroll', 'mouse', 0, 1), sum('pointer', 'mouse', 1, 1)]],
    ['missing deltas count as 0, stray fields dropped',
      [{ target: 'mouse', kind: 'pointer', code: 'Q', dy: 2, ts: 5 }], [sum('pointer', 'mouse', 0, 2)]],
    ['empty queue', [], []],
  ];
  for (const [name, input, want] of cases)
    await t.test(name, () => assert.deepEqual(coalesceInputs(input, NOW), want));
});
