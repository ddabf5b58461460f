/*
 * Passes a restart on to the scene's level loader, which is looked up at each call and has to be
 * there.
 */
#include "game/levels/UIRestartTimer.h"

#include "engine/core/World.h"
#include "game/levels/LevelLoader.h"

namespace moltrip {

void UIRestartTimer::describe(engine::TypeBuilder<UIRestartTimer>& type) {
    type.method("Restart", &UIRestartTimer::Restart);
}

void UIRestartTimer::Restart() { world().findFirst<LevelLoader>()->LoadCurrent(); }

}  // namespace moltrip
