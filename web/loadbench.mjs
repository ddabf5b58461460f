// The page's loading figures on a phone's network: Chromium emulating a phone (412 x 915 CSS pixels
// at 2.6, touch) on 1.6 Mbit/s down with 150 ms round trips, optionally with its CPU slowed. For
// a first visit (a fresh browser) and a reload with everything cached: the bytes that went over the
// wire (counted by the server, headers included) and the first frame after navigation. Medians of
// several runs.
// Run after scripts/build web: node web/loadbench.mjs [--runs N] [--cpu 4] [--root DIR] [--server FILE]
// (--root and --server measure another build with its own server, e.g. an older checkout's.)

import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launchBrowser, median, sleep } from './browser.mjs';
import { countBytesSent, defaultRoot } from './server.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const runs = Number(option('--runs', 5));
const cpu = Number(option('--cpu', 1));
const root = resolve(option('--root', defaultRoot));
const serverModule = option('--server', null);

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36';
// 1.6 Mbit/s down, 750 kbit/s up, 150 ms added to each round trip.
const NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

async function serve() {
  const { createPageServer } = serverModule ? await import(pathToFileURL(resolve(serverModule))) : await import('./server.mjs');
  const server = createPageServer(root);
  const sent = countBytesSent(server);
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { server, sent, url: `http://127.0.0.1:${server.address().port}/` };
}

async function phonePage(browser) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONE, userAgent: AGENT });
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', NETWORK);
  if (cpu > 1) await session.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return page;
}

// Navigates and waits for the game's first frame; its time after the navigation began, in ms.
async function firstFrame(page, url) {
  await page.goto(url, { waitUntil: 'domcontentloaded', timeout: 180_000 });
  await page.waitForFunction(() => window.moltripFirstFrame !== undefined, { timeout: 180_000, polling: 100 });
  return page.evaluate(() => window.moltripFirstFrame);
}

const workerSettled = (page) =>
  page.evaluate(() => ('serviceWorker' in navigator && navigator.serviceWorker.getRegistration()
    .then((r) => r && navigator.serviceWorker.ready.then(() => true))) || false);

async function main() {
  const served = await serve();
  const cold = { frame: [], bytes: [] };
  const warm = { frame: [], bytes: [] };
  const marks = [];
  try {
    for (let run = 0; run < runs; ++run) {
      const chromium = await launchBrowser();
      try {
        const page = await phonePage(chromium.browser);
        let before = served.sent();
        cold.frame.push(await firstFrame(page, served.url));
        // What the first visit still fetches after its first frame (the service worker's copy).
        await workerSettled(page);
        await sleep(1500);
        cold.bytes.push(served.sent() - before);
        // The browser keeps compiled code beside cached files from the second launch on: the third
        // load is the one a player meets every day.
        for (let again = 0; again < 3; ++again) {
          before = served.sent();
          const frame = await firstFrame(page, served.url);
          marks.push(await page.evaluate(() => [`page ${Math.round(performance.getEntriesByType('navigation')[0].responseEnd)}`, ...performance.getEntriesByType('mark').map((m) => `${m.name} ${Math.round(m.startTime)}`), `frame ${Math.round(window.moltripFirstFrame)}`].join(', ')));
          await sleep(1500);
          if (again === 2) {
            warm.frame.push(frame);
            warm.bytes.push(served.sent() - before);
          }
        }
      } finally {
        await chromium.close();
      }
    }
  } finally {
    served.server.close();
    served.server.closeAllConnections?.();
  }
  const ms = (values) => `median ${Math.round(median(values))} ms (${values.map(Math.round).join(', ')})`;
  const kb = (values) => `median ${(median(values) / 1e3).toFixed(1)} KB`;
  console.log(`${root}, phone 412x915 at 2.6, 1.6 Mbit/s, 150 ms, CPU ${cpu}x, ${runs} runs`);
  console.log(`first visit: ${kb(cold.bytes)} on the wire; first frame ${ms(cold.frame)}`);
  console.log(`reload, cached: ${kb(warm.bytes)} on the wire; first frame ${ms(warm.frame)}`);
  if (process.argv.includes('--marks')) for (const line of marks) console.log(`  ${line}`);
}

await main();
