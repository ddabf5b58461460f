// What the browser test and the browser benchmark share: the page served on the loopback address,
// Debian's Chromium started as a phone would show the page, and a look at the game's pixels.

import { execFileSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { createPageServer, defaultRoot } from './server.mjs';

// The game's reference surface: every position below is in its pixels.
export const REFERENCE = { width: 720, height: 1280 };
// A phone: 360 x 640 CSS pixels at a device pixel ratio of 2 shows the reference surface exactly.
export const PHONE = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const PHONE_AGENT =
  'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Mobile Safari/537.36';

// The browser: MOLTRIP_CHROMIUM, else chromium on the PATH. Nothing here downloads one.
export function findChromium() {
  const candidates = process.env.MOLTRIP_CHROMIUM ? [process.env.MOLTRIP_CHROMIUM] : [];
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) candidates.push(join(folder, name));
  }
  for (const file of candidates) {
    try {
      accessSync(file, constants.X_OK);
      return file;
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium (scripts/setup web) or set MOLTRIP_CHROMIUM');
}

export async function servePage(root = defaultRoot) {
  const server = createPageServer(root);
  await new Promise((resolve, reject) => server.once('error', reject).listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// A fresh browser with an empty profile of its own, removed again by close(). With pipe false it
// listens on a debugging port of its own (browser.wsEndpoint()) for tools such as Lighthouse.
export async function launchBrowser({ pipe = true } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'moltrip-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
    // The page is on the loopback address; nothing else is reached, not even the store's page that
    // a store link opens in its new tab.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
  ];
  // Chromium refuses to start as root with its sandbox; nobody else needs it off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true, pipe });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Counts what the page does with Web Audio and how long the game's frames take: installed before
// any of the page's scripts run.
function instrumentPage() {
  const seen = { contexts: [], sourcesStarted: 0, frames: [] };
  window.moltripTest = seen;
  const Original = window.AudioContext;
  if (Original) {
    window.AudioContext = class extends Original {
      constructor(...args) {
        super(...args);
        seen.contexts.push(this);
      }
    };
  }
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    seen.sourcesStarted += 1;
    return start.apply(this, args);
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      const began = performance.now();
      callback(time);
      seen.frames.push({ at: time, took: performance.now() - began });
    });
}

// A page as a phone shows it: PHONE, or another screen ({ width, height, deviceScaleFactor } in CSS
// pixels; held sideways when wider than tall).
export async function openPhonePage(browser, screen = PHONE) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.emulate({ viewport: phoneViewport(screen), userAgent: PHONE_AGENT });
  await page.evaluateOnNewDocument(instrumentPage);
  return { page, problems };
}

export function phoneViewport(screen) {
  return { isMobile: true, hasTouch: true, ...screen, isLandscape: screen.width > screen.height };
}

// Loads the page and waits until the game has drawn its first frame; returns that moment in ms
// after the navigation began.
export async function loadGame(page, url, timeout = 60_000) {
  await page.goto(url);
  await page.waitForFunction(() => window.moltripFirstFrame !== undefined, { timeout, polling: 50 });
  return page.evaluate(() => window.moltripFirstFrame);
}

// The canvas against the window, and the colours [r, g, b] of canvas pixels given as fractions of
// its width and height, read in an animation frame right after the game's own, while its picture
// is still in the drawing buffer.
export async function readCanvas(page, fractions) {
  return page.evaluate(
    (fractions) =>
      new Promise((resolve) =>
        requestAnimationFrame(() => {
          const canvas = document.getElementById('canvas');
          const copy = document.createElement('canvas');
          copy.width = canvas.width;
          copy.height = canvas.height;
          const context = copy.getContext('2d', { willReadFrequently: true });
          context.drawImage(canvas, 0, 0);
          const at = ([fx, fy]) => {
            const x = Math.min(canvas.width - 1, Math.round(fx * canvas.width));
            const y = Math.min(canvas.height - 1, Math.round(fy * canvas.height));
            return Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
          };
          const box = canvas.getBoundingClientRect();
          resolve({
            window: [innerWidth, innerHeight, devicePixelRatio],
            box: [box.left, box.top, box.width, box.height],
            canvas: [canvas.width, canvas.height],
            colours: fractions.map(at),
          });
        })),
    fractions,
  );
}

// The colours [r, g, b] of the game's surface at reference points.
export async function colours(page, points) {
  const fractions = points.map(([x, y]) => [x / REFERENCE.width, y / REFERENCE.height]);
  return (await readCanvas(page, fractions)).colours;
}

// A reference point in the page's CSS pixels, where a touch lands.
export function cssPoint([x, y]) {
  return [(x * PHONE.width) / REFERENCE.width, (y * PHONE.height) / REFERENCE.height];
}

// The saved values the page kept in IndexedDB, read with SQLite itself from a copy of the files.
export async function savedValues(page) {
  const files = await page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const open = indexedDB.open('/saves');
        open.onerror = () => reject(new Error('the saves database cannot be opened'));
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('FILE_DATA')) return resolve({});
          const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
          const out = {};
          const cursor = store.openCursor();
          cursor.onerror = () => reject(new Error('the saves cannot be read'));
          cursor.onsuccess = () => {
            const at = cursor.result;
            if (!at) return resolve(out);
            if (at.value.contents) out[at.key] = Array.from(at.value.contents);
            at.continue();
          };
        };
      }),
  );
  if (!files['/saves/saved.db']) return { files: Object.keys(files), values: {} };
  const folder = mkdtempSync(join(tmpdir(), 'moltrip-saves-'));
  try {
    const { writeFileSync } = await import('node:fs');
    for (const [key, bytes] of Object.entries(files)) {
      writeFileSync(join(folder, key.slice('/saves/'.length)), Buffer.from(bytes));
    }
    const rows = execFileSync('sqlite3', [join(folder, 'saved.db'), 'SELECT key, value FROM entries'], {
      encoding: 'utf8',
    });
    const values = {};
    for (const line of rows.split('\n').filter(Boolean)) {
      const [key, value] = line.split('|');
      values[key] = Number(value);
    }
    return { files: Object.keys(files), values };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Makes the next loads of the page replay a recorded input script (content/Input/*.json) frame by
// frame, as touches on the canvas: the game runs fixed frames of 1/60 s from the level's scene, as
// a headless run of the same script does (seed 1), so traffic comes as it came when it was made.
// The frames run as fast as they go, or with `paced` one per animation frame (the benchmark's
// steady drive). A hold is a finger down until the next release; a click of StartButton is a tap
// on START. Returns what removeReplay() takes.
export async function replayOnLoad(page, script, { scene = 1, buttons, paced = false }) {
  const { identifier } = await page.evaluateOnNewDocument(
    (events, scene, buttons, reference, paced) => {
      const frames = paced ? ['--frame-time', '0.0166667'] : ['--no-vsync'];
      window.moltripArguments = [...frames, '--seed', '1', '--scene', String(scene)];
      const replay = { frame: -1, next: 0, done: false, started: false };
      window.moltripReplay = replay;
      const touch = (type, [x, y]) => {
        const canvas = document.getElementById('canvas');
        const rect = canvas.getBoundingClientRect();
        const at = { clientX: rect.left + (x * rect.width) / reference.width, clientY: rect.top + (y * rect.height) / reference.height };
        const finger = new Touch({ identifier: 1, target: canvas, ...at, pageX: at.clientX, pageY: at.clientY, screenX: at.clientX, screenY: at.clientY });
        const held = type === 'touchend' ? [] : [finger];
        canvas.dispatchEvent(new TouchEvent(type, { touches: held, targetTouches: held, changedTouches: [finger], bubbles: true, cancelable: true }));
      };
      // Before each of the game's frames: what the script does at or before that frame's time. Not
      // every animation frame runs a game frame: the game's start and a scene's opening run none
      // (the game counts the frames it ran in Module.gameFrames), and touches before the start's end
      // would find no window.
      const beforeFrame = () => {
        if (!replay.started) {
          replay.started = performance.getEntriesByName('moltrip-started').length > 0;
          if (!replay.started) return;
        }
        const next = window.Module.gameFrames || 0;
        if (next === replay.frame) return;  // the last animation frame ran none: its touches wait
        replay.frame = next;
        const time = replay.frame / 60;
        while (replay.next < events.length && events[replay.next].at <= time + 1e-9) {
          const event = events[replay.next++];
          if (event.click) {
            const at = buttons[event.click];
            if (!at) throw new Error(`the replay knows no button ${event.click}`);
            touch('touchstart', at);
            touch('touchend', at);
          } else if (event.hold === true) {
            touch('touchstart', buttons.hold);
          } else if (event.hold === false) {
            touch('touchend', buttons.hold);
          }
        }
        replay.done = replay.next >= events.length;
      };
      document.addEventListener('DOMContentLoaded', () => {
        window.Module.preMainLoop = beforeFrame;
      });
    },
    [...script.events].sort((a, b) => a.at - b.at),
    scene,
    buttons,
    REFERENCE,
    paced,
  );
  return identifier;
}

export async function removeReplay(page, identifier) {
  await page.removeScriptToEvaluateOnNewDocument(identifier);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Median of numbers.
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
