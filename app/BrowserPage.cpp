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

EM_JS(int, pageWasActivated, (), {
    if (navigator.userActivation) return navigator.userActivation.hasBeenActive ? 1 : 0;
    return soundGestureSeen ? 1 : 0;  // web/sound.js, where the browser does not say
});

}  // namespace

bool pageAllowsSound() { return pageWasActivated() != 0; }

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
    notifyGameEvent(event == PageEvent::firstFrame    ? "first-frame"
                    : event == PageEvent::startFailed ? "start-failed"
                                                      : "stopped");
}

}  // namespace moltrip
