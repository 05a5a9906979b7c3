// WebKit: Debian's WebKitWebDriver with its MiniBrowser, on a private Xvfb of its own (so that
// the keys a host injects into the tests' X server never reach it), over W3C WebDriver (HTTP).
// Taps, typing and the first finger of a touch are real input; WebKitGTK gives touch actions as
// one mouse pointer and fires no touch events, so every further finger is a pointer event made by
// script (the answer says so), and so is a cancelled touch. The browser's console cannot be read:
// the page's errors are collected from window.onerror and unhandledrejection once it has loaded
// (what fails while it loads, the module import check finds).

import { spawn } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';

import { down as press, moveTo, pointer, typing, up as lift } from './actions.js';

const driverBinary = process.env.QVO_WEBKIT_DRIVER ?? '/usr/bin/WebKitWebDriver';
const browserBinary = process.env.QVO_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/** @returns {Promise<number>} a port free on loopback now */
const freePort = () => new Promise((resolve, reject) => {
  const server = createServer();
  server.once('error', reject);
  server.listen(0, '127.0.0.1', () => {
    const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
    server.close(() => resolve(port));
  });
});

/** @param {import('node:child_process').ChildProcess} child */
const stop = (child) => new Promise((resolve) => {
  if (child.exitCode !== null || child.signalCode !== null) return resolve(null);
  child.once('exit', resolve);
  child.kill();
});

export async function launch() {
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const display = await new Promise((resolve, reject) => {
    let seen = '';
    xvfb.stdout?.on('data', (chunk) => {
      seen += chunk;
      if (seen.includes('\n')) resolve(`:${seen.trim()}`);
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
  });
  const port = await freePort();
  const driver = spawn(driverBinary, [`--port=${port}`], {
    stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, DISPLAY: display },
  });
  const base = `http://127.0.0.1:${port}`;
  /** @param {string} method @param {string} path @param {object} [body] @returns {Promise<any>} */
  const call = async (method, path, body) => {
    const response = await fetch(`${base}${path}`, {
      method, headers: { 'content-type': 'application/json' }, body: body ? JSON.stringify(body) : undefined,
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`${value?.error}: ${value?.message}`);
    return value;
  };
  for (let tries = 0; ; tries += 1) {
    try {
      await call('GET', '/status');
      break;
    } catch (e) {
      if (tries > 100) throw e;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  // The browser binary with --automation, and no browserName: otherwise the session never starts.
  const { sessionId } = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: browserBinary, args: ['--automation'] } } },
  });
  const session = `/session/${sessionId}`;

  /** @param {string} source @param {any} arg */
  const evaluate = async (source, arg) => JSON.parse(await call('POST', `${session}/execute/sync`, {
    script: `return (async () => JSON.stringify((await (${source})(${JSON.stringify(arg)})) ?? null))();`, args: [],
  }));
  /** @param {object[]} actions */
  const perform = (actions) => call('POST', `${session}/actions`, { actions });
  const mouse = (/** @type {object[]} */ actions) => pointer('mouse', 'mouse', actions);

  /** The fingers down now, by id; the first is the real pointer, the others are made by script. */
  const down = new Map();
  /** @type {number|null} */
  let real = null;
  let cancelled = false;
  /** Pointer events made by script for the fingers `real` cannot carry, in the order given. */
  const scripted = (/** @type {[string, number, number, number][]} */ events) => evaluate((list) => {
    const targets = /** @type {any} */ (window).qvoScriptedTargets ??= new Map();
    for (const [type, id, x, y] of list) {
      const target = type === 'pointerdown' ? document.elementFromPoint(x, y) : targets.get(id);
      if (!target) continue;
      if (type === 'pointerdown') targets.set(id, target);
      if (type === 'pointerup' || type === 'pointercancel') targets.delete(id);
      target.dispatchEvent(new PointerEvent(type, {
        pointerId: 100 + id, pointerType: 'touch', isPrimary: false, clientX: x, clientY: y,
        button: type === 'pointermove' ? -1 : 0, buttons: type === 'pointerdown' || type === 'pointermove' ? 1 : 0,
        bubbles: true, cancelable: true, composed: true,
      }));
    }
  }, events);

  const liftCancelled = async () => {
    if (!cancelled) return;
    cancelled = false;
    down.clear();
    real = null;
    await call('DELETE', `${session}/actions`);
  };

  return {
    hasTouch: false,
    /** @param {string} url @param {number} width @param {number} height */
    async open(url, width, height) {
      await liftCancelled();
      if (down.size) await call('DELETE', `${session}/actions`);
      down.clear();
      real = null;
      // The window is sized so that its page area is the phone's.
      await call('POST', `${session}/window/rect`, { width, height });
      await call('POST', `${session}/url`, { url: 'about:blank' });
      const [w, h] = await evaluate(() => [innerWidth, innerHeight]);
      if (w !== width || h !== height)
        await call('POST', `${session}/window/rect`, { width: 2 * width - w, height: 2 * height - h });
      await call('POST', `${session}/url`, { url });
      await evaluate(() => {
        const errors = /** @type {any} */ (window).qvoErrors = /** @type {string[]} */ ([]);
        addEventListener('error', (e) => errors.push(`page error: ${e.message}`));
        addEventListener('unhandledrejection', (e) => errors.push(`unhandled rejection: ${e.reason}`));
      });
    },
    evaluate,
    /** @param {number} x @param {number} y */
    async tap(x, y) {
      await liftCancelled();
      await perform([mouse([moveTo({ x, y }), press, lift])]);
    },
    /** @param {string} text */
    type: (text) => perform([typing(text)]),
    /** @param {string} type @param {{id: number, x: number, y: number}[]} points */
    async touch(type, points) {
      await liftCancelled();
      if (type === 'touchCancel') {
        // The real pointer is taken away too: its pointer id is the one the page saw go down.
        await evaluate(() => {
          const canvas = /** @type {HTMLElement} */ (document.getElementById('surface'));
          canvas.dispatchEvent(new PointerEvent('pointercancel', { pointerId: 1, pointerType: 'mouse', bubbles: true }));
        });
        await scripted([...down.keys()].filter((id) => id !== real).map((id) => ['pointercancel', id, 0, 0]));
        cancelled = true;
        return { scripted: true };
      }
      /** @type {object[]} */
      const realActions = [];
      /** @type {[string, number, number, number][]} */
      const events = [];
      const step = (/** @type {{id: number, x: number, y: number}} */ p, /** @type {string} */ kind) => {
        if (p.id === real) realActions.push(moveTo(p), ...(kind === 'pointerdown' ? [press] : []));
        else events.push([kind, p.id, p.x, p.y]);
      };
      if (type === 'touchStart') {
        for (const p of points) {
          if (down.has(p.id)) continue;
          if (down.size === 0) real = p.id;
          down.set(p.id, p);
          step(p, 'pointerdown');
        }
      } else if (type === 'touchMove') {
        for (const p of points) {
          if (!down.has(p.id)) continue;
          down.set(p.id, p);
          step(p, 'pointermove');
        }
      } else {
        const lifting = points.length ? points.map((p) => p.id).filter((id) => down.has(id)) : [...down.keys()];
        for (const id of lifting) {
          const p = down.get(id);
          down.delete(id);
          if (id === real) {
            realActions.push(lift);
            real = null;
          } else {
            events.push(['pointerup', id, p.x, p.y]);
          }
        }
      }
      if (realActions.length) await perform([mouse(realActions)]);
      if (events.length) await scripted(events);
      return events.length ? { scripted: true } : {};
    },
    errors: () => evaluate(() => /** @type {any} */ (window).qvoErrors ?? []),
    /** @param {string} path */
    async screenshot(path) {
      await writeFile(path, Buffer.from(await call('GET', `${session}/screenshot`), 'base64'));
    },
    async close() {
      try {
        await call('DELETE', session);
      } catch {
        // the browser went first
      }
      await stop(driver);
      await stop(xvfb);
    },
  };
}
