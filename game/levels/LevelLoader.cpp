/*
 * Opens scenes by build index, taking the index for a restart or for the next level from the
 * current GameManager. Those two calls need a game manager to exist already; LoadLEvel is given
 * its index and needs none.
 */
#include "game/levels/LevelLoader.h"

#include "engine/core/World.h"
#include "game/levels/GameManager.h"

namespace moltrip {

engine::Ref<LevelLoader> LevelLoader::instance;

void LevelLoader::describe(engine::TypeBuilder<LevelLoader>& type) {
    type.method("LoadCurrent", &LevelLoader::LoadCurrent)
        .method("LoadNext", &LevelLoader::LoadNext)
        .method("LoadLEvel", &LevelLoader::LoadLEvel);
}

void LevelLoader::onCreate() { instance = engine::refTo(*this); }

void LevelLoader::LoadCurrent() { world().loadScene(GameManager::instance->currentLevel); }

void LevelLoader::LoadNext() { world().loadScene(GameManager::instance->nextLevel); }

void LevelLoader::LoadLEvel(int buildIndex) { world().loadScene(buildIndex); }

}  // namespace moltrip
