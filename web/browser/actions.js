// W3C WebDriver input sources, as Gecko's BiDi input.performActions and WebKit's classic
// POST /actions take them alike.

/** @param {string} id @param {'touch'|'mouse'} pointerType @param {object[]} actions */
export const pointer = (id, pointerType, actions) => ({ type: 'pointer', id, parameters: { pointerType }, actions });

/** @param {{x: number, y: number}} p */
export const moveTo = (p) => ({ type: 'pointerMove', x: Math.round(p.x), y: Math.round(p.y) });

export const down = { type: 'pointerDown', button: 0 };
export const up = { type: 'pointerUp', button: 0 };

/** Typing `text` key by key. @param {string} text */
export const typing = (text) => ({
  type: 'key', id: 'keys', actions: [...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]),
});
