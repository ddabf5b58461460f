// Serves the browser build (build/web) over plain HTTP: for a phone on the same network
// (scripts/serve) and for the browser test (on the loopback address, on a free port).
// Run: node web/server.mjs [--host ADDRESS] [--port N] [--root DIR]
//
// What it sends is what a phone on a slow network needs: the brotli or gzip copy of a file that
// web/publish.mjs made, when the browser takes that encoding; files with their content's hash in
// their name kept by the browser for good; the page, its manifest and its service worker checked
// again at each visit, with an ETag so that an unchanged one costs a few hundred bytes.

import { createHash } from 'node:crypto';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

// Content-hashed names, as web/publish.mjs writes them.
import { HASHED } from './publish.mjs';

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

const FOR_GOOD = 'public, max-age=31536000, immutable';
// The rest: kept, but checked with the server before each use.
const CHECK_FIRST = 'no-cache';

// The encodings a request takes, from its Accept-Encoding ("br;q=1.0, gzip, *;q=0").
export function acceptedEncodings(header = '') {
  const taken = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return taken;
}

// A strong ETag from the bytes, kept per file while its size and time stay.
const tags = new Map();
function entityTag(file, stat) {
  const known = tags.get(file);
  if (known && known.size === stat.size && known.time === stat.mtimeMs) return known.tag;
  const tag = '"' + createHash('sha256').update(readFileSync(file)).digest('base64url').slice(0, 22) + '"';
  tags.set(file, { size: stat.size, time: stat.mtimeMs, tag });
  return tag;
}

const fileStat = (file) => {
  try {
    const stat = statSync(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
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
    const original = fileStat(file);
    if (!original) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    // The smallest copy the browser takes: brotli, then gzip, then the file itself.
    const taken = acceptedEncodings(request.headers['accept-encoding']);
    let sent = { file, stat: original, encoding: null };
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      const stat = taken.has(encoding) && fileStat(file + suffix);
      if (stat) {
        sent = { file: file + suffix, stat, encoding };
        break;
      }
    }
    const tag = entityTag(sent.file, sent.stat);
    const headers = {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Cache-Control': HASHED.test(file) ? FOR_GOOD : CHECK_FIRST,
      ETag: tag,
      Vary: 'Accept-Encoding',
    };
    if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
    const known = request.headers['if-none-match'];
    if (known && known.split(',').some((candidate) => candidate.trim() === tag)) {
      response.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = sent.stat.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(sent.file).pipe(response);
  });
}

// Counts the bytes a server has sent on all its connections, headers included: what went over the
// wire to the browser.
export function countBytesSent(server) {
  let closed = 0;
  const open = new Set();
  server.on('connection', (socket) => {
    open.add(socket);
    socket.on('close', () => {
      closed += socket.bytesWritten;
      open.delete(socket);
    });
  });
  return () => closed + [...open].reduce((sum, socket) => sum + socket.bytesWritten, 0);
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
