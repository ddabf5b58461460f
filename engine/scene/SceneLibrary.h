#pragma once
// The game's scenes by build index, for World::setSceneSource. The build list is a content file
// {"scenes": ["Scenes/Boot.json", "Scenes/Level1.json", ...]}; a scene's place in it is its build
// index. Each buildScene reads its file afresh; templates are cached by Assets.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class SceneLibrary : public SceneSource {
  public:
    // Scenes by content path, in build order. The registry and the assets must outlive the library.
    SceneLibrary(const TypeRegistry& registry, Assets& assets, std::vector<std::string> scenes);

    // Reads the build list at a content path. Throws SceneError when it is malformed or names a
    // scene file that does not exist.
    static std::shared_ptr<SceneLibrary> fromBuildList(const TypeRegistry& registry, Assets& assets,
                                                       std::string_view buildList = "build.json");

    int sceneCount() const override { return static_cast<int>(scenes_.size()); }
    // Throws SceneError for a refused file and std::out_of_range for an index outside the list.
    std::vector<std::shared_ptr<Object>> buildScene(int buildIndex) override;
    // Reads the file a few objects a step (SceneReading).
    std::unique_ptr<SceneBuild> startBuild(int buildIndex) override;

    const std::vector<std::string>& scenes() const { return scenes_; }
    // Reads a scene of the build without running it (the level checker).
    SceneReport check(int buildIndex);

  private:
    const std::string& pathAt(int buildIndex) const;

    SceneLoader loader_;
    std::vector<std::string> scenes_;
};

}  // namespace engine
