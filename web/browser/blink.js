// Blink: Debian's Chromium through playwright-core over the DevTools protocol, as a phone (mobile
// viewport, touch). Fingers are real touches (Input.dispatchTouchEvent, given each command's
// fingers as they are); console messages and page errors are the browser's own.
//
// Extra commands for the latency benchmark: {"cmd":"clock"} → {"now"}, the page's wall clock in
// milliseconds; {"cmd":"marks"} → {"marks":[[type, stamp, handled]]}, the pointerdown and
// pointermove events the page received since the last call, each with its own time stamp (when
// Chromium made the event) and the time the page began handling it, on the same clock;
// {"cmd":"traceStart"} and {"cmd":"traceStop"} → {"routed":[[type, microseconds]]}, when
// Chromium's input router sent each touch start and move on to the page's renderer between the
// two, on the system's monotonic clock.

import { chromium } from 'playwright-core';

/** @param {{pageHost?: string}} options */
export async function launch({ pageHost }) {
  const browser = await chromium.launch({
    executablePath: process.env.QVO_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
      ...(pageHost ? [`--host-resolver-rules=MAP ${pageHost} 127.0.0.1`] : []),
    ],
  });

  /** @type {import('playwright-core').BrowserContext|null} */
  let context = null;
  /** @type {import('playwright-core').Page|null} */
  let page = null;
  /** @type {import('playwright-core').CDPSession|null} */
  let cdp = null;
  /** @type {string[]} */
  let errors = [];
  const need = () => {
    if (!page || !cdp) throw new Error('no page');
    return { page, cdp };
  };
  /** @param {string} type @param {{id: number, x: number, y: number}[]} points */
  const dispatch = (type, points) => need().cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map((p) => ({ id: p.id, x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1 })),
  });

  return {
    hasTouch: true,
    /** @param {string} url @param {number} width @param {number} height */
    async open(url, width, height) {
      await context?.close();
      errors = [];
      context = await browser.newContext({
        viewport: { width, height }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
        userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
      });
      page = await context.newPage();
      page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
      page.on('console', (m) => {
        process.stderr.write(`page console: ${m.text()}\n`);
        if (m.type() === 'error') errors.push(m.text());
      });
      cdp = await context.newCDPSession(page);
      await page.addInitScript(() => {
        /** @type {any} */ (window).qvoMarks = [];
        for (const type of ['pointerdown', 'pointermove'])
          window.addEventListener(type, (e) => {
            /** @type {any} */ (window).qvoMarks.push(
              [type, performance.timeOrigin + e.timeStamp, performance.timeOrigin + performance.now()]);
          }, { capture: true, passive: true });
      });
      await page.goto(url);
    },
    /** @param {string} source @param {any} arg */
    evaluate: (source, arg) => need().page.evaluate(`(${source})(${JSON.stringify(arg)})`),
    /** @param {number} x @param {number} y */
    async tap(x, y) {
      await dispatch('touchStart', [{ id: 0, x, y }]);
      await dispatch('touchEnd', []);
    },
    /** @param {string} text */
    type: (text) => need().page.keyboard.type(text),
    /** Chromium's own reading of the commands' touch lists. @param {string} type @param {{id: number, x: number, y: number}[]} points */
    async touch(type, points) {
      await dispatch(type, points);
      return {};
    },
    errors: () => errors,
    /** @param {string} path */
    screenshot: (path) => need().page.screenshot({ path }),
    close: () => browser.close(),
    extra: {
      clock: async () => ({ now: await need().page.evaluate(() => performance.timeOrigin + performance.now()) }),
      marks: async () => ({ marks: await need().page.evaluate(() => /** @type {any} */ (window).qvoMarks.splice(0)) }),
      traceStart: async () => {
        await browser.startTracing(need().page, { categories: ['input'] });
        return {};
      },
      traceStop: async () => {
        const trace = JSON.parse((await browser.stopTracing()).toString());
        /** @type {any[]} */
        const events = Array.isArray(trace) ? trace : trace.traceEvents;
        const routed = events
          .filter((e) => e.name === 'InputRouterImpl::FilterAndSendWebInputEvent' &&
            (e.args?.type === 'TouchStart' || e.args?.type === 'TouchMove'))
          .map((e) => [e.args.type, e.ts]);
        return { routed };
      },
    },
  };
}
