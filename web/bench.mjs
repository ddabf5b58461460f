// The browser build's figures: the sizes of what a phone downloads (raw and gzipped), the first
// frame after navigation on cold browsers and on reloads, and the frame rate with the game's own
// time per frame at the menu and while driving, in headless Chromium.
// Run after scripts/build web: node web/bench.mjs [--runs N]

import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { cssPoint, launchBrowser, loadGame, median, openPhonePage, servePage, sleep } from './browser.mjs';
import { defaultRoot } from './server.mjs';

const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 5;
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const ms = (value) => Math.round(value) + ' ms';

function sizes() {
  // The compressed copies that web/publish.mjs writes beside each file are not files of their own.
  const rows = readdirSync(defaultRoot).filter((name) => !/\.(br|gz)$/.test(name)).sort().map((name) => {
    const bytes = readFileSync(join(defaultRoot, name));
    return { name, raw: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length };
  });
  console.log('sizes (raw, gzipped):');
  for (const row of rows) console.log(`  ${row.name.padEnd(14)} ${mb(row.raw).padStart(9)} ${mb(row.gzipped).padStart(9)}`);
  const total = rows.reduce((sum, row) => ({ raw: sum.raw + row.raw, gzipped: sum.gzipped + row.gzipped }), { raw: 0, gzipped: 0 });
  console.log(`  ${'all'.padEnd(14)} ${mb(total.raw).padStart(9)} ${mb(total.gzipped).padStart(9)}`);
  const wasm = rows.find((row) => row.name.endsWith('.wasm'));
  console.log(`  targets: wasm under 4 MB raw (${wasm.raw < 4e6 ? 'met' : 'MISSED'}), ` +
              `all under 3 MB gzipped (${total.gzipped < 3e6 ? 'met' : 'MISSED'})`);
}

// The game's frames over a stretch of real time: frames a second, and the median time the game's
// own frame call took.
async function frameFigures(page, seconds) {
  const from = await page.evaluate(() => window.moltripTest.frames.length);
  await sleep(seconds * 1000);
  const frames = await page.evaluate((from) => window.moltripTest.frames.slice(from), from);
  const span = (frames.at(-1).at - frames[0].at) / 1000;
  return { fps: (frames.length - 1) / span, took: median(frames.map((frame) => frame.took)) };
}

async function main() {
  sizes();
  const served = await servePage();
  try {
    const cold = [];
    for (let run = 0; run < runs; ++run) {
      const chromium = await launchBrowser();
      try {
        const { page } = await openPhonePage(chromium.browser);
        cold.push(await loadGame(page, served.url));
      } finally {
        await chromium.close();
      }
    }
    console.log(`first frame after navigation, cold browser: median ${ms(median(cold))} ` +
                `(${cold.map(ms).join(', ')}; target under 1 s)`);

    const chromium = await launchBrowser();
    try {
      const { page } = await openPhonePage(chromium.browser);
      await loadGame(page, served.url);
      const warm = [];
      for (let run = 0; run < runs; ++run) warm.push(await loadGame(page, served.url));
      console.log(`first frame after navigation, reload: median ${ms(median(warm))} (${warm.map(ms).join(', ')})`);

      await sleep(1000);
      const menu = await frameFigures(page, 3);
      console.log(`menu: ${menu.fps.toFixed(1)} frames a second, the game's own ${menu.took.toFixed(2)} ms a frame (median)`);
      await page.touchscreen.tap(...cssPoint([360, 955]));
      await sleep(500);
      await page.touchscreen.touchStart(...cssPoint([360, 640]));
      await sleep(1000);
      const driving = await frameFigures(page, 5);
      await page.touchscreen.touchEnd();
      console.log(`driving: ${driving.fps.toFixed(1)} frames a second, the game's own ${driving.took.toFixed(2)} ms a frame (median)`);
    } finally {
      await chromium.close();
    }
  } finally {
    served.server.close();
  }
}

await main();
