// The picture fills the screen of any phone, and a tablet's, with the interface at the screen's
// edges; a phone held sideways shows the game upright in the middle on the level's ground.
// Run: scripts/test web (after scripts/build web), or node --test web/test/ from the checkout.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { launchBrowser, loadGame, openPhonePage, phoneViewport, readCanvas, servePage, sleep } from '../browser.mjs';

const GRASS = [124, 203, 98];  // the level kit's camera background (#7CCB62)
// ...as the menu shows it, under its backdrop (#1B1F3B at 0x55), which covers the bands too.
const MENU_GRASS = GRASS.map((channel, c) => Math.round(channel + ([27, 31, 59][c] - channel) * (0x55 / 255)));

// Points along the four edges of the screen, one in from the edge.
const EDGES = Array.from({ length: 21 }, (_, i) => 0.025 + i * 0.0475).flatMap((f) => [
  [f, 0.002], [f, 0.998], [0.002, f], [0.998, f],
]);
const black = (colour) => colour.every((channel) => channel < 12);
const near = (expected, tolerance) => (colour) => colour.every((channel, c) => Math.abs(channel - expected[c]) <= tolerance);
const green = near([69, 186, 59], 30);  // the buttons' green

// The canvas covers the window at the device's pixel density.
function assertFills({ window: [width, height, ratio], box, canvas }) {
  assert.deepEqual(box, [0, 0, width, height], 'the canvas covers the window');
  assert.ok(Math.abs(canvas[0] - width * ratio) < 1 && Math.abs(canvas[1] - height * ratio) < 1,
            `the canvas has the screen's pixels (${canvas} for ${width}x${height} at ${ratio})`);
}

describe('the picture on screens of every shape', { timeout: 120_000 }, () => {
  let served;
  let chromium;

  before(async () => {
    served = await servePage();
    chromium = await launchBrowser();
  });

  after(async () => {
    await chromium?.close();
    served?.server.close();
  });

  for (const screen of [
    { width: 412, height: 915, deviceScaleFactor: 2.625 },  // 9:20
    { width: 360, height: 780, deviceScaleFactor: 3 },      // 9:19.5
  ]) {
    it(`fills a ${screen.width}x${screen.height} phone to its edges, START near the bottom`, async () => {
      const { page, problems } = await openPhonePage(chromium.browser, screen);
      try {
        await loadGame(page, served.url);
        await sleep(300);
        // START's green beside its label (as the game test reads it at 9:16): the button is
        // anchored 325 reference pixels (of 720 across) above the bottom of the screen, where on a
        // picture letterboxed at 9:16 there would be road.
        const startY = 1 - (325 / 720) * (screen.width / screen.height);
        const seen = await readCanvas(page, [...EDGES, [215 / 720, startY], [505 / 720, startY]]);
        assertFills(seen);
        const edges = seen.colours.slice(0, EDGES.length);
        assert.equal(edges.filter(black).length, 0, `no black band at any edge (${JSON.stringify(edges)})`);
        const start = seen.colours.slice(EDGES.length);
        assert.ok(start.every(green), `START is near the bottom (saw ${JSON.stringify(start)})`);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }

  it('turned sideways, shows the game upright in the middle on the level\'s ground', async () => {
    const { page, problems } = await openPhonePage(chromium.browser, { width: 412, height: 915, deviceScaleFactor: 2 });
    try {
      await loadGame(page, served.url);
      await page.setViewport(phoneViewport({ width: 915, height: 412, deviceScaleFactor: 2 }));
      await sleep(500);
      // The middle 3:4 of the height's width is the game (309 of 915 CSS pixels); the rest, grass.
      const seen = await readCanvas(page, [[0.05, 0.5], [0.95, 0.5], [0.2, 0.02], [0.8, 0.98], [0.5, 0.97]]);
      assertFills(seen);
      const [left, right, top, bottom, banner] = seen.colours;
      for (const band of [left, right, top, bottom])
        assert.ok(near(MENU_GRASS, 6)(band), `the bands are the ground's colour under the menu (${JSON.stringify(seen.colours)})`);
      assert.ok(!near(MENU_GRASS, 6)(banner), 'the game is drawn in the middle');
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
