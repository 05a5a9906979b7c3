// Shrinks one flush period's queue before it goes on the wire, exactly as the app does: runs of
// pointer moves and of scroll steps on the same target are summed into one new event stamped
// `nowMs`; for each axis only the latest event survives, and the surviving axis events go last in
// the order their axes first appeared; buttons pass through untouched and in place; no sum
// crosses a button, an axis event, the other kind of motion or a change of target.

/** @typedef {import('./protocol.js').InputEvent} InputEvent */

/**
 * @param {InputEvent[]} events
 * @param {number} nowMs
 * @returns {InputEvent[]}
 */
export function coalesceInputs(events, nowMs) {
  /** @type {InputEvent[]} */
  const out = [];
  /** @type {InputEvent|null} */
  let pointer = null;
  /** @type {InputEvent|null} */
  let scroll = null;
  /** @type {Map<string, InputEvent>} latest event per axis; a Map keeps first-insertion order */
  const axes = new Map();

  const flushMotion = () => {
    if (pointer) out.push(pointer);
    if (scroll) out.push(scroll);
    pointer = null;
    scroll = null;
  };

  for (const event of events) {
    if (event.kind === 'pointer' || event.kind === 'scroll') {
      const isPointer = event.kind === 'pointer';
      const other = isPointer ? scroll : pointer;
      if (other) out.push(other);
      if (isPointer) scroll = null;
      else pointer = null;
      const pending = isPointer ? pointer : scroll;
      const dx = event.dx ?? 0;
      const dy = event.dy ?? 0;
      /** @type {InputEvent} */
      let next;
      if (pending && pending.target === event.target) {
        next = { ...pending, dx: (pending.dx ?? 0) + dx, dy: (pending.dy ?? 0) + dy };
      } else {
        if (pending) out.push(pending);
        next = { target: event.target, kind: event.kind, dx, dy, ts: nowMs };
      }
      if (isPointer) pointer = next;
      else scroll = next;
    } else if (event.kind === 'axis') {
      flushMotion();
      const key = `${event.target}:${event.code ?? ''}`;
      // Deleting first would move the key to the end; set() on an existing key keeps its place.
      axes.set(key, event);
    } else {
      flushMotion();
      out.push(event);
    }
  }
  flushMotion();
  out.push(...axes.values());
  return out;
}
