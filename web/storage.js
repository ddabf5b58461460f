// The saved data in the browser, linked into moltrip.js (--pre-js). The game keeps its store in
// /saves; that folder lives in memory and is copied to IndexedDB soon after each save the game
// makes and whenever the page is hidden, since a phone may close a tab at any time. It is read
// back from IndexedDB before the game starts.

var SAVES_FOLDER = '/saves';

Module['arguments'] = (Module['arguments'] || []).concat(['--data-dir', SAVES_FOLDER, '--content', '/content']);

Module['preRun'] = [].concat(Module['preRun'] || [], function mountSaves() {
  FS.mkdir(SAVES_FOLDER);
  FS.mount(IDBFS, {}, SAVES_FOLDER);
  addRunDependency('saves');
  FS.syncfs(true, function (error) {
    if (error) err('saved data could not be read from the browser: ' + error);
    removeRunDependency('saves');
  });
});

// Copies /saves to IndexedDB. Calls that come while a copy runs are folded into one more copy.
var savesCopying = false;
var savesChangedSinceCopy = false;
function copySavesOut() {
  if (savesCopying) {
    savesChangedSinceCopy = true;
    return;
  }
  savesCopying = true;
  savesChangedSinceCopy = false;
  FS.syncfs(false, function (error) {
    savesCopying = false;
    if (error) err('saved data could not be written to the browser: ' + error);
    if (savesChangedSinceCopy) copySavesOut();
    if (Module['onSavesCopied']) Module['onSavesCopied'](error || null);
  });
}

// The game calls this after each write to its store: one copy for a burst of writes.
var savesTimer = 0;
Module['savesChanged'] = function () {
  if (savesTimer) return;
  savesTimer = setTimeout(function () {
    savesTimer = 0;
    copySavesOut();
  }, 50);
};

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') copySavesOut();
});
window.addEventListener('pagehide', copySavesOut);
