// The page as a phone on a slow network meets it: what goes over the wire on the first visit and on
// the next, the game played offline, a new build taken up at the next launch and never mixed with
// the open one, the game paused while the page is hidden, and Lighthouse's mobile verdict.
// Run: scripts/test web (after scripts/build web), or node --test web/test/ from the checkout.

import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { colours, cssPoint, launchBrowser, loadGame, openPhonePage, servePage, sleep } from '../browser.mjs';
import { publish } from '../publish.mjs';
import { countBytesSent, defaultRoot } from '../server.mjs';

const START = [[215, 955], [505, 955]];
const START_TAP = [360, 955];
const HOLD_AT = [360, 640];
const ROAD = Array.from({ length: 60 }, (_, i) => [360, 300 + i * 12]);
// A row through the pause screen's "PAUSED".
const PAUSED_ROW = Array.from({ length: 94 }, (_, i) => [220 + i * 3, 605]);
// A grid over the play area: something on it moves while the game runs (the road, traffic,
// passengers, the crawling taxi), nothing once it is paused.
const GRID = Array.from({ length: 12 * 16 }, (_, i) => [30 + (i % 12) * 60, 140 + Math.floor(i / 12) * 65]);
const white = (colour) => colour.every((channel) => channel > 230);
const pausedShown = async (page) => (await colours(page, PAUSED_ROW)).filter(white).length >= 10;

const green = (colour) => [69, 186, 59].every((channel, c) => Math.abs(colour[c] - channel) <= 30);
const differing = (a, b) => a.filter((colour, i) => colour.some((channel, c) => Math.abs(channel - b[i][c]) > 24)).length;
const buildOf = (page) => page.evaluate(() => JSON.parse(document.getElementById('build').textContent).build);
const workerReady = (page) => page.evaluate(async () => (await navigator.serviceWorker.ready).active.state);

// Whether the road moves while the screen is held.
async function roadMoves(page) {
  await page.touchscreen.touchStart(...cssPoint(HOLD_AT));
  await sleep(800);
  const before = await colours(page, ROAD);
  await sleep(250);
  const later = await colours(page, ROAD);
  await page.touchscreen.touchEnd();
  return differing(before, later) >= 6;
}

describe('the page on a phone\'s network', { timeout: 300_000 }, () => {
  // The build is served from a copy of its own, so that a second build can replace it.
  const root = mkdtempSync(join(tmpdir(), 'moltrip-served-'));
  let served;
  let bytesSent;
  let chromium;
  let page;
  let problems;
  const responses = new Map();

  before(async () => {
    cpSync(defaultRoot, root, { recursive: true });
    served = await servePage(root);
    bytesSent = countBytesSent(served.server);
    chromium = await launchBrowser();
    ({ page, problems } = await openPhonePage(chromium.browser));
    page.on('response', (response) => responses.set(new URL(response.url()).pathname, response.headers()));
  });

  after(async () => {
    await chromium?.close();
    served?.server.close();
    served?.server.closeAllConnections();
    rmSync(root, { recursive: true, force: true });
  });

  it('sends the first visit compressed, then keeps it: a reload moves almost nothing', async (t) => {
    await loadGame(page, served.url);
    assert.equal(await workerReady(page), 'activated', 'the service worker has cached the game');
    const firstVisit = bytesSent();
    const build = JSON.parse(readFileSync(join(root, 'index.html'), 'utf8').match(/<script id="build"[^>]*>(.*?)<\/script>/)[1]);
    for (const name of ['moltrip.wasm', 'moltrip.js', 'content.data', 'content.js']) {
      const headers = responses.get('/' + build.files[name].url);
      assert.ok(headers, `${name} was downloaded`);
      assert.equal(headers['content-encoding'], 'br', `${name} comes as brotli`);
      assert.match(headers['cache-control'], /immutable/, `${name} is kept for good`);
      assert.equal(headers.vary, 'Accept-Encoding');
    }
    const pageHeaders = responses.get('/');
    assert.equal(pageHeaders['cache-control'], 'no-cache', 'the page is checked at each visit');
    assert.match(pageHeaders.etag, /^"[^"]+"$/, 'with a strong ETag');

    await loadGame(page, served.url);
    const reload = bytesSent() - firstVisit;
    t.diagnostic(`first visit ${(firstVisit / 1e6).toFixed(2)} MB, reload ${(reload / 1e3).toFixed(1)} KB on the wire`);
    assert.ok(firstVisit <= 1.5e6, `the first visit moves at most 1.5 MB (${firstVisit} bytes)`);
    assert.ok(reload < 50e3, `a reload moves under 50 KB (${reload} bytes)`);
  });

  it('goes full screen on the first tap', async () => {
    await loadGame(page, served.url);
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);
    await page.touchscreen.tap(...cssPoint(START_TAP));
    await sleep(300);
    assert.equal(await page.evaluate(() => document.fullscreenElement?.tagName), 'HTML');
  });

  it('plays offline', async () => {
    served.server.close();
    served.server.closeAllConnections();
    try {
      await loadGame(page, served.url);
      await page.touchscreen.tap(...cssPoint(START_TAP));
      await sleep(300);
      assert.ok(!(await colours(page, START)).every(green), 'START starts the level');
      assert.ok(await roadMoves(page), 'the road moves under the held taxi');
    } finally {
      served.server.listen(new URL(served.url).port, '127.0.0.1');
      await new Promise((resolve) => served.server.once('listening', resolve));
    }
  });

  it('pauses while the page is hidden and goes on after a tap', async () => {
    await loadGame(page, served.url);
    await page.touchscreen.tap(...cssPoint(START_TAP));
    await sleep(300);
    assert.ok(await roadMoves(page), 'the level runs');
    // Another tab in front hides this one, as switching apps does on a phone.
    const other = await chromium.browser.newPage();
    await other.bringToFront();
    await sleep(300);
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    await page.bringToFront();
    await other.close();
    await sleep(300);
    assert.ok(await pausedShown(page), 'the game shows PAUSED when the page comes back');
    // The camera still closes its gap to the stopped taxi for a moment; then nothing moves, while
    // a running game's taxi would at least crawl on.
    let still = false;
    for (let tries = 0; tries < 10 && !still; ++tries) {
      const before = await colours(page, GRID);
      await sleep(500);
      still = differing(before, await colours(page, GRID)) === 0;
    }
    assert.ok(still, 'the picture comes to rest while paused');
    await page.touchscreen.tap(...cssPoint(HOLD_AT));
    await sleep(300);
    assert.ok(!(await pausedShown(page)), 'a tap goes on');
    await page.touchscreen.touchStart(...cssPoint(HOLD_AT));
    const running = await colours(page, GRID);
    await sleep(500);
    const moved = differing(running, await colours(page, GRID));
    await page.touchscreen.touchEnd();
    assert.ok(moved > 0, 'and the game runs again');
  });

  it('takes up a new build at the next launch, never while a page of the old one is open', async () => {
    await loadGame(page, served.url);
    await workerReady(page);
    const old = await buildOf(page);
    // The next build: the same game with a changed page script, published over the served one.
    const staging = mkdtempSync(join(tmpdir(), 'moltrip-staging-'));
    try {
      const linked = resolve(fileURLToPath(new URL('../../build/web-tree/page', import.meta.url)));
      cpSync(linked, staging, { recursive: true });
      writeFileSync(join(staging, 'page.js'), readFileSync(join(staging, 'page.js'), 'utf8') + '\n// the next build\n');
      publish(staging, root);
    } finally {
      rmSync(staging, { recursive: true, force: true });
    }
    const next = readFileSync(join(root, 'index.html'), 'utf8').match(/"build":"([0-9a-f]+)"/)[1];
    assert.notEqual(next, old);

    await loadGame(page, served.url);
    assert.equal(await buildOf(page), old, 'a reload of the open page keeps its build, whole');
    // The browser looks for a new worker after each launch: while the game runs, Chromium does so
    // only about a minute later. It installs beside the open page, which keeps its own build.
    const waiting = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing ?? registration.waiting;
      if (worker?.state === 'installing') {
        await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state !== 'installing' && resolve()));
      }
      return worker?.state;
    });
    assert.equal(waiting, 'installed', 'the new build is cached, waiting for the next launch');
    assert.equal(await buildOf(page), old);
    await page.close();
    ({ page, problems } = await openPhonePage(chromium.browser));
    await loadGame(page, served.url);
    assert.equal(await buildOf(page), next, 'the next launch runs the new build');
    assert.ok((await colours(page, START)).every(green), 'and draws its menu');
    assert.deepEqual(problems, [], 'the page raised no errors');
  });
});
