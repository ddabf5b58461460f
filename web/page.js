// The page around the game: it checks that the browser can run it, downloads what the first frame
// needs (the game's script and wasm, the packed content and its loader) behind one progress bar,
// says clearly what went wrong when something does, starts content.js and moltrip.js, and then
// lets the service worker (sw.js) keep the game for launches offline. On a phone the first tap
// makes the game full screen and keeps it upright, where the browser allows that.
(function () {
  'use strict';
  var status = document.getElementById('status');
  var message = document.getElementById('message');
  var progress = document.getElementById('progress');
  var canvas = document.getElementById('canvas');

  function fail(text) {
    status.classList.remove('hidden');
    status.classList.add('failed');
    message.textContent = text;
  }

  var NO_WEBGL = 'This browser cannot draw Moltrip: WebGL is missing or turned off. Turn on hardware ' +
                 'acceleration, or open the page in another browser.';

  // Whether a WebGL context can be made. Making one costs time, so the page asks only after the
  // game could not start; before, it only looks for the interface.
  function webglWorks() {
    try {
      var probe = document.createElement('canvas');
      return !!(probe.getContext('webgl') || probe.getContext('experimental-webgl'));
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run Moltrip: it has no WebAssembly. Open the page in a current browser.');
    return;
  }
  if (!window.WebGLRenderingContext) {
    fail(NO_WEBGL);
    return;
  }

  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    fail('The graphics stopped working. Reload the page to play on; your progress is saved.');
  });

  // The build's files under their hashed names, with their sizes (web/publish.mjs writes the list).
  var build = JSON.parse(document.getElementById('build').textContent);
  performance.mark('moltrip-page');

  // One bar over everything before the game shows: every byte the first frame needs fills the bar's
  // first four fifths, the game's start (its steps, then the level's opening and its pictures, each
  // a task of its own) the last fifth. How many steps there are is not known ahead, so each takes a
  // part of what is left of the bar: it keeps moving, and never runs out before the game shows.
  var total = 0;
  var received = 0;
  var stepsTaken = 0;
  var DOWNLOADS = 0.8;
  Object.keys(build.files).forEach(function (name) { total += build.files[name].size; });
  // At most ten times a second: the start's steps come several a display frame, and each change of
  // the bar costs the page a style pass and a commit on the thread the game starts on.
  var nextFraction = null;
  function showProgress(fraction) {
    if (nextFraction === null) {
      setTimeout(function () {
        progress.style.transform = 'scaleX(' + nextFraction + ')';
        nextFraction = null;
      }, 100);
    }
    nextFraction = Math.min(1, fraction);
  }
  function arrived(bytes) {
    received += bytes;
    showProgress(DOWNLOADS * received / total);
  }
  function stepTaken() {
    stepsTaken += 1;
    showProgress(DOWNLOADS + (1 - DOWNLOADS) * (1 - Math.pow(0.97, stepsTaken)));
  }

  // Launched from the service worker's cache, the files come from the phone's own storage: they are
  // taken whole, as they are, so that the browser can reuse the code it compiled from them last time
  // (it keeps compiled wasm and scripts beside cached files); the bar moves file by file. Over the
  // network, every chunk moves the bar.
  var fromCache = !!(navigator.serviceWorker && navigator.serviceWorker.controller);

  // A download; `take` gets the response, with a body that moves the bar as it comes.
  function download(name, take) {
    var file = build.files[name];
    return fetch(file.url).then(function (response) {
      if (!response.ok) throw new Error(file.url + ': ' + response.status);
      if (fromCache) {
        return Promise.resolve(take(response)).then(function (done) {
          performance.mark('moltrip-' + name);
          arrived(file.size);
          return done;
        });
      }
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) return controller.close();
            arrived(chunk.value.byteLength);
            controller.enqueue(chunk.value);
          });
        },
        cancel: function (reason) { return reader.cancel(reason); }
      });
      return take(new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } }));
    }).catch(function () {
      throw new Error('Moltrip could not be loaded (' + file.url + '). Check the connection and reload.');
    });
  }

  var wasm = download('moltrip.wasm', function (response) {
    // Compiled while it downloads.
    return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
                                        : response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
  });
  var content = download('content.data', function (response) { return response.arrayBuffer(); });
  // The scripts: their text over the network (run once all has come); from the cache, run from
  // their files, whose compiled code the browser keeps.
  var scripts = ['content.js', 'moltrip.js'].map(function (name) {
    if (fromCache) {
      arrived(build.files[name].size);
      return { src: build.files[name].url };
    }
    return download(name, function (response) { return response.text(); }).then(function (text) { return { text: text }; });
  });

  window.Module = {
    canvas: canvas,
    // A page (or a test) that sets window.moltripArguments before this script runs passes those
    // command-line options to the game, e.g. ['--no-vsync', '--scene', '1'].
    arguments: Array.isArray(window.moltripArguments) ? window.moltripArguments.map(String) : [],
    // The content loader and the game find their files under the build's names.
    locateFile: function (name) { return build.files[name] ? build.files[name].url : name; },
    // The packed content is here already: the content loader does not download it again.
    getPreloadedPackage: function () {
      var bytes = Module.contentBytes;
      Module.contentBytes = null;
      return bytes;
    },
    // The wasm compiled while it downloaded: the game instantiates it with its imports.
    instantiateWasm: function (imports, receive) {
      wasm.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          performance.mark('moltrip-instantiated');
          receive(instance, module);
        });
      }).catch(function (error) {
        fail('Moltrip could not start (' + error.message + '). Reload the page to try again.');
      });
      return {};
    },
    // What the game tells the page (app/BrowserPage.h).
    onGameEvent: function (event) {
      if (event === 'step') {
        stepTaken();
      } else if (event === 'started') {
        performance.mark('moltrip-started');
      } else if (event === 'first-frame') {
        window.moltripFirstFrame = performance.now();
        status.classList.add('hidden');
        keepForOffline();
      } else if (event === 'start-failed') {
        fail(webglWorks() ? 'Moltrip could not start. Reload the page to try again.' : NO_WEBGL);
      } else if (event === 'stopped') {
        fail('Moltrip stopped. Reload the page to play on; your progress is saved.');
      }
    },
    onAbort: function (what) {
      fail('Moltrip stopped (' + what + '). Reload the page to play on; your progress is saved.');
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); }
  };

  // The content's loader runs first, then the game; both once everything has arrived, so that the
  // content is unpacked from memory and the game starts with its wasm compiled.
  Promise.all([content, wasm].concat(scripts)).then(function (done) {
    Module.contentBytes = done[0];
    performance.mark('moltrip-downloaded');
    done.slice(2).forEach(function (source) {
      var script = document.createElement('script');
      if (source.src) {
        script.src = source.src;
        script.async = false;  // in order: the content's loader first
        script.onerror = function () { fail('Moltrip could not be loaded (' + source.src + '). Reload the page.'); };
      } else {
        script.text = source.text;
      }
      document.body.appendChild(script);
    });
  }).catch(function (error) { fail(error.message); });

  // The service worker keeps this build for the next launches, online or not. It is registered
  // once the game runs, so that it takes the files from the browser's cache instead of the network,
  // and never competes with the first visit's downloads.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function (error) {
      console.warn('the game cannot be kept for offline play: ' + error.message);
    });
  }

  // A phone's first tap: full screen, and upright. Either may be refused (a desktop browser, an
  // iPhone, an installed app that already is full screen); the game plays the same without.
  function fullScreenOnce(event) {
    if (event.pointerType !== 'touch') return;
    document.removeEventListener('pointerup', fullScreenOnce, true);
    var root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
    }).catch(function () {});
  }
  document.addEventListener('pointerup', fullScreenOnce, true);
})();
