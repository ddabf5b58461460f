#pragma once
// Runs the real game headless for tests: the shipped content, the real Box2D world, an in-memory
// saved store, a fixed frame time and a fixed seed. Scenes are opened by build index or by file.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/SceneLibrary.h"  // tests read scenes of the build through runtime().scenes()
#include "engine/store/KeyValueStore.h"
#include "game/GameRuntime.h"
#include "game/InputScript.h"

namespace moltrip::testing {

inline constexpr double kFrame = 1.0 / 60;

// The content folder of the source tree.
std::filesystem::path contentDir();
// The tests' own scene fixtures (tests/content/), searched after the content folder; they use the
// shipped templates, sprites and sounds.
std::filesystem::path testContentDir();

class GameHarness {
  public:
    explicit GameHarness(std::uint64_t seed = 1, engine::KeyValueStore* store = nullptr);

    engine::World& world() { return runtime_->world(); }
    GameRuntime& runtime() { return *runtime_; }
    engine::KeyValueStore& store() { return runtime_->store(); }

    // Opens a scene of the build list now and runs one frame so that everything has started.
    void open(int buildIndex);
    // The build index of the last level content/build.json lists; it leads on to level 1.
    int lastLevel() { return runtime_->scenes().sceneCount() - 1; }
    // Stops the open level's cross traffic: the spawners are switched off and the cars already
    // made are removed, for tests of what the player car does on an empty road.
    void clearTraffic();
    // Opens a scene file by its content path ("Scenes/Level1.json", or a fixture: "TestTrack.json").
    void openFile(const std::string& contentPath);

    // The duration of each frame that frames() runs; kFrame unless a test asks for another.
    double frameSeconds = kFrame;

    void frames(int n);
    void seconds(double s) { frames(static_cast<int>(s / frameSeconds + 0.5)); }
    // Runs frames until the condition holds; false when maxSeconds pass first.
    template <class Condition>
    bool until(Condition condition, double maxSeconds = 120) {
        const int limit = static_cast<int>(maxSeconds / frameSeconds);
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            frames(1);
        }
        return condition();
    }

    // Plays an input script while frames run (see InputScript).
    void play(const std::string& scriptContentPath);

    engine::Object* find(const std::string& name) { return world().findByName(name); }

  private:
    std::unique_ptr<GameRuntime> runtime_;
    std::unique_ptr<InputScript> script_;
};

}  // namespace moltrip::testing
