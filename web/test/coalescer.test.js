// Replays the coalescing cases the app's client replays too (tests/vectors/coalescing.json).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { coalesceInputs } from '../play/coalescer.js';
import { eventToJson } from '../play/protocol.js';

const { now, cases } = JSON.parse(readFileSync(new URL('../../tests/vectors/coalescing.json', import.meta.url), 'utf8'));

test('coalescing batches as the app does', async (t) => {
  for (const c of cases)
    await t.test(c.name, () => assert.deepEqual(coalesceInputs(c.queue, now).map(eventToJson), c.batch.map(eventToJson)));
});
