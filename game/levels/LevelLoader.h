#pragma once
// Opens level scenes: the same level again, the next one, or one by build index.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class LevelLoader : public engine::Component {
  public:
    static engine::Ref<LevelLoader> instance;

    void LoadCurrent();  // the level starts again
    void LoadNext();     // the level the game manager names as next
    void LoadLEvel(int buildIndex);

    static void describe(engine::TypeBuilder<LevelLoader>& type);

  protected:
    void onCreate() override;
};

}  // namespace moltrip
