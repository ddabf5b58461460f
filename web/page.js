// The page around the game: it checks that the browser can run it, shows the loading screen
// while the content arrives, says clearly what went wrong when something does, and then starts
// content.js (the packed content) and moltrip.js (the game).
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

  window.Module = {
    canvas: canvas,
    // A page (or a test) that sets window.moltripArguments before this script runs passes those
    // command-line options to the game, e.g. ['--no-vsync', '--scene', '1'].
    arguments: Array.isArray(window.moltripArguments) ? window.moltripArguments.map(String) : [],
    // emscripten reports the download as "Downloading data... (done/total)".
    setStatus: function (text) {
      var parts = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (parts && Number(parts[2]) > 0) progress.style.width = (100 * Number(parts[1]) / Number(parts[2])) + '%';
    },
    // What the game tells the page (app/BrowserPage.h).
    onGameEvent: function (event) {
      if (event === 'first-frame') {
        window.moltripFirstFrame = performance.now();
        status.classList.add('hidden');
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

  function load(src) {
    var script = document.createElement('script');
    script.src = src;
    script.async = false;  // in order: the content's loader first
    script.onerror = function () { fail('Moltrip could not be loaded (' + src + '). Check the connection and reload.'); };
    document.body.appendChild(script);
  }
  load('content.js');
  load('moltrip.js');
})();
