// The browser build as a player on a phone meets it: Debian's Chromium with phone emulation and
// touch events loads the page from build/web, and a level is played to its end with touches.
// Run: scripts/test web (after scripts/build web), or node --test web/test/ from the checkout.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, it } from 'node:test';

import {
  colours,
  cssPoint,
  launchBrowser,
  loadGame,
  openPhonePage,
  removeReplay,
  replayOnLoad,
  savedValues,
  servePage,
  sleep,
} from '../browser.mjs';

// Where things are on the game's 720 x 1280 surface.
const START = [[215, 955], [505, 955]];                       // the START button, beside its label
const START_TAP = [360, 955];
const WON_PANEL = [[100, 650], [620, 650], [360, 640]];       // the won panel's card
const NEXT_LEVEL = [[215, 760], [505, 760]];                  // its NEXT LEVEL button
const NEXT_LEVEL_TAP = [360, 735];
const MORE_TAP = [603, 1075];                                 // the menu's MORE button
const HOLD_AT = [360, 640];                                   // anywhere on the road
// A column through the road's centre line: what moves when the car does.
const ROAD = Array.from({ length: 60 }, (_, i) => [360, 300 + i * 12]);
// Rows through the menu's level name and its money label.
const row = (y, from, to) => Array.from({ length: (to - from) / 3 }, (_, i) => [from + i * 3, y]);
const LEVEL_NAME = row(218, 120, 600);
const MONEY = row(548, 320, 440);

const near = (expected, tolerance) => (colour) => colour.every((channel, c) => Math.abs(channel - expected[c]) <= tolerance);
const green = near([69, 186, 59], 30);  // the buttons' green, not the grass's
const card = near([241, 244, 250], 16);
const differing = (a, b) =>
  a.filter((colour, i) => colour.some((channel, c) => Math.abs(channel - b[i][c]) > 24)).length;

// Level 1's recorded input: the script that wins it in the desktop build's tests.
const script = JSON.parse(readFileSync(new URL('../../content/Input/Level1.json', import.meta.url), 'utf8'));

describe('the game in a phone browser', { timeout: 300_000 }, () => {
  let served;
  let chromium;
  let page;
  let problems;
  let menu;
  let replay;

  before(async () => {
    served = await servePage();
    chromium = await launchBrowser();
    ({ page, problems } = await openPhonePage(chromium.browser));
  });

  after(async () => {
    await chromium?.close();
    served?.server.close();
  });

  it('loads and draws the menu, full-window and touch-first', async (t) => {
    const firstFrame = await loadGame(page, served.url);
    t.diagnostic(`first frame ${Math.round(firstFrame)} ms after navigation`);
    menu = { name: await colours(page, LEVEL_NAME), money: await colours(page, MONEY) };
    const start = await colours(page, START);
    assert.ok(start.every(green), `the START button is drawn (saw ${JSON.stringify(start)})`);
    const layout = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const style = getComputedStyle(canvas);
      return {
        canvas: [canvas.width, canvas.height],
        touchAction: style.touchAction,
        selection: getComputedStyle(document.body).userSelect,
        loading: getComputedStyle(document.getElementById('status')).display,
        scrollable: document.documentElement.scrollHeight > innerHeight,
      };
    });
    assert.deepEqual(layout.canvas, [720, 1280], 'the canvas fills the phone at its pixel density');
    assert.equal(layout.touchAction, 'none');
    assert.equal(layout.selection, 'none');
    assert.equal(layout.loading, 'none', 'the loading screen is gone');
    assert.equal(layout.scrollable, false);
  });

  it('opens the store in a new tab and plays on', async () => {
    const opened = new Promise((resolve) => chromium.browser.once('targetcreated', resolve));
    await page.touchscreen.tap(...cssPoint(MORE_TAP));
    const tab = await Promise.race([opened, sleep(10_000).then(() => null)]);
    assert.ok(tab, 'MORE opened a tab');
    assert.match(tab.url(), /^https?:\/\//, 'with the store\'s address');
    await (await tab.page())?.close();
    await page.bringToFront();
    await sleep(500);
    assert.ok((await colours(page, START)).every(green), 'the menu is still there');
  });

  it('starts on a tap, with sound, and the road moves while the screen is held', async () => {
    await page.touchscreen.tap(...cssPoint(START_TAP));
    await sleep(300);
    assert.ok(!(await colours(page, START)).every(green), 'the menu has gone after the tap on START');
    await page.touchscreen.touchStart(...cssPoint(HOLD_AT));
    await sleep(1000);
    const before = await colours(page, ROAD);
    await sleep(250);
    const later = await colours(page, ROAD);
    await page.touchscreen.touchEnd();
    assert.ok(differing(before, later) >= 6, 'the road moves under the held taxi');

    const sound = await page.evaluate(() => ({
      started: window.moltripTest.sourcesStarted,
      states: window.moltripTest.contexts.map((context) => context.state),
    }));
    assert.ok(sound.states.includes('running'), `the audio runs after the first touch (${sound.states})`);
    assert.ok(sound.started > 0, 'sounds were played');
  });

  // Cross traffic comes at random moments of game time, so level 1 is played as its recorded
  // winning run, touch by touch at the frames where the script has them (see replayOnLoad).
  it('plays level 1 to the won panel and goes on with NEXT LEVEL', async () => {
    await page.close();  // its saves are copied out as it closes; one game at a time writes them
    ({ page, problems } = await openPhonePage(chromium.browser));
    replay = await replayOnLoad(page, script, { scene: 1, buttons: { StartButton: START_TAP, hold: HOLD_AT } });
    await loadGame(page, served.url);
    const deadline = Date.now() + 120_000;
    let won = false;
    while (!won && Date.now() < deadline) {
      await sleep(250);
      const [panel, next] = [await colours(page, WON_PANEL), await colours(page, NEXT_LEVEL)];
      won = panel.every(card) && next.every(green);
    }
    assert.ok(won, 'the won panel with NEXT LEVEL shows within two minutes');
    await sleep(500);  // the panel's button takes taps once it has settled
    await page.touchscreen.tap(...cssPoint(NEXT_LEVEL_TAP));
    let saved;
    for (let tries = 0; tries < 40; ++tries) {
      await sleep(250);
      saved = await savedValues(page);
      if (saved.values.LastLevel === 2) break;
    }
    assert.equal(saved.values.LastLevel, 2, `the next level is saved in IndexedDB (${JSON.stringify(saved)})`);
    assert.ok(saved.values.Money > 0, 'the fares are saved');
  });

  it('reopens level 2 on the next visit, with the money kept', async () => {
    const before = await savedValues(page);
    await removeReplay(page, replay);
    await loadGame(page, served.url);
    await sleep(500);
    const start = await colours(page, START);
    assert.ok(start.every(green), 'the menu is back');
    assert.ok(differing(menu.name, await colours(page, LEVEL_NAME)) >= 10, 'the menu names another level');
    assert.ok(differing(menu.money, await colours(page, MONEY)) >= 5, 'the menu shows money, not the first 0');
    const after = await savedValues(page);
    assert.equal(after.values.LastLevel, 2);
    assert.equal(after.values.Money, before.values.Money, 'the money is what it was');
    assert.deepEqual(problems, [], 'the page raised no errors');
  });
});
