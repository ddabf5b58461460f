// The page server's answers, without a browser: the smallest copy each client takes, the cache
// rules by name, revalidation, and nothing outside the build.
// Run: scripts/test web (after scripts/build web), or node --test web/test/ from the checkout.

import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { servePage } from '../browser.mjs';
import { defaultRoot } from '../server.mjs';

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    request(url, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

describe('the page server', () => {
  let served;
  let wasm;

  before(async () => {
    served = await servePage();
    wasm = readFileSync(join(defaultRoot, 'index.html'), 'utf8').match(/moltrip\.[0-9a-f]{12}\.wasm/)[0];
  });

  after(() => served?.server.close());

  it('sends the smallest copy the client takes', async () => {
    const cases = [
      ['gzip, deflate, br', 'br'],
      ['br;q=1.0, gzip;q=0.8', 'br'],
      ['gzip', 'gzip'],
      ['br;q=0, gzip', 'gzip'],
      ['', undefined],
      ['identity', undefined],
    ];
    const raw = readFileSync(join(defaultRoot, wasm));
    for (const [accepted, encoding] of cases) {
      const answer = await get(served.url + wasm, { 'Accept-Encoding': accepted });
      assert.equal(answer.status, 200, accepted);
      assert.equal(answer.headers['content-encoding'], encoding, `Accept-Encoding: ${accepted}`);
      assert.equal(answer.headers.vary, 'Accept-Encoding');
      if (!encoding) assert.ok(answer.body.equals(raw), 'the file itself, unchanged');
      else assert.ok(answer.body.length < raw.length / 2, `${encoding} is smaller`);
    }
  });

  it('keeps hashed files for good and checks the page again, answering 304 when it is unchanged', async () => {
    assert.match((await get(served.url + wasm)).headers['cache-control'], /max-age=31536000, immutable/);
    for (const path of ['', 'index.html', 'sw.js', 'manifest.webmanifest']) {
      const first = await get(served.url + path, { 'Accept-Encoding': 'br' });
      assert.equal(first.headers['cache-control'], 'no-cache', path);
      const again = await get(served.url + path, { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
      assert.equal(again.status, 304, `${path} unchanged`);
      assert.equal(again.body.length, 0);
      const otherEncoding = await get(served.url + path, { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
      assert.equal(otherEncoding.status, 200, `${path}: the brotli copy's tag does not stand for the gzip one`);
    }
  });

  it('serves nothing outside the build, and only GET and HEAD', async () => {
    for (const path of ['../package.json', '..%2fpackage.json', '%2e%2e/%2e%2e/web/server.mjs', 'missing.js']) {
      assert.equal((await get(served.url + path)).status, 404, path);
    }
    const post = await new Promise((resolve) => request(served.url, { method: 'POST' }, resolve).end());
    assert.equal(post.statusCode, 405);
  });
});
