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

}  // namespace

void BrowserStore::writeInt(std::string_view key, std::int32_t value) {
    saved_->writeInt(key, value);
    notifySavesChanged();
}

void tellPage(PageEvent event) {
    notifyGameEvent(event == PageEvent::firstFrame    ? "first-frame"
                    : event == PageEvent::startFailed ? "start-failed"
                                                      : "stopped");
}

}  // namespace moltrip
