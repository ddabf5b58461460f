// Sound in the browser, linked into moltrip.js (--pre-js). A browser starts a page's audio only
// after the player has touched, clicked or typed, so the game opens its sound device only then
// (app/BrowserPage: pageAllowsSound reads soundGestureSeen below). Emscripten's own listener tries to resume once, on the first touchstart, which phones do
// not count as such a gesture; so every touch, click or key resumes the game's audio until it runs.
var soundGestureSeen = false;
function resumeSound() {
  soundGestureSeen = true;
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var id in AL.contexts) {
    var context = AL.contexts[id];
    if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
  }
}
['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
  document.addEventListener(type, resumeSound, true);
});
