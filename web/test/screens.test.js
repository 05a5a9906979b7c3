import assert from 'node:assert/strict';
import { test } from 'node:test';

import { linkLook } from '../play/screens.js';

test('what the banner, pill and overlay show for each link state', () => {
  const cases = [
    // state, attempt running, can reconnect → banner (shown, busy, text, Retry), pill, paused
    ['connected', false, true, [false, false, 'Connection lost — tap Retry to reconnect', true], ['Connected', ''], false],
    ['connecting', false, false, [true, true, 'Reconnecting to host…', false], ['Connecting…', 'amber'], false],
    ['disconnected', true, true, [true, true, 'Reconnecting to host…', false], ['Disconnected', 'red'], false],
    ['disconnected', false, true, [true, false, 'Connection lost — tap Retry to reconnect', true], ['Disconnected', 'red'], true],
    ['disconnected', false, false, [true, false, 'Disconnected from host', false], ['Disconnected', 'red'], true],
    ['error', false, false, [true, false, 'Connection error', false], ['Connection error', 'red'], true],
    ['rejected', false, false, [false, false, 'Disconnected from host', false], ['Rejected', 'red'], true],
  ];
  for (const [state, attemptRunning, canReconnect, banner, pill, paused] of cases) {
    const look = linkLook({ state, attemptRunning, canReconnect });
    const label = `${state} ${attemptRunning} ${canReconnect}`;
    assert.deepEqual([look.banner.visible, look.banner.busy, look.banner.text, look.banner.retry], banner, label);
    assert.deepEqual([look.pill.text, look.pill.dot], pill, label);
    assert.equal(look.paused, paused, label);
  }
});
