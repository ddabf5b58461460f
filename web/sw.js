// The game offline (web/publish.mjs puts BUILD, the build's name, and FILES, its files, above).
//
// Installing caches one whole build: the page and every file it loads, in a cache of that build's
// own. While a page of an older build is open, the new worker waits, and that page goes on with
// its own build; when the player next launches the game (no page of the old build left open), the
// new worker takes over and serves its build, whole. So a page never mixes two builds, and a launch
// offline plays the last build that was cached completely.
'use strict';

const CACHE = 'moltrip-' + BUILD;
const PAGE = './';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page is the one file whose name stays: it has to be this build's page, not one that a
    // newer build has put there since this worker was fetched. Installing fails then, and the newer
    // worker installs instead.
    const page = await fetch(PAGE, { cache: 'no-cache' });
    if (!page.ok) throw new Error(`the page could not be fetched (${page.status})`);
    if (!(await page.clone().text()).includes(`"build":"${BUILD}"`)) throw new Error('the page served is of another build');
    // A file kept from an older build has the same name only if it is the same file; the page that
    // registered this worker has just loaded the others, so they come from the browser's cache.
    await Promise.all(FILES.map(async (url) => {
      const fixedName = url === 'manifest.webmanifest';
      const response = (!fixedName && await caches.match(url)) || await fetch(url, { cache: fixedName ? 'no-cache' : 'default' });
      if (!response.ok) throw new Error(`${url} could not be fetched (${response.status})`);
      await cache.put(url, response);
    }));
    await cache.put(PAGE, page);
  })());
});

// No page of an older build is open any more: their caches go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('moltrip-') && name !== CACHE) await caches.delete(name);
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const isPage = request.mode === 'navigate' &&
                 (url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html');
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(isPage ? PAGE : request, { ignoreSearch: isPage });
    return kept ?? fetch(request);
  })());
});
