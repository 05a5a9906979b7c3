// Gecko: Debian's firefox-esr, headless, through the WebDriver BiDi it speaks itself
// (--remote-debugging-port; no separate driver). Fingers are real touch pointers
// (input.performActions, pointerType "touch"): the fingers a command changes change in the same
// tick, as when they land in one frame. Console and script errors come from log.entryAdded.
// A cancelled touch has no action: the page is sent pointercancel by script, and the fingers are
// lifted for real before the next touch or tap.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import WebSocket from 'ws';

import { down as press, moveTo, pointer, typing, up as lift } from './actions.js';

const binary = process.env.QVO_FIREFOX ?? '/usr/bin/firefox-esr';

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'qvo-gecko-'));
  // Touch events as on a phone; no first-run pages, updates or reports.
  writeFileSync(join(profile, 'user.js'), [
    ['dom.w3c_touch_events.enabled', 1], ['browser.shell.checkDefaultBrowser', false],
    ['datareporting.policy.dataSubmissionEnabled', false], ['app.update.disabledForTesting', true],
    ['browser.startup.homepage_override.mstone', '"ignore"'], ['toolkit.telemetry.enabled', false],
    ['network.captive-portal-service.enabled', false], ['network.connectivity-service.enabled', false],
  ].map(([k, v]) => `user_pref("${k}", ${v});\n`).join(''));
  const firefox = spawn(binary, ['--headless', '--no-remote', '--profile', profile,
    '--remote-debugging-port=0', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    firefox.stderr.on('data', (chunk) => {
      seen += chunk;
      const m = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(seen);
      if (m) resolve(m[1]);
    });
    firefox.on('exit', (code) => reject(new Error(`firefox exited with ${code}: ${seen}`)));
  });

  const socket = new WebSocket(`${url}/session`);
  await new Promise((resolve, reject) => { socket.once('open', resolve); socket.once('error', reject); });
  let nextId = 1;
  /** @type {Map<number, {resolve: (v: any) => void, reject: (e: Error) => void}>} */
  const pending = new Map();
  /** @type {string[]} */
  let errors = [];
  socket.on('message', (data) => {
    const m = JSON.parse(String(data));
    if (m.id !== undefined && pending.has(m.id)) {
      const p = /** @type {any} */ (pending.get(m.id));
      pending.delete(m.id);
      if (m.type === 'error') p.reject(new Error(`${m.error}: ${m.message}`));
      else p.resolve(m.result);
    } else if (m.method === 'log.entryAdded') {
      process.stderr.write(`page console: ${m.params.text}\n`);
      if (m.params.level === 'error') errors.push(m.params.text);
    }
  });
  /** @param {string} method @param {object} params @returns {Promise<any>} */
  const send = (method, params) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    socket.send(JSON.stringify({ id, method, params }));
  });

  await send('session.new', { capabilities: {} });
  await send('session.subscribe', { events: ['log.entryAdded'] });
  const context = (await send('browsingContext.getTree', {})).contexts[0].context;
  // The touch pointers down in the page, for the cancel made by script.
  await send('script.addPreloadScript', {
    functionDeclaration: `() => {
      const ids = new Set();
      window.qvoTouches = ids;
      addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') ids.add(e.pointerId); }, true);
      for (const type of ['pointerup', 'pointercancel'])
        addEventListener(type, (e) => ids.delete(e.pointerId), true);
    }`,
  });

  /** The fingers down now, by id; `cancelled` once the page was told they went away. */
  const down = new Map();
  let cancelled = false;
  /** @param {object[]} actions */
  const perform = (actions) => send('input.performActions', { context, actions });
  const finger = (/** @type {number} */ id, /** @type {object[]} */ actions) => pointer(`finger${id}`, 'touch', actions);
  const liftCancelled = async () => {
    if (!cancelled) return;
    cancelled = false;
    down.clear();
    await send('input.releaseActions', { context });
  };

  /** @param {string} source @param {any} arg */
  const evaluate = async (source, arg) => {
    const r = await send('script.callFunction', {
      functionDeclaration: `async (arg) => JSON.stringify((await (${source})(JSON.parse(arg))) ?? null)`,
      arguments: [{ type: 'string', value: JSON.stringify(arg ?? null) }],
      target: { context }, awaitPromise: true, resultOwnership: 'none',
    });
    if (r.type === 'exception') throw new Error(r.exceptionDetails.text);
    return JSON.parse(r.result.value);
  };

  return {
    hasTouch: true,
    /** @param {string} url @param {number} width @param {number} height */
    async open(url, width, height) {
      await liftCancelled();
      if (down.size) await send('input.releaseActions', { context });
      down.clear();
      await send('browsingContext.setViewport', { context, viewport: { width, height }, devicePixelRatio: 2.625 });
      await send('browsingContext.navigate', { context, url: 'about:blank', wait: 'complete' });
      errors = [];
      await send('browsingContext.navigate', { context, url, wait: 'complete' });
    },
    evaluate,
    // A script's own reload leaves Gecko's next script call waiting on the old document.
    async reload() {
      await send('browsingContext.reload', { context, wait: 'complete' });
    },
    /** @param {number} x @param {number} y */
    async tap(x, y) {
      await liftCancelled();
      await perform([pointer('tap', 'touch', [moveTo({ x, y }), press, lift])]);
    },
    /** @param {string} text */
    type: (text) => perform([typing(text)]),
    /** @param {string} type @param {{id: number, x: number, y: number}[]} points */
    async touch(type, points) {
      await liftCancelled();
      if (type === 'touchCancel') {
        await evaluate(() => {
          const canvas = /** @type {HTMLElement} */ (document.getElementById('surface'));
          for (const pointerId of /** @type {any} */ (window).qvoTouches)
            canvas.dispatchEvent(new PointerEvent('pointercancel', { pointerId, pointerType: 'touch', bubbles: true }));
        });
        cancelled = true;
        return { scripted: true };
      }
      /** @type {object[]} */
      const actions = [];
      if (type === 'touchStart') {
        for (const p of points) {
          if (down.has(p.id)) continue;
          down.set(p.id, p);
          actions.push(finger(p.id, [moveTo(p), press]));
        }
      } else if (type === 'touchMove') {
        for (const p of points) {
          if (!down.has(p.id)) continue;
          down.set(p.id, p);
          actions.push(finger(p.id, [moveTo(p)]));
        }
      } else {
        const lifting = points.length ? points.map((p) => p.id).filter((id) => down.has(id)) : [...down.keys()];
        for (const id of lifting) {
          down.delete(id);
          actions.push(finger(id, [lift]));
        }
      }
      if (actions.length) await perform(actions);
      return {};
    },
    errors: () => errors,
    /** @param {string} path */
    async screenshot(path) {
      const { data } = await send('browsingContext.captureScreenshot', { context });
      await writeFile(path, Buffer.from(data, 'base64'));
    },
    async close() {
      try {
        await Promise.race([send('browser.close', {}), new Promise((resolve) => setTimeout(resolve, 3000))]);
      } catch {
        // the browser went first
      }
      socket.terminate();
      firefox.kill();
      await new Promise((resolve) => (firefox.exitCode === null ? firefox.once('exit', resolve) : resolve(null)));
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
