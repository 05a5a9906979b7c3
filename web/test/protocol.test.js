import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { helloPayload, reasonText } from '../play/protocol.js';

const token = 'abcDEF0123456789_-xyzQ';

test('the hello carries the token after the PIN only when there is one', () => {
  const base = { deviceId: 'd', deviceName: 'P', platform: 'web', pin: '012345', motion: false, haptics: false };
  assert.deepEqual(Object.keys(helloPayload(base)),
    ['deviceId', 'deviceName', 'platform', 'appVersion', 'pin', 'capabilities']);
  const withToken = helloPayload({ ...base, token });
  assert.deepEqual(Object.keys(withToken),
    ['deviceId', 'deviceName', 'platform', 'appVersion', 'pin', 'token', 'capabilities']);
  assert.equal(withToken.token, token);
});

test('the words for why a connection failed: the cases the app words too', () => {
  const { cases } = JSON.parse(readFileSync(new URL('../../tests/vectors/reject_reasons.json', import.meta.url), 'utf8'));
  for (const c of cases) assert.equal(reasonText(c.reason), c.page, c.reason);
});
