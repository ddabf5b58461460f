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

  // Not met yet: in this headless Chromium, with no GPU, every frame of the game (the simulation and
  // SwiftShader's drawing) is a task of 30-40 ms, so Lighthouse's 4x-slowed CPU counts each as a
  // long task, and the game's start (main() and its first frame, about 0.2 s each) adds to the
  // total blocking time. The frame time is being worked on; the check stays to show the score.
  it('scores performance 90 or more', { todo: 'the frames and the start block the page too long (issue 23)' }, (t) => {
    const metric = (id) => report.audits[id].displayValue;
    t.diagnostic(`performance ${Math.round(report.categories.performance.score * 100)}: first contentful paint ` +
                 `${metric('first-contentful-paint')}, largest ${metric('largest-contentful-paint')}, total blocking ` +
                 `${metric('total-blocking-time')}, speed index ${metric('speed-index')}, layout shift ` +
                 `${metric('cumulative-layout-shift')}`);
    assert.equal(report.runtimeError, undefined, `Lighthouse ran (${JSON.stringify(report.runtimeError)})`);
    assert.ok(report.categories.performance.score >= 0.9, `performance ${report.categories.performance.score}`);
  });

  it('finds the page installable', () => {
    const audit = report.audits['installable-manifest'];
    assert.equal(audit.score, 1, `installable: ${JSON.stringify(audit.details?.items ?? audit.explanation)}`);
  });
});
