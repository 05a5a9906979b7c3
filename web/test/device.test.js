import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DeviceStore, randomUuid } from '../play/device.js';

const bytes = (fill) => () => new Uint8Array(16).fill(fill);

test('a version-4 UUID: version and variant bits set whatever the random bytes', () => {
  assert.equal(randomUuid(new Uint8Array(16).fill(0xff)), 'ffffffff-ffff-4fff-bfff-ffffffffffff');
  assert.equal(randomUuid(new Uint8Array(16)), '00000000-0000-4000-8000-000000000000');
});

test('the device id is made once and kept; the name is trimmed, bounded and defaults to Phone', () => {
  const items = new Map();
  const device = new DeviceStore(() => ({ getItem: (k) => items.get(k) ?? null, setItem: (k, v) => items.set(k, v) }));
  const id = device.deviceId(bytes(7));
  assert.equal(device.deviceId(bytes(9)), id);
  assert.equal(items.get('qvo.device_id'), id);
  assert.equal(device.deviceName(), 'Phone');
  assert.equal(device.typedDeviceName(), '');
  device.setDeviceName(`  ${'n'.repeat(50)}  `);
  assert.equal(device.deviceName(), 'n'.repeat(40));
});

test('a browser that refuses storage still keeps the id for this visit', () => {
  const device = new DeviceStore(() => {
    throw new Error('SecurityError');
  });
  const id = device.deviceId(bytes(1));
  assert.equal(device.deviceId(bytes(2)), id);
  device.setDeviceName('Kim');
  assert.equal(device.deviceName(), 'Kim');
});
