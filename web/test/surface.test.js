import assert from 'node:assert/strict';
import { test } from 'node:test';

import { buildControls } from '../play/layout.js';
import { controlAt, damagedAreas } from '../play/surface.js';

/** A 100×100 surface: a key row across the top, a button under its right half drawn above it. */
function entries() {
  const layout = {
    id: 'l', name: 'L', category: 'Custom',
    elements: [
      { id: 'row', type: 'keyboardRow', x: 0, y: 0, w: 1, h: 0.2, label: '', config: { keys: ['KEY_Q', 'KEY_W'] } },
      { id: 'b', type: 'button', x: 0.5, y: 0.1, w: 0.5, h: 0.5, label: 'A', config: { code: 'A' } },
    ],
  };
  return buildControls(layout).map((e) => ({
    ...e,
    rect: { x: e.element.x * 100, y: e.element.y * 100, w: e.element.w * 100, h: e.element.h * 100 },
    drawn: e.control.revision,
  }));
}

test('a touch goes to the topmost control drawing there, or to the nearest drawing, in that control\'s own coordinates', () => {
  const list = entries();
  const surface = { width: 100, height: 100 };
  const cases = [
    // point → element id, local point (null: no control)
    [{ x: 10, y: 10 }, 'row', { x: 10, y: 10 }],
    [{ x: 60, y: 15 }, 'b', { x: 10, y: 5 }],
    // the button's box beyond its circle: the key drawn beneath
    [{ x: 52, y: 12 }, 'row', { x: 52, y: 12 }],
    // the gap between two keys: the nearer key, just inside it
    [{ x: 50, y: 1 }, 'row', { x: 47.99, y: 2.01 }],
    [{ x: 10, y: 50 }, null, null],
  ];
  for (const [p, id, local] of cases) {
    const hit = controlAt(list, p, surface);
    assert.equal(hit?.entry.element.id ?? null, id, JSON.stringify(p));
    if (hit && local) assert.ok(Math.abs(hit.local.x - local.x) < 1e-9 && Math.abs(hit.local.y - local.y) < 1e-9, JSON.stringify(hit.local));
  }
});

test('a frame repaints everything after a resize, else only the controls whose look moved', () => {
  const list = entries();
  assert.deepEqual(damagedAreas(list, true, 100, 100), [{ x: 0, y: 0, w: 100, h: 100 }]);
  assert.deepEqual(damagedAreas(list, false, 100, 100), []);
  list[1].control.press(1, { x: 5, y: 5 }, { w: 50, h: 50 }, 0);
  assert.deepEqual(damagedAreas(list, false, 100, 100), [{ x: 40, y: 0, w: 70, h: 70 }]);
});
