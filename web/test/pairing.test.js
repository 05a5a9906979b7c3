import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pairingFromFragment, readPairingFragment, startingPairing } from '../play/pairing.js';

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

test('a tab starts from the fragment when the address has one, else from its last welcome', () => {
  const kept = new Map([['qvo.pin', '654321'], ['qvo.host_name', 'Den']]);
  const tab = { load: (/** @type {string} */ k) => kept.get(k) ?? null };
  assert.deepEqual(startingPairing('pin=012345', tab), { pin: '012345', hostName: '', token: '', versionKnown: true });
  assert.deepEqual(startingPairing('', tab), { pin: '654321', hostName: 'Den', token: '', versionKnown: true });
  kept.set('qvo.pin', '12');
  assert.equal(startingPairing('', tab).pin, '');
  assert.equal(startingPairing('', { load: () => null }).pin, '');
});
