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

  // Not met yet: the total blocking time is the game's start. The simulated phone counts its CPU
  // four times over, and every task's time beyond 50 ms adds to the total. The start takes about
  // 0.6 s of this machine's main thread: the saved store, the type tables, the WebGL context with
  // SDL's shaders, the Web Audio context, the level's opening, and its first drawing, which
  // rasterises every sprite (the largest piece, about 0.17 s). It runs in steps, one per animation
  // frame, so no task is much over 0.2 s any more, but the steps are still long and their sum is
  // what counts: less work in the first drawing and the context set-up is what is left.
  it('scores performance 90 or more', { todo: 'the start blocks the page too long (issue 23)' }, (t) => {
    const metric = (id) => report.audits[id].displayValue;
    const longest = (report.audits['long-tasks'].details?.items ?? []).map((task) => Math.round(task.duration));
    t.diagnostic(`performance ${Math.round(report.categories.performance.score * 100)}: first contentful paint ` +
                 `${metric('first-contentful-paint')}, largest ${metric('largest-contentful-paint')}, total blocking ` +
                 `${metric('total-blocking-time')}, speed index ${metric('speed-index')}, layout shift ` +
                 `${metric('cumulative-layout-shift')}; longest tasks (simulated) ${longest.slice(0, 5).join(', ')} ms`);
    assert.equal(report.runtimeError, undefined, `Lighthouse ran (${JSON.stringify(report.runtimeError)})`);
    assert.ok(report.categories.performance.score >= 0.9, `performance ${report.categories.performance.score}`);
  });

  it('finds the page installable', () => {
    const audit = report.audits['installable-manifest'];
    assert.equal(audit.score, 1, `installable: ${JSON.stringify(audit.details?.items ?? audit.explanation)}`);
  });
});
