#pragma once
// Opens level scenes: the same level again, the next one, or one by build index.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class LevelLoader : public engine::Component {
public:
    static engine::Ref<LevelLoader> instance;

    void LoadCurrent();       // the level starts again
    void LoadNext();          // the level the game manager names as next
    void LoadLEvel(int buildIndex);

    static void describe(engine::TypeBuilder<LevelLoader>& type);

protected:
    void onCreate() override;
};

// The boot scene's one component: opens the level that was opened last.
class Loader : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Loader>&) {}

protected:
    void onStart() override;
};

// On the lose screen: its Restart reloads the level.
class UIRestartTimer : public engine::Component {
public:
    void Restart();
    static void describe(engine::TypeBuilder<UIRestartTimer>& type);
};

}  // namespace moltrip
