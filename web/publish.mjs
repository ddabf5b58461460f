// Turns the linked page (the staging folder CMake writes) into what is served (build/web):
//  - every file but the page, its manifest and its service worker gets its content's hash in its
//    name (moltrip.3f9a0c1b2d4e.wasm), so a browser may keep it for good and a new build never
//    meets an old file under the same name;
//  - the page (index.html) takes its loader (page.js) inside it, lists those names and their sizes
//    for it and names its build; the service worker (sw.js) caches exactly those files for that
//    build;
//  - every file gets a brotli (.br) and a gzip (.gz) copy beside it, for the server to send to a
//    browser that takes them (Debian's brotli and gzip, at their smallest).
// Run by scripts/build web: node web/publish.mjs STAGING OUT

import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));

// The files the game's first frame needs, in the order the loader runs them, and the others a
// launch offline needs.
const FIRST_FRAME = ['content.js', 'content.data', 'moltrip.js', 'moltrip.wasm'];
const PAGE_SCRIPT = 'page.js';  // goes inside the page
const ICONS = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'icon.svg'];
// A hashed name: base, a dot, twelve hexadecimal digits, the extension (server.mjs serves these for good).
export const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);
const hashedName = (name, bytes) => {
  const extension = extname(name);
  return `${basename(name, extension)}.${hash(bytes)}${extension}`;
};

function fail(message) {
  console.error(`publish: ${message}`);
  process.exit(1);
}

function compress(file) {
  // A hashed file's copies are right if they exist: the name says what is inside.
  const keep = HASHED.test(file);
  for (const [suffix, command, args] of [
    ['.br', 'brotli', ['--best', '--force', '--output=' + file + '.br', file]],
    ['.gz', 'gzip', ['--best', '--no-name', '--keep', '--force', file]],
  ]) {
    if (keep && existsSync(file + suffix)) continue;
    const run = spawnSync(command, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    if (run.error?.code === 'ENOENT') fail(`${command} is missing; run scripts/setup web`);
    if (run.status !== 0) fail(`${command} failed on ${file}`);
    // A PNG is compressed already: a copy that saves nothing is not kept, and the file goes as it is.
    if (statSync(file + suffix).size >= statSync(file).size) rmSync(file + suffix);
  }
}

export function publish(staging, out) {
  const read = (name) => {
    const file = join(staging, name);
    if (!existsSync(file)) fail(`${file} is missing; the page was not linked (scripts/build web)`);
    return readFileSync(file);
  };
  mkdirSync(out, { recursive: true });
  const written = new Set();
  const write = (name, bytes) => {
    const file = join(out, name);
    // Unchanged hashed files are left as they are, with their compressed copies.
    if (!(HASHED.test(name) && existsSync(file))) writeFileSync(file, bytes);
    written.add(name);
    return name;
  };

  const files = {};
  for (const name of [...FIRST_FRAME, ...ICONS]) {
    const bytes = read(name);
    files[name] = { url: write(hashedName(name, bytes), bytes), size: bytes.length };
  }
  // The page's own script goes inside the page: one file fewer to wait for before the downloads
  // start (a launch from the service worker's cache is a fifth of a second sooner on a slow phone).
  const pageScript = read(PAGE_SCRIPT).toString();
  if (pageScript.includes('</script')) fail('page.js cannot go inside the page: it contains </script');

  const manifest = JSON.parse(read('manifest.webmanifest'));
  for (const icon of manifest.icons ?? []) {
    if (!files[icon.src]) fail(`manifest.webmanifest names an icon the build has not: ${icon.src}`);
    icon.src = files[icon.src].url;
  }
  write('manifest.webmanifest', JSON.stringify(manifest, null, 1) + '\n');

  // The build's name is the hash of everything the page loads: any change gives a new one.
  const list = { files: Object.fromEntries(FIRST_FRAME.map((name) => [name, files[name]])) };
  const build = hash(JSON.stringify([list, pageScript, manifest]));
  list.build = build;
  let page = read('index.html').toString();
  const replace = (from, to) => {
    if (!page.includes(from)) fail(`index.html has no ${from}`);
    page = page.replaceAll(from, to);
  };
  replace('<script src="page.js"></script>', () => `<script>\n${pageScript}</script>`);
  replace('href="icon.svg"', `href="${files['icon.svg'].url}"`);
  replace('href="icon-192.png"', `href="${files['icon-192.png'].url}"`);
  replace('<!-- build -->', `<script id="build" type="application/json">${JSON.stringify(list)}</script>`);
  write('index.html', page);

  // The service worker: this build's name and files, then its code.
  const cached = [...Object.values(files).map((file) => file.url), 'manifest.webmanifest'];
  const worker = `const BUILD = ${JSON.stringify(build)};\nconst FILES = ${JSON.stringify(cached)};\n\n` +
                 readFileSync(join(here, 'sw.js'), 'utf8');
  write('sw.js', worker);

  // What an older build left behind goes; then every file gets its compressed copies.
  for (const name of readdirSync(out)) {
    const original = name.replace(/\.(br|gz)$/, '');
    if (!written.has(original)) rmSync(join(out, name), { force: true });
  }
  for (const name of written) compress(join(out, name));
  return { build, files: [...written].sort() };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [staging, out] = process.argv.slice(2);
  if (!staging || !out) fail('usage: node web/publish.mjs STAGING OUT');
  if (!statSync(staging, { throwIfNoEntry: false })?.isDirectory()) fail(`${staging} is not a folder`);
  const { build, files } = publish(resolve(staging), resolve(out));
  console.log(`publish: build ${build}, ${files.length} files in ${out}`);
}
