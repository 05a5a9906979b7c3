// Replays the shared geometry vectors (the same files the app's tst_touch_geometry replays):
// what each control draws, where a touch goes, and where the chrome sits.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { makeControl } from '../play/controls.js';
import { CHROME_GAP, CHROME_INSET, TOUCH_MARGIN, drawnShapes, placeChrome, touchTargetAt } from '../play/geometry.js';

const vectorDir = new URL('../../tests/vectors/geometry/', import.meta.url);
/** @param {string} name */
const vectors = (name) => JSON.parse(readFileSync(new URL(`${name}.json`, vectorDir), 'utf8'));

/** @param {number} a @param {number} b */
const near = (a, b) => Math.abs(a - b) < 1e-6;
/** @param {{x: number, y: number, w: number, h: number}} r @param {number[]} q */
const sameRect = (r, q) => near(r.x, q[0]) && near(r.y, q[1]) && near(r.w, q[2]) && near(r.h, q[3]);

/** The element's box on the surface and what it draws there. */
function shapesOf(element, category, [w, h]) {
  const control = makeControl(element.type, element.config, category);
  const box = { x: element.x * w, y: element.y * h, w: element.w * w, h: element.h * h };
  return drawnShapes(element.type, control, box);
}

test('the margin and inset are the app\'s', () => {
  assert.equal(vectors('touch').margin, TOUCH_MARGIN);
  assert.equal(vectors('chrome').margin, TOUCH_MARGIN);
  assert.equal(vectors('chrome').inset, CHROME_INSET);
  assert.equal(vectors('chrome').gap, CHROME_GAP);
});

test('what each control draws', () => {
  for (const c of vectors('touch').shapes) {
    const got = shapesOf(c.element, c.category, c.surface);
    const same = got.length === c.shapes.length && got.every((s, i) => {
      const want = c.shapes[i];
      return s.round === 'round' in want && sameRect(s, want.round ?? want.box);
    });
    assert.ok(same, `${c.name}: got ${JSON.stringify(got)}`);
  }
});

test('where a touch goes', () => {
  for (const c of vectors('touch').touches) {
    const [w, h] = c.surface;
    const controls = c.elements.map((e) => (e.passesTouches ? [] : shapesOf(e, c.category, c.surface)));
    for (const tap of c.taps) {
      const name = `${c.name}: ${tap.note}`;
      const hit = touchTargetAt(controls, { x: tap.at[0], y: tap.at[1] }, { w, h });
      if (tap.hit === null) {
        assert.equal(hit, null, `${name}: went to ${hit && c.elements[hit.index].id}`);
        continue;
      }
      assert.ok(hit, `${name}: reached nothing`);
      assert.equal(c.elements[hit.index].id, tap.hit, name);
      assert.ok(near(hit.point.x, tap.point[0]) && near(hit.point.y, tap.point[1]), `${name}: handed ${JSON.stringify(hit.point)}`);
    }
  }
});

test('where the chrome goes', () => {
  for (const c of vectors('chrome').cases) {
    const [w, h] = c.surface;
    const boxes = c.boxes.map(([x, y, bw, bh]) => ({ x, y, w: bw, h: bh }));
    const pieces = c.pieces.map((p) => ({
      size: { w: p.size[0], h: p.size[1] },
      ...(p.dot ? { dot: { w: p.dot[0], h: p.dot[1] } } : {}),
    }));
    const got = placeChrome(boxes, { w, h }, pieces);
    assert.equal(got.length, c.want.length, c.name);
    got.forEach((place, i) => {
      const want = c.want[i];
      if (want === null) {
        assert.equal(place, null, c.name);
        return;
      }
      assert.ok(place && sameRect(place.rect, want.rect), `${c.name}: placed ${JSON.stringify(place)}`);
      assert.equal(place.dot, want.dot, c.name);
      assert.equal(place.touchable, want.touchable, c.name);
    });
  }
});
