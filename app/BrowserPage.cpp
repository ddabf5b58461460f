/*
 * Carries saves and game moments from C++ to hooks that the page may set on Module; a hook that is
 * not set is skipped. Writes go straight through to the wrapped store, while changed_ remembers
 * them. committed() then makes one savesChanged call for all of them, either once no batch is open
 * or on a flush.
 */
#include "app/BrowserPage.h"

#include <emscripten/emscripten.h>

namespace moltrip {
namespace {

EM_JS(void, notifySavesChanged, (), {
    if (Module['savesChanged']) Module['savesChanged']();
});

EM_JS(void, notifyGameEvent, (const char* name), {
    if (Module['onGameEvent']) Module['onGameEvent'](UTF8ToString(name));
});

EM_JS(void, countGameFrame, (), { Module['gameFrames'] = (Module['gameFrames'] || 0) + 1; });

// Seen by web/sound.js. Not navigator.userActivation: a page opened from the browser's own controls
// (or by a test's browser) may count as activated before the player has touched it.
EM_JS(int, pageWasTouched, (), { return soundGestureSeen ? 1 : 0; });

}  // namespace

bool pageAllowsSound() { return pageWasTouched() != 0; }

void BrowserStore::writeInt(std::string_view key, std::int32_t value) {
    saved_->writeInt(key, value);
    changed_ = true;
    if (batchDepth_ == 0) committed();
}

void BrowserStore::beginBatch() {
    saved_->beginBatch();
    ++batchDepth_;
}

void BrowserStore::endBatch() {
    saved_->endBatch();
    // With two nested batches the depth goes 2, 1, 0, and the page is told at 0. Testing the depth
    // first keeps an unmatched call from taking it below 0, where writeInt() would stop telling
    // the page.
    if (batchDepth_ > 0 && --batchDepth_ == 0) committed();
}

void BrowserStore::flush() {
    saved_->flush();
    committed();
}

void BrowserStore::committed() {
    if (!changed_) return;
    changed_ = false;
    notifySavesChanged();
}

void tellPage(PageEvent event) {
    // Returns early because the chain below would report frameRan as "stopped", its last case.
    if (event == PageEvent::frameRan) return countGameFrame();
    notifyGameEvent(event == PageEvent::step          ? "step"
                    : event == PageEvent::started     ? "started"
                    : event == PageEvent::firstFrame  ? "first-frame"
                    : event == PageEvent::startFailed ? "start-failed"
                                                      : "stopped");
}

}  // namespace moltrip
