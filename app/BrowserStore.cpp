/*
 * Hands each write to the wrapped store, then calls the page's savesChanged hook if set.
 */
#include "app/BrowserStore.h"

#include <emscripten/emscripten.h>

namespace moltrip {

void BrowserStore::writeInt(std::string_view key, std::int32_t value) {
    saved_->writeInt(key, value);
    EM_ASM({
        if (Module['savesChanged']) Module['savesChanged']();
    });
}

}  // namespace moltrip
