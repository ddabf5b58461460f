// Lighthouse's verdict on the page, in its mobile setting (a mid-range phone on a slow 4G network:
// 150 ms round trips, 1.6 Mbit/s down, the CPU slowed 4x, all simulated): performance, and
// whether the browser would let the player install the game.
// Lighthouse 11 is the last with the installability audit; it comes pinned from
// web/package-lock.json and runs on Debian's Chromium (nothing downloads a browser).
// Run: scripts/test web (after scripts/build web), or node --test --test-concurrency=1 web/test/ from the
// checkout (alone: beside the other browser tests the score measures their load too).

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import lighthouse from 'lighthouse';

import { launchBrowser, servePage } from '../browser.mjs';

describe('Lighthouse on a phone', { timeout: 300_000 }, () => {
  let served;
  let chromium;
  let report;  // the run of median performance
  let scores;  // every run's

  // One run's score swings by several points with what else the machine does; Lighthouse's own
  // advice is the median of a few runs.
  before(async () => {
    served = await servePage();
    chromium = await launchBrowser({ pipe: false });
    const port = Number(new URL(chromium.browser.wsEndpoint()).port);
    const reports = [];
    for (let run = 0; run < 3; run++) {
      const result = await lighthouse(served.url, {
        port,
        output: 'json',
        logLevel: 'error',
        onlyCategories: ['performance', 'pwa'],
      });
      reports.push(result.lhr);
    }
    const performance = (lhr) => lhr.categories.performance.score ?? 0;
    scores = reports.map((lhr) => Math.round(performance(lhr) * 100));
    report = [...reports].sort((a, b) => performance(a) - performance(b))[1];
  });

  after(async () => {
    await chromium?.close();
    served?.server.close();
  });

  // Performance 96-98 run alone on a quiet machine, now and then a run of 89 (total blocking time
  // about 0.17 s against the 0.35 s that 90 allows; every other figure is green). Lighthouse counts 4x each main-thread task
  // of this unthrottled run, so every task over 12.5 ms adds to it; what counts is the work between
  // the first paint and the page going quiet, and how it is sliced. In real ms:
  // - the start, main() to the menu's first frame: a sequence of steps, each a task of its own that
  //   hands the page back (the saved file read, then readied for writing; the runtime's type tables,
  //   world, scene list and ad overlay; the content's sounds and templates one at a time; the scene
  //   files a few objects a task; the window; the first frame's pictures one a task, rehearsed behind
  //   the loading screen). Most are under 12 ms; what is left over is V8 compiling each wasm function
  //   on its first call (the first SQLite statements, the type tables), the window (the WebGL
  //   context and SDL's shaders) and the level's first frame, where every component starts and
  //   updates for the first time: real 15-30 ms each (simulated 60-120).
  // - the menu's frames, 7-10 each alone on the machine (simulated 30-40, under the 50 that counts),
  //   12-18 beside other Chromiums and compilers: the game's part is under 1 ms; the rest is the
  //   commit waiting for SwiftShader to draw the frame and hand the canvas back to a compositor
  //   without a GPU (5.5-6 of it with nothing drawn but the clear, about 1 the dimming panel). The
  //   menu always animates (START breathes). A heavily loaded machine can push these frames over
  //   12.5 ms and the score under 90: the check is the page's, run alone.
  it('scores performance 90 or more', (t) => {
    const metric = (id) => report.audits[id].displayValue;
    t.diagnostic(`performance ${scores.join(', ')}; the median run's first contentful paint ` +
                 `${metric('first-contentful-paint')}, largest ${metric('largest-contentful-paint')}, total blocking ` +
                 `${metric('total-blocking-time')}, speed index ${metric('speed-index')}, layout shift ` +
                 `${metric('cumulative-layout-shift')}`);
    const tasks = report.audits['long-tasks']?.details?.items ?? [];
    t.diagnostic(`long tasks (simulated ms @ start s): ${tasks.slice(0, 12).map((task) =>
      `${Math.round(task.duration)} @${(task.startTime / 1000).toFixed(2)}`).join(', ')}`);
    assert.equal(report.runtimeError, undefined, `Lighthouse ran (${JSON.stringify(report.runtimeError)})`);
    assert.ok(report.categories.performance.score >= 0.9, `performance ${report.categories.performance.score}`);
  });

  it('finds the page installable', () => {
    const audit = report.audits['installable-manifest'];
    assert.equal(audit.score, 1, `installable: ${JSON.stringify(audit.details?.items ?? audit.explanation)}`);
  });
});
