// Drives a browser for the page's browser tests and benchmarks: one JSON command per line on
// standard input, one JSON answer per line on standard output, the same commands whichever engine
// plays the page. Arguments: [PAGE_HOST] [--engine blink|gecko|webkit] (blink by default). With
// PAGE_HOST, Chromium maps that name to loopback, so a page reached through it is an insecure
// context like a phone on a LAN (the benchmark's way); the tests open the host's own LAN link.
//
// Commands: {"cmd":"open","url","width","height"} → {"cards":[names],"secure"} (with "prompt":
// true, the page is expected to ask for the PIN instead → {"message"}); {"cmd":"connect","pin"}
// types the PIN and connects → {"cards"} once the layouts show, or {"message"} when the host
// refuses; {"cmd":"play","name"} → {"size":[w,h],"rects":{elementId:[x,y,w,h]}};
// {"cmd":"touch","type":"touchStart|touchMove|touchEnd|touchCancel","points":[{"id","x","y"}]}
// (touchStart names every finger that is down, the new ones included; touchMove the fingers that
// move; touchEnd the fingers that lift, or none for all; touchCancel takes every finger away)
// → {"scripted": true} when the engine could not give some finger as real input and the page got
// script-made pointer events for it instead; {"cmd":"tap","selector"[,"text"]} taps the centre of
// the first shown element that matches (and holds that text); {"cmd":"hide"}
// (the page goes to the background); {"cmd":"show"}; {"cmd":"leave"} (tapping the arrow as often
// as leaving takes); {"cmd":"errors"} →
// {"errors":[text]}, the page's console errors since it opened and every page module that fails
// to import; {"cmd":"screenshot","path"}; {"cmd":"text","selector"} → {"text"};
// {"cmd":"value","selector"} → {"value"} (a field's); {"cmd":"rect","selector"} → {"rect":[x,y,w,h]};
// {"cmd":"screen"} → {"screen","address"} (the screen shown, the page's address);
// {"cmd":"reload"} (until the page has settled again); {"cmd":"recordVibrations"} (from now on
// navigator.vibrate records what the page asks of it, from an empty record); {"cmd":"vibrations"}
// → {"calls":[pattern]}, what it recorded; {"cmd":"quit"}.
// Blink only, for the latency benchmark: "clock", "marks", "traceStart", "traceStop" (blink.js).
//
// An engine (blink.js, gecko.js, webkit.js) gives the commands its primitives: open(url, width,
// height), evaluate(functionSource, argument) → a JSON value, tap(x, y), type(text), touch(type,
// points) → {scripted}, errors(), screenshot(path), close(), and `hasTouch` (real multi-touch);
// and, where a reload by the page's own script does not serve, reload().

import { readdirSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const args = process.argv.slice(2);
const engineAt = args.indexOf('--engine');
const engineName = engineAt >= 0 ? args[engineAt + 1] : 'blink';
const pageHost = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--engine');
if (!['blink', 'gecko', 'webkit'].includes(engineName)) throw new Error(`unknown engine ${engineName}`);
const engine = await (await import(`./${engineName}.js`)).launch({ pageHost });

/** The page's modules, as paths under /play/: each must import in the engine. */
const playDir = join(dirname(fileURLToPath(import.meta.url)), '..', 'play');
const modules = readdirSync(playDir, { recursive: true, encoding: 'utf8' })
  .filter((f) => f.endsWith('.js'))
  .map((f) => `/play/${relative(playDir, join(playDir, f)).split('\\').join('/')}`);

/** @param {(arg: any) => any} fn @param {any} [arg] */
const evaluate = (fn, arg) => engine.evaluate(fn.toString(), arg ?? null);

/**
 * Polls `fn` in the page until it returns something truthy; a page that is being replaced (a
 * reload) is asked again.
 * @param {(arg: any) => any} fn
 */
async function waitFor(fn, arg = null, timeout = 15000, what = fn.toString()) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await evaluate(fn, arg).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** The centre of the first shown element matching `selector` (with `text` in it, if given). */
async function centreOf(selector, text = '') {
  const at = await waitFor(([s, t]) => {
    for (const el of document.querySelectorAll(s)) {
      const r = el.getBoundingClientRect();
      if (r.width > 0 && r.height > 0 && (!t || (el.textContent ?? '').includes(t)))
        return [r.left + r.width / 2, r.top + r.height / 2];
    }
    return null;
  }, [selector, text], 15000, `${selector} ${text}`);
  return { x: at[0], y: at[1] };
}

/** @param {string} selector @param {string} [text] */
async function tap(selector, text) {
  const { x, y } = await centreOf(selector, text);
  await engine.tap(x, y);
}

const shown = (/** @type {string} */ id) => waitFor((i) => {
  const el = document.getElementById(i);
  return el !== null && !el.hidden;
}, id, 15000, `#${id} shown`);

/** Back to the cards from the play screen, however many taps of the arrow that takes. */
async function leavePlay() {
  for (let taps = 0; taps < 3 && (await evaluate(() => !document.getElementById('play')?.hidden)); taps += 1) {
    await tap('#leave');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await shown('gallery');
}

const cardNames = () => evaluate(() => [...document.querySelectorAll('.card .name')].map((e) => e.textContent));

/** @param {any} c */
async function run(c) {
  switch (c.cmd) {
    case 'open': {
      await engine.open(c.url, c.width, c.height);
      if (c.prompt) {
        await waitFor(() => !document.getElementById('connect')?.hidden && document.getElementById('pin') !== null);
        return { message: await evaluate(() => document.getElementById('connect-message')?.textContent) };
      }
      await waitFor(() => !document.getElementById('gallery')?.hidden && document.querySelector('.card') !== null);
      return { cards: await cardNames(), secure: await evaluate(() => window.isSecureContext) };
    }
    case 'play': {
      if (await evaluate(() => !document.getElementById('play')?.hidden)) await leavePlay();
      await tap('.card', c.name);
      await shown('play');
      return evaluate(async (name) => {
        const list = await (await fetch('/play/layouts.json')).json();
        const layout = list.layouts.find((/** @type {any} */ l) => l.name === name);
        const box = /** @type {HTMLElement} */ (document.getElementById('surface')).getBoundingClientRect();
        /** @type {Record<string, number[]>} */
        const rects = {};
        for (const e of layout.elements)
          rects[e.id] = [box.left + e.x * box.width, box.top + e.y * box.height, e.w * box.width, e.h * box.height];
        return { size: [box.width, box.height], rects };
      }, c.name);
    }
    case 'touch':
      return engine.touch(c.type, c.points);
    case 'tap':
      await tap(c.selector, c.text);
      return {};
    case 'hide':
      // A headless browser keeps every page visible, so the page is told what a phone's browser
      // tells it when the user switches apps: the document turns hidden and visibilitychange fires.
      await evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      return {};
    case 'show':
      await evaluate(() => {
        delete (/** @type {any} */ (document)).visibilityState;
        delete (/** @type {any} */ (document)).hidden;
        document.dispatchEvent(new Event('visibilitychange'));
      });
      return {};
    case 'leave':
      await leavePlay();
      return {};
    case 'connect': {
      await tap('#pin');
      await evaluate(() => { /** @type {HTMLInputElement} */ (document.getElementById('pin')).value = ''; });
      await engine.type(c.pin);
      await tap('#connect-button');
      // Either the layouts show, or the connect screen words the host's answer.
      await waitFor(() => {
        const text = document.getElementById('connect-message')?.textContent ?? '';
        return (!document.getElementById('gallery')?.hidden && document.querySelector('.card') !== null) ||
          (text !== '' && text !== 'Connecting…');
      });
      if (await evaluate(() => !document.getElementById('gallery')?.hidden)) return { cards: await cardNames() };
      return { message: await evaluate(() => document.getElementById('connect-message')?.textContent) };
    }
    case 'errors': {
      // A module that failed to load or run rejects its import again with the same error.
      const failed = await evaluate(async (paths) => {
        const results = await Promise.allSettled(paths.map((/** @type {string} */ p) => import(p)));
        return results.flatMap((r, i) => (r.status === 'rejected' ? [`${paths[i]}: ${r.reason}`] : []));
      }, modules);
      return { errors: [...(await engine.errors()), ...failed] };
    }
    case 'text':
      return { text: await evaluate((s) => document.querySelector(s)?.textContent ?? null, c.selector) };
    case 'value':
      return { value: await evaluate((s) => /** @type {HTMLInputElement} */ (document.querySelector(s))?.value ?? null, c.selector) };
    case 'rect': {
      const rect = await evaluate((s) => {
        const r = document.querySelector(s)?.getBoundingClientRect();
        return r && r.width > 0 ? [r.left, r.top, r.width, r.height] : null;
      }, c.selector);
      if (!rect) throw new Error(`${c.selector} is not shown`);
      return { rect };
    }
    case 'recordVibrations':
      // The phone's motor, recorded: every pattern the page asks of navigator.vibrate.
      await evaluate(() => {
        const page = /** @type {any} */ (window);
        page.qvoVibrations = [];
        /** @type {any} */ (navigator).vibrate = (/** @type {number|number[]} */ pattern) => {
          page.qvoVibrations.push(pattern);
          return true;
        };
      });
      return {};
    case 'vibrations':
      return { calls: await evaluate(() => /** @type {any} */ (window).qvoVibrations) };
    case 'screen':
      return evaluate(() => ({
        screen: ['connect', 'gallery', 'play'].find((id) => !document.getElementById(id)?.hidden) ?? '',
        address: location.href,
      }));
    case 'reload':
      if (engine.reload) {
        await engine.reload();
      } else {
        await evaluate(() => {
          document.body.dataset.reloading = '1';
          setTimeout(() => location.reload(), 0);
          return true;
        });
      }
      // Settled: a new document showing a game, the cards, or the connect screen with its word.
      await waitFor(() => {
        if (document.body.dataset.reloading) return false;
        const shownId = (/** @type {string} */ id) => !document.getElementById(id)?.hidden;
        const message = document.getElementById('connect-message')?.textContent ?? '';
        return shownId('play') || (shownId('gallery') && document.querySelector('.card') !== null) ||
          (shownId('connect') && message !== '' && message !== 'Connecting…');
      });
      return {};
    case 'screenshot':
      await new Promise((resolve) => setTimeout(resolve, 100));
      await engine.screenshot(c.path);
      return {};
    case 'quit':
      await engine.close();
      process.exit(0);
      break;
    default:
      if (engine.extra?.[c.cmd]) return engine.extra[c.cmd](c);
      throw new Error(`unknown command ${c.cmd}`);
  }
  return {};
}

process.stdout.write(`${JSON.stringify({ ready: true, hasTouch: engine.hasTouch })}\n`);
const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  if (!line.trim()) continue;
  let answer;
  try {
    answer = { ok: true, ...(await run(JSON.parse(line))) };
  } catch (e) {
    answer = { ok: false, error: String(e instanceof Error ? e.message : e) };
  }
  process.stdout.write(`${JSON.stringify(answer)}\n`);
}
await engine.close();
