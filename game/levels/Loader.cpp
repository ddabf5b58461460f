#include "game/levels/Loader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/levels/SavedKeys.h"

namespace moltrip {

void Loader::onStart() {
    const int last = world().service<engine::KeyValueStore>().readInt(keys::kLastLevel, 1);
    // A saved level that this build no longer has (an older save, a damaged file) would leave the
    // player on the empty boot scene for ever, and 0, the boot scene itself, would reopen it every
    // frame; the first level is opened instead. The saved key itself is left alone: the level's
    // game manager writes it again.
    if (last >= 1 && world().loadScene(last)) return;
    if (last == 1) return;  // the build has no level 1 either; the scene load has said so
    engine::Log::warning("the last level played (" + std::to_string(last) +
                         ") is not in this build; opening level 1");
    world().loadScene(1);
}

}  // namespace moltrip
