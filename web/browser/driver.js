// Drives the system Chromium for the page's browser tests and benchmarks: one JSON command per
// line on standard input, one JSON answer per line on standard output. The page is reached
// through a host name mapped to loopback (the first argument, a name the host takes as its own,
// such as "<hostname>.local"), so it is an insecure context like a phone on a LAN.
//
// Commands: {"cmd":"open","url","width","height"} → {"cards":[names]} (with "prompt": true, the
// page is expected to ask for the PIN instead → {"message"}); {"cmd":"connect","pin"} types the
// PIN and connects → {"cards"} once the layouts show, or {"message"} when the host refuses;
// {"cmd":"play","name"} → {"size":[w,h],"rects":{elementId:[x,y,w,h]}};
// {"cmd":"touch","type":"touchStart|touchMove|touchEnd|touchCancel","points":[{"id","x","y"}]};
// {"cmd":"hide"} (the page goes to the background); {"cmd":"show"}; {"cmd":"leave"} (two taps on
// the arrow); {"cmd":"rect","selector":S} (an element's box); {"cmd":"screen"} (the screen shown
// and the page's address); {"cmd":"reload"};
// {"cmd":"screenshot","path"}; {"cmd":"text","selector"} → {"text"}; {"cmd":"value","selector"}
// → {"value"} (a field's); {"cmd":"quit"}.
// For the latency benchmark: {"cmd":"clock"} → {"now"}, the page's wall clock in milliseconds;
// {"cmd":"marks"} → {"marks":[[type, stamp, handled]]}, the pointerdown and pointermove events
// the page received since the last call, each with its own time stamp (when Chromium made the
// event) and the time the page began handling it, on the same clock; {"cmd":"traceStart"} and
// {"cmd":"traceStop"} → {"routed":[[type, microseconds]]}, when Chromium's input router sent each
// touch start and move on to the page's renderer between the two, on the system's monotonic clock.

import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';

const pageHost = process.argv[2] ?? 'localhost';

const executablePath = process.env.QVO_CHROMIUM ?? '/usr/bin/chromium';
const browser = await chromium.launch({
  executablePath,
  headless: true,
  args: [
    '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    `--host-resolver-rules=MAP ${pageHost} 127.0.0.1`,
  ],
});

/** @type {import('playwright-core').BrowserContext|null} */
let context = null;
/** @type {import('playwright-core').Page|null} */
let page = null;
/** @type {import('playwright-core').CDPSession|null} */
let cdp = null;

/** Leaves the play screen as a person does: two taps on the arrow. @param {import('playwright-core').Page} p */
async function leave(p) {
  await p.locator('#leave').click();
  await p.locator('#leave').click();
  await p.locator('#gallery:not([hidden])').waitFor();
}

/** @param {any} c */
async function run(c) {
  switch (c.cmd) {
    case 'open': {
      await context?.close();
      context = await browser.newContext({
        viewport: { width: c.width, height: c.height }, deviceScaleFactor: 2.625, isMobile: true,
        hasTouch: true,
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
      });
      page = await context.newPage();
      page.on('pageerror', (e) => process.stderr.write(`page error: ${e.message}\n`));
      page.on('console', (m) => process.stderr.write(`page console: ${m.text()}\n`));
      cdp = await context.newCDPSession(page);
      await page.addInitScript(() => {
        /** @type {any} */ (window).qvoMarks = [];
        for (const type of ['pointerdown', 'pointermove'])
          window.addEventListener(type, (e) => {
            /** @type {any} */ (window).qvoMarks.push(
              [type, performance.timeOrigin + e.timeStamp, performance.timeOrigin + performance.now()]);
          }, { capture: true, passive: true });
      });
      await page.goto(c.url);
      if (c.prompt) {
        await page.locator('#connect:not([hidden]) #pin').waitFor({ timeout: 15000 });
        return { message: await page.locator('#connect-message').textContent() };
      }
      await page.locator('#gallery:not([hidden]) .card').first().waitFor({ timeout: 15000 });
      const secure = await page.evaluate(() => window.isSecureContext);
      return { cards: await page.locator('.card .name').allTextContents(), secure };
    }
    case 'play': {
      if (!page) throw new Error('no page');
      if (await page.locator('#play:not([hidden])').count()) await leave(page);
      await page.locator('.card', { hasText: c.name }).first().click();
      await page.locator('#play:not([hidden])').waitFor();
      return page.evaluate(async (name) => {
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
    case 'touch': {
      if (!cdp) throw new Error('no page');
      await cdp.send('Input.dispatchTouchEvent', {
        type: c.type,
        touchPoints: c.points.map((/** @type {any} */ p) => ({ id: p.id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 })),
      });
      return {};
    }
    case 'hide': {
      // Headless Chromium keeps every page visible (another tab in front or a minimised window
      // change nothing), so the page is told what a phone's browser tells it when the user
      // switches apps: the document turns hidden and visibilitychange fires.
      if (!page) throw new Error('no page');
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      return {};
    }
    case 'show': {
      if (!page) throw new Error('no page');
      await page.evaluate(() => {
        delete (/** @type {any} */ (document)).visibilityState;
        delete (/** @type {any} */ (document)).hidden;
        document.dispatchEvent(new Event('visibilitychange'));
      });
      return {};
    }
    case 'leave': {
      if (!page) throw new Error('no page');
      await leave(page);
      return {};
    }
    case 'connect': {
      if (!page) throw new Error('no page');
      const message = page.locator('#connect-message');
      await page.locator('#pin').fill(c.pin);
      await page.locator('#connect-button').click();
      const cards = page.locator('#gallery:not([hidden]) .card').first();
      // Either the layouts show, or the connect screen words the host's answer.
      await Promise.race([
        cards.waitFor({ timeout: 15000 }),
        page.waitForFunction(() => {
          const text = document.getElementById('connect-message')?.textContent ?? '';
          return text !== '' && text !== 'Connecting…';
        }, undefined, { timeout: 15000 }),
      ]);
      if (await cards.count()) return { cards: await page.locator('.card .name').allTextContents() };
      return { message: await message.textContent() };
    }
    case 'clock': {
      if (!page) throw new Error('no page');
      return { now: await page.evaluate(() => performance.timeOrigin + performance.now()) };
    }
    case 'marks': {
      if (!page) throw new Error('no page');
      return { marks: await page.evaluate(() => /** @type {any} */ (window).qvoMarks.splice(0)) };
    }
    case 'traceStart': {
      if (!page) throw new Error('no page');
      await browser.startTracing(page, { categories: ['input'] });
      return {};
    }
    case 'traceStop': {
      const trace = JSON.parse((await browser.stopTracing()).toString());
      /** @type {any[]} */
      const events = Array.isArray(trace) ? trace : trace.traceEvents;
      const routed = events
        .filter((e) => e.name === 'InputRouterImpl::FilterAndSendWebInputEvent' &&
          (e.args?.type === 'TouchStart' || e.args?.type === 'TouchMove'))
        .map((e) => [e.args.type, e.ts]);
      return { routed };
    }
    case 'rect': {
      if (!page) throw new Error('no page');
      const box = await page.locator(c.selector).first().boundingBox();
      if (!box) throw new Error(`${c.selector} is not shown`);
      return { rect: [box.x, box.y, box.width, box.height] };
    }
    case 'screen': {
      if (!page) throw new Error('no page');
      return page.evaluate(() => ({
        screen: ['connect', 'gallery', 'play'].find((id) => !document.getElementById(id)?.hidden) ?? '',
        address: location.href,
      }));
    }
    case 'reload': {
      if (!page) throw new Error('no page');
      await page.reload();
      // Settled: the connect screen with a message or an empty PIN, the cards, or a game.
      await page.waitForFunction(() => {
        const shown = (/** @type {string} */ id) => !document.getElementById(id)?.hidden;
        const message = document.getElementById('connect-message')?.textContent ?? '';
        return shown('play') || (shown('gallery') && document.querySelector('.card')) ||
          (shown('connect') && message !== 'Connecting…' && message !== '');
      }, undefined, { timeout: 15000 });
      return {};
    }
    case 'value': {
      if (!page) throw new Error('no page');
      return { value: await page.locator(c.selector).first().inputValue() };
    }
    case 'text': {
      if (!page) throw new Error('no page');
      return { text: await page.locator(c.selector).first().textContent() };
    }
    case 'screenshot': {
      if (!page) throw new Error('no page');
      await page.waitForTimeout(100);
      await page.screenshot({ path: c.path });
      return {};
    }
    case 'quit':
      await browser.close();
      process.exit(0);
      break;
    default:
      throw new Error(`unknown command ${c.cmd}`);
  }
  return {};
}

process.stdout.write(`${JSON.stringify({ ready: true })}\n`);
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
await browser.close();
