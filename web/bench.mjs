// The browser build's figures: the sizes of what a phone downloads (raw and gzipped), the first
// frame after navigation on cold browsers and on reloads, and the frame rate with the game's own
// time per frame at the menu and while driving, in headless Chromium; then, with the CPU slowed
// down as a slow phone's is, the frames while driving on given levels: frames a second, the
// longest frame, and the game's own time per frame.
// Run after scripts/build web:
//   node web/bench.mjs [--runs N] [--throttle 4,6] [--levels 1,10] [--seconds S] [--frames-only]
//                      [--builds DIR,DIR...]
// --builds compares builds of the page (say, made with other compiler options) run by run, each
// run of one after a run of the other, so that the machine's load weighs on all alike; the sizes of
// their wasm come first.

import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';

import { cssPoint, launchBrowser, loadGame, median, openPhonePage, replayOnLoad, servePage, sleep } from './browser.mjs';
import { defaultRoot } from './server.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const list = (text) => text.split(',').map(Number);
const runs = Number(option('--runs', 5));
const throttles = list(option('--throttle', '4,6'));
const levels = list(option('--levels', '1,10'));
const drivingSeconds = Number(option('--seconds', 6));
const builds = option('--builds', '') ? option('--builds', '').split(',') : [];
const framesOnly = process.argv.includes('--frames-only') || builds.length > 0;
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
  const counted = () => ({ ...(window.moltripWebGl ?? {}), frames: window.moltripTest.frames.length });
  const from = await page.evaluate(counted);
  await sleep(seconds * 1000);
  const to = await page.evaluate(counted);
  const frames = await page.evaluate((from) => window.moltripTest.frames.slice(from), from.frames);
  const perFrame = {};
  for (const key of Object.keys(to)) if (key !== 'frames') perFrame[key] = (to[key] - from[key]) / (to.frames - from.frames);
  const span = (frames.at(-1).at - frames[0].at) / 1000;
  const gaps = frames.slice(1).map((frame, i) => frame.at - frames[i].at);
  const took = frames.map((frame) => frame.took).sort((a, b) => a - b);
  return {
    fps: (frames.length - 1) / span,
    took: median(took),
    tookSlow: took[Math.floor(took.length * 0.95)],  // the 95th percentile
    longest: Math.max(...gaps),
    over33: gaps.filter((gap) => gap > 33.4).length,
    perFrame,
  };
}

// Counts what the game asks of WebGL (draw calls, vertices, buffer and texture uploads) from the
// page's start, so that the frame's cost on the graphics side can be read per frame.
function countWebGl() {
  const seen = { draws: 0, vertices: 0, bufferBytes: 0, textureUploads: 0, textureBytes: 0, stateCalls: 0 };
  window.moltripWebGl = seen;
  const proto = WebGLRenderingContext.prototype;
  const wrap = (name, count) => {
    const original = proto[name];
    proto[name] = function (...args) {
      count(args);
      return original.apply(this, args);
    };
  };
  wrap('drawArrays', (args) => { seen.draws += 1; seen.vertices += args[2]; });
  wrap('drawElements', (args) => { seen.draws += 1; seen.vertices += args[1]; });
  for (const name of ['bufferData', 'bufferSubData']) {
    wrap(name, (args) => { seen.bufferBytes += args.find((a) => a && a.byteLength !== undefined)?.byteLength ?? 0; });
  }
  for (const name of ['texImage2D', 'texSubImage2D']) {
    wrap(name, (args) => {
      seen.textureUploads += 1;
      seen.textureBytes += args.find((a) => a && a.byteLength !== undefined)?.byteLength ?? 0;
    });
  }
  for (const name of ['bindTexture', 'blendFuncSeparate', 'useProgram', 'vertexAttribPointer', 'uniform4f', 'uniformMatrix4fv', 'enable', 'disable']) {
    wrap(name, () => { seen.stateCalls += 1; });
  }
}

// A level driven with the CPU slowed down `rate` times (DevTools' CPU throttling, as Lighthouse
// does for a mid-range phone): the level's recorded winning input plays frame for frame, one fixed
// frame of 1/60 s per animation frame, so every build meets the same traffic at the same moments;
// its frames are counted from the first second of driving on.
async function drivenLevel(browser, url, level, rate) {
  const { page } = await openPhonePage(browser);
  try {
    const script = JSON.parse(readFileSync(new URL(`../content/Input/Level${level}.json`, import.meta.url), 'utf8'));
    const start = script.events.find((event) => event.click === 'StartButton').at;
    await replayOnLoad(page, script, { scene: level, buttons: { StartButton: [360, 955], hold: [360, 640] }, paced: true });
    await page.evaluateOnNewDocument(countWebGl);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await loadGame(page, url);
    await page.waitForFunction((frame) => window.moltripReplay.frame >= frame, { timeout: 60_000, polling: 50 },
                               Math.ceil((start + 1) * 60));
    return await frameFigures(page, drivingSeconds);
  } finally {
    await page.close();
  }
}

function wasmSizes(folders) {
  console.log('the wasm of each build (raw, gzipped, brotli):');
  for (const folder of folders) {
    // Its name carries its content's hash where the build is published (web/publish.mjs).
    const wasm = readdirSync(folder).find((name) => /^moltrip\.([0-9a-f]{12}\.)?wasm$/.test(name));
    const bytes = readFileSync(join(folder, wasm));
    const brotli = brotliCompressSync(bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } }).length;
    console.log(`  ${folder}: ${mb(bytes.length)}, ${mb(gzipSync(bytes, { level: 9 }).length)}, ${mb(brotli)}`);
  }
}

// The throttled drives of each page (by its address), run by run in turn.
async function throttledFrames(pages) {
  console.log(`driving with the CPU throttled (median of ${runs} runs of ${drivingSeconds} s each; ` +
              'target: no frame over 33 ms, the game\'s own time at most 4 ms on level 10 at 4x):');
  for (const rate of throttles) {
    for (const level of levels) {
      const seen = pages.map(() => []);
      for (let run = 0; run < runs; ++run) {
        for (const [i, page] of pages.entries()) {
          const chromium = await launchBrowser();
          try {
            seen[i].push(await drivenLevel(chromium.browser, page.url, level, rate));
          } finally {
            await chromium.close();
          }
        }
      }
      for (const [i, page] of pages.entries()) report(rate, level, seen[i], pages.length > 1 ? page.name : '');
    }
  }
}

function report(rate, level, seen, name) {
  const of = (key) => median(seen.map((figures) => figures[key]));
  console.log(`  ${rate}x level ${String(level).padEnd(2)}${name ? ` ${name}` : ''}: ${of('fps').toFixed(1)} fps, ` +
              `longest frame ${ms(of('longest'))} (${seen.map((f) => ms(f.longest)).join(', ')}), ` +
              `frames over 33 ms ${of('over33')}, the game's own ${of('took').toFixed(2)} ms a frame ` +
              `(95th percentile ${of('tookSlow').toFixed(2)} ms)`);
  const gl = seen[0].perFrame;
  console.log(`        a frame asks WebGL for ${gl.draws.toFixed(0)} draws of ${gl.vertices.toFixed(0)} vertices, ` +
              `${(gl.bufferBytes / 1e3).toFixed(1)} KB of vertex data, ${gl.textureUploads.toFixed(2)} texture uploads ` +
              `(${(gl.textureBytes / 1e3).toFixed(1)} KB), ${gl.stateCalls.toFixed(0)} state calls`);
}

async function main() {
  if (builds.length) {
    wasmSizes(builds);
  } else {
    sizes();
  }
  const served = [];
  try {
    for (const folder of builds.length ? builds : [defaultRoot])
      served.push({ name: folder, ...(await servePage(folder)) });
    if (!framesOnly) await loadFigures(served[0].url);
    await throttledFrames(served);
  } finally {
    for (const page of served) page.server.close();
  }
}

async function loadFigures(url) {
  const cold = [];
  for (let run = 0; run < runs; ++run) {
    const chromium = await launchBrowser();
    try {
      const { page } = await openPhonePage(chromium.browser);
      cold.push(await loadGame(page, url));
    } finally {
      await chromium.close();
    }
  }
  console.log(`first frame after navigation, cold browser: median ${ms(median(cold))} ` +
              `(${cold.map(ms).join(', ')}; target under 1 s)`);

  const chromium = await launchBrowser();
  try {
    const { page } = await openPhonePage(chromium.browser);
    await loadGame(page, url);
    const warm = [];
    for (let run = 0; run < runs; ++run) warm.push(await loadGame(page, url));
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
}

await main();
