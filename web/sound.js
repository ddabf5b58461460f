// Sound in the browser, linked into moltrip.js (--pre-js). A browser starts a page's audio only
// after the player has touched, clicked or typed; emscripten's own listener tries once, on the
// first touchstart, which phones do not count as such a gesture. So every touch, click or key
// resumes the game's audio until it runs.
function resumeSound() {
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var id in AL.contexts) {
    var context = AL.contexts[id];
    if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
  }
}
['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
  document.addEventListener(type, resumeSound, true);
});
