import assert from 'node:assert/strict';
import { test } from 'node:test';

import { helloPayload } from '../play/protocol.js';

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
