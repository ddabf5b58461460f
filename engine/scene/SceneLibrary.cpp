/*
 * Turns a build index into a content path and hands that path to one SceneLoader, which reads the
 * scene whole, in steps or for a report. fromBuildList checks the list and the existence of its
 * files once, and no method changes the paths afterwards, so an index keeps its meaning. Paths
 * given straight to the constructor are first looked at when their scene is read.
 */
#include "engine/scene/SceneLibrary.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/scene/JsonDocument.h"
#include "engine/scene/SceneReport.h"

namespace engine {

SceneLibrary::SceneLibrary(const TypeRegistry& registry, Assets& assets, std::vector<std::string> scenes)
    : loader_(registry, assets), scenes_(std::move(scenes)) {}

std::shared_ptr<SceneLibrary> SceneLibrary::fromBuildList(const TypeRegistry& registry, Assets& assets,
                                                          std::string_view buildList) {
    using Place = SceneError::Place;
    const std::string name(buildList);
    std::filesystem::path file;
    try {
        file = assets.resolve(buildList);
    } catch (const AssetError& e) {
        throw SceneError(Place{name}, e.what());
    }
    const nlohmann::json list = parseJsonDocument(readWholeFile(file, name), name);
    if (!list.is_object())
        throw SceneError(Place{name}, "the build list is a JSON object {\"scenes\": [paths]}");
    // Done before "scenes" is looked for, so a misspelt key is named instead of being reported as
    // a missing list.
    for (const auto& [key, value] : list.items())
        if (key != "scenes")
            throw SceneError(Place{name}, "unknown key \"" + key + "\"; the build list has only \"scenes\"");
    auto scenes = list.find("scenes");
    if (scenes == list.end() || !scenes->is_array())
        throw SceneError(Place{name}, "\"scenes\" is missing or is not a list of content paths");
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const auto& path = (*scenes)[i];
        Place place{name, "", "", std::string("scenes[").append(std::to_string(i)) + "]"};
        if (!path.is_string())
            throw SceneError(place, "a scene is named by its content path, found " + path.dump());
        // A missing scene is found when the game starts, not when a player reaches it.
        try {
            assets.resolve(path.get<std::string>(), ".json");
        } catch (const AssetError& e) {
            throw SceneError(place, e.what());
        }
        // Kept as the list spells it; the resolved file is dropped, and reading the scene resolves
        // the path again.
        paths.push_back(path.get<std::string>());
    }
    return std::make_shared<SceneLibrary>(registry, assets, std::move(paths));
}

const std::string& SceneLibrary::pathAt(int buildIndex) const {
    // Both ends are checked before the cast below, which would turn -1 into a huge index.
    if (buildIndex < 0 || buildIndex >= sceneCount())
        throw std::out_of_range(
            std::string("there is no scene with build index ").append(std::to_string(buildIndex)) +
            " (the build has " + std::to_string(sceneCount()) + ")");
    return scenes_[static_cast<std::size_t>(buildIndex)];
}

std::vector<std::shared_ptr<Object>> SceneLibrary::buildScene(int buildIndex) {
    return loader_.read(pathAt(buildIndex)).roots;
}

namespace {

class ReadingBuild final : public SceneBuild {
  public:
    ReadingBuild(const SceneLoader& loader, const std::string& path) : reading_(loader, path) {}
    bool step(Clock::time_point deadline) override { return reading_.step(deadline); }
    // Works once, after step has returned false: earlier, contents() throws, and later the
    // moved-from list is empty.
    std::vector<std::shared_ptr<Object>> takeRoots() override { return std::move(reading_.contents().roots); }

  private:
    SceneReading reading_;
};

}  // namespace

std::unique_ptr<SceneBuild> SceneLibrary::startBuild(int buildIndex) {
    // The index is checked and the path resolved right here, so either fault throws before the
    // first step.
    return std::make_unique<ReadingBuild>(loader_, pathAt(buildIndex));
}

SceneReport SceneLibrary::check(int buildIndex) { return loader_.check(pathAt(buildIndex)); }

}  // namespace engine
