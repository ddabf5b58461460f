// Lighthouse's verdict on the page, in its mobile setting (a mid-range phone on a slow 4G network:
// 150 ms round trips, 1.6 Mbit/s down, the CPU slowed 4x, all simulated): performance, and
// whether the browser would let the player install the game.
// Lighthouse 11 is the last with the installability audit; it comes pinned from
// web/package-lock.json and runs on Debian's Chromium (nothing downloads a browser).
// Run: scripts/test web (after scripts/build web), or node --test web/test/ from the checkout.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import lighthouse from 'lighthouse';

import { launchBrowser, servePage } from '../browser.mjs';

describe('Lighthouse on a phone', { timeout: 300_000 }, () => {
  let served;
  let chromium;
  let report;

  before(async () => {
    served = await servePage();
    chromium = await launchBrowser({ pipe: false });
    const port = Number(new URL(chromium.browser.wsEndpoint()).port);
    const result = await lighthouse(served.url, {
      port,
      output: 'json',
      logLevel: 'error',
      onlyCategories: ['performance', 'pwa'],
    });
    report = result.lhr;
  });

  after(async () => {
    await chromium?.close();
    served?.server.close();
  });

  // Not met yet (performance 75-78: every other figure is green, so the score is the total blocking
  // time, 1.1-1.3 s against the 0.35 s that 90 needs). Lighthouse counts 4x each main-thread task of
  // this unthrottled run, so every task over 12.5 ms adds to it. What is left, in real ms here:
  // - main(), 150-190: about 40 % of it is V8 compiling the wasm's functions as each is first
  //   called (Chromium compiles WebAssembly lazily; with --no-wasm-lazy-compilation it takes 100-115);
  //   the rest the saved store, the type registry, the templates of the boot scene and the WebGL
  //   context. The sound device and the WebGL extensions no longer open here.
  // - the level's opening and first drawing, in one animation frame, 200-250: its templates and
  //   sounds (decoded as the level opens), the pictures rasterised and the texts laid out, again
  //   with their first-call compiling, and the frame's commit.
  // - every menu frame, 13-25: with --disable-gpu the compositor is in software, so each frame's
  //   canvas is read back from SwiftShader at the commit (7-9 ms), and the menu always animates (the
  //   START button breathes, the hold hint pulses); on a phone's GPU the same frame takes the page
  //   about 1 ms.
  // The check stays, to show the score and the longest tasks.
  it('scores performance 90 or more', { todo: 'the start and the menu frames block the page too long (issue 23)' }, (t) => {
    const metric = (id) => report.audits[id].displayValue;
    t.diagnostic(`performance ${Math.round(report.categories.performance.score * 100)}: first contentful paint ` +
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
