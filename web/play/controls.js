// What each on-screen control does with the fingers that started on it: points in the control's
// own box (origin top-left, y downward) and times in wall-clock milliseconds in, input events out.
// A point belongs to the control it went down on for its whole life; a lift and a cancel are the
// same to every kind. Pointer ids are only compared, never used as indices. Each kind lives in
// controls/.

import { ButtonControl } from './controls/button.js';
import { DpadControl } from './controls/dpad.js';
import { JoystickControl } from './controls/joystick.js';
import { KeyRowControl } from './controls/key_row.js';
import { SteeringWheelControl } from './controls/wheel.js';
import { TouchpadControl } from './controls/touchpad.js';

/** @typedef {import('./controls/base.js').Config} Config */
/** @typedef {import('./controls/base.js').Control} Control */

/**
 * The control for a layout element's type, or null for a type this page does not know.
 * @param {string} type @param {Config} config @param {string|null} category
 * @returns {Control|null}
 */
export function makeControl(type, config, category) {
  switch (type) {
    case 'button': return new ButtonControl(config, category);
    case 'dpad': return new DpadControl(config);
    case 'joystick': return new JoystickControl(config);
    case 'touchpad': return new TouchpadControl(config);
    case 'keyboardRow': return new KeyRowControl(config);
    case 'steeringWheel': return new SteeringWheelControl(config);
    default: return null;
  }
}
