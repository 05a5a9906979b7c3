import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pairingFromFragment, readPairingFragment } from '../play/pairing.js';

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

test('the page starts from a usable PIN only, and knows when the link is from a newer version', () => {
  assert.deepEqual(pairingFromFragment(`v=2&pin=012345&name=Den&t=${token}`),
    { pin: '012345', hostName: 'Den', token, versionKnown: true });
  assert.deepEqual(pairingFromFragment('pin=12345'), { pin: '', hostName: '', token: '', versionKnown: true });
  assert.deepEqual(pairingFromFragment('v=3&pin=012345'), { pin: '', hostName: '', token: '', versionKnown: false });
});
