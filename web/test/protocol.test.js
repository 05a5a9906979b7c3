import assert from 'node:assert/strict';
import { test } from 'node:test';

import { helloPayload, readPairingFragment } from '../play/protocol.js';

const token = 'abcDEF0123456789_-xyzQ';

test('the pairing fragment: v1 and v2 read, a later version or a malformed token not taken', () => {
  const cases = [
    ['v=1&pin=012345&name=Den', { pin: '012345', name: 'Den', token: '' }],
    ['pin=012345', { pin: '012345', name: '', token: '' }],
    [`v=2&pin=012345&name=Den+PC&t=${token}`, { pin: '012345', name: 'Den PC', token }],
    ['v=2&pin=012345&t=short', { pin: '012345', name: '', token: '' }],
    [`v=2&pin=012345&t=${token}%00`, { pin: '012345', name: '', token: '' }],
    ['v=3&pin=012345', null],
  ];
  for (const [hash, expected] of cases) assert.deepEqual(readPairingFragment(hash), expected, hash);
});

test('the hello carries the token after the PIN only when there is one', () => {
  const base = { deviceId: 'd', deviceName: 'P', platform: 'web', pin: '012345', motion: false, haptics: false };
  assert.deepEqual(Object.keys(helloPayload(base)),
    ['deviceId', 'deviceName', 'platform', 'appVersion', 'pin', 'capabilities']);
  const withToken = helloPayload({ ...base, token });
  assert.deepEqual(Object.keys(withToken),
    ['deviceId', 'deviceName', 'platform', 'appVersion', 'pin', 'token', 'capabilities']);
  assert.equal(withToken.token, token);
});
