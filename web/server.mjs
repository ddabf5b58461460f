// Serves the browser build (build/web) over plain HTTP: for a phone on the same network
// (scripts/serve) and for the browser test (on the loopback address, on a free port).
// Run: node web/server.mjs [--host ADDRESS] [--port N] [--root DIR]

import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
export const defaultRoot = resolve(here, '..', 'build', 'web');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// Answers GET and HEAD for files under root; never anything outside it.
export function createPageServer(root = defaultRoot) {
  const top = resolve(root);
  return createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(top, '.' + normalize(path));
    if (file !== top && !file.startsWith(top + sep)) {
      response.writeHead(404).end();
      return;
    }
    let size;
    try {
      const stat = statSync(file);
      if (!stat.isFile()) throw new Error('not a file');
      size = stat.size;
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Content-Length': size,
      // A rebuilt game must reach the phone at the next reload.
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(file).pipe(response);
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const at = args.indexOf(name);
    return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
  };
  const host = option('--host', '127.0.0.1');
  const port = Number(option('--port', '8080'));
  const root = resolve(option('--root', defaultRoot));
  try {
    if (!statSync(join(root, 'index.html')).isFile()) throw new Error();
  } catch {
    console.error(`serve: ${root} holds no page; build it first with scripts/build web`);
    process.exit(1);
  }
  createPageServer(root)
    .on('error', (error) => {
      console.error(`serve: ${error.message}`);
      process.exit(1);
    })
    .listen(port, host, () => console.log(`serving ${root} on http://${host}:${port}/`));
}
