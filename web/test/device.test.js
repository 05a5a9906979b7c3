import assert from 'node:assert/strict';
import { test } from 'node:test';

import { DeviceIdentity, PageStore, Vibration, randomUuid, rumblePattern } from '../play/device.js';

const bytes = (fill) => () => new Uint8Array(16).fill(fill);

test('a version-4 UUID: version and variant bits set whatever the random bytes', () => {
  assert.equal(randomUuid(new Uint8Array(16).fill(0xff)), 'ffffffff-ffff-4fff-bfff-ffffffffffff');
  assert.equal(randomUuid(new Uint8Array(16)), '00000000-0000-4000-8000-000000000000');
});

test('the device id is made once and kept; the name is trimmed, bounded and defaults to Phone', () => {
  const items = new Map();
  const device = new DeviceIdentity(new PageStore(() => ({
    getItem: (k) => items.get(k) ?? null, setItem: (k, v) => items.set(k, v), removeItem: (k) => items.delete(k),
  })));
  const id = device.deviceId(bytes(7));
  assert.equal(device.deviceId(bytes(9)), id);
  assert.equal(items.get('qvo.device_id'), id);
  assert.equal(device.deviceName(), 'Phone');
  assert.equal(device.typedDeviceName(), '');
  device.setDeviceName(`  ${'n'.repeat(50)}  `);
  assert.equal(device.deviceName(), 'n'.repeat(40));
});

test('a browser that refuses storage still keeps the values for this visit', () => {
  const store = new PageStore(() => {
    throw new Error('SecurityError');
  });
  const device = new DeviceIdentity(store);
  const id = device.deviceId(bytes(1));
  assert.equal(device.deviceId(bytes(2)), id);
  device.setDeviceName('Kim');
  assert.equal(device.deviceName(), 'Kim');
  store.remove('qvo.device_name');
  assert.equal(device.deviceName(), 'Phone');
});

test('a rumble as a vibration pattern: stop, full strength, and pulses whose duty follows the strength', () => {
  const cases = [
    // strong, weak, duration → pattern
    [0, 0, 500, 0],
    [0.5, 0.5, 0, 0],
    [1, 0, 300, [300]],
    [0, 0.95, 300, [300]],
    [0.5, 0, 200, [20, 20, 20, 20, 20, 20, 20, 20, 20]],
    [0.25, 0.1, 100, [10, 30, 10, 30, 10]],
    [1, 1, 65535, [10000]],
    [2, -1, 50, [50]],
  ];
  for (const [strong, weak, duration, pattern] of cases)
    assert.deepEqual(rumblePattern(strong, weak, duration), pattern, `${strong} ${weak} ${duration}`);
  // A long weak rumble: a longer period, within the browser's 99 entries.
  const long = /** @type {number[]} */ (rumblePattern(0.5, 0, 9000));
  assert.equal(long.length, 99);
  assert.deepEqual(long.slice(0, 2), [90, 90]);
});

test('the Vibration switch governs the press pulse and rumble alike, and turning it off stops the motor', () => {
  const items = new Map();
  const store = new PageStore(() => ({
    getItem: (k) => items.get(k) ?? null, setItem: (k, v) => items.set(k, v), removeItem: (k) => items.delete(k),
  }));
  const calls = [];
  const vibration = new Vibration(store, { vibrate: (p) => (calls.push(p), true) });
  assert.equal(vibration.enabled, true);
  vibration.pulse();
  vibration.rumble({ strong: 1, weak: 0, durationMs: 250 });
  vibration.enabled = false;
  vibration.pulse();
  vibration.rumble({ strong: 1, weak: 0, durationMs: 250 });
  assert.deepEqual(calls, [12, [250], 0]);
  assert.equal(new Vibration(store, {}).enabled, false);
  // Where the browser has no motor (iOS) nothing is asked of it.
  assert.equal(new Vibration(store, {}).available, false);
});
