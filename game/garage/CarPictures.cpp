/*
 * Loads a car's template by its index and copies the sprite on its root to a UI image or a scene
 * sprite. One template helper does the copying for both kinds of target and reports failure as
 * text, which leaves its callers to choose between an error and a warning with a fallback to car
 * 0.
 */
#include "game/garage/CarPictures.h"

#include <exception>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/LoadTemplate.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteCopy.h"

namespace moltrip {
namespace {

// Puts the picture; returns why it could not, or nothing when it did.
template <class Target>
std::string tryPut(const engine::World& world, int carIndex, Target& target) {
    const std::string path = carTemplatePath(carIndex);
    try {
        // An empty string means success. Failure comes in two forms, a false result from the copy
        // or an exception while loading, and both end as a text.
        if (engine::copySprite(*engine::loadTemplate(world, path), target)) return {};
        return path + ": the car's template has no sprite renderer with a sprite on its root";
    } catch (const std::exception& e) {
        return std::string("no picture for car ") + std::to_string(carIndex) + ": " + e.what();
    }
}

template <class Target>
void put(const engine::World& world, int carIndex, Target& target) {
    if (const std::string why = tryPut(world, carIndex, target); !why.empty()) engine::Log::error(why);
}

// Said once per car for the whole run: every display of every level reads the same saved value.
bool firstMissing(int carId) {
    static std::set<int> told;
    // The insert reports true only when the id was not in the set yet, so a repeated id stays
    // quiet.
    return told.insert(carId).second;
}

template <class Target>
void putChosen(const engine::World& world, int carId, Target& target) {
    const std::string why = tryPut(world, carId, target);
    if (why.empty()) return;
    if (firstMissing(carId))
        engine::Log::warning("the saved \"Car ID\" " + std::to_string(carId) + " has no picture (" + why +
                             "); the chosen-car displays show car 0");
    // Car 0 has just failed if it was the chosen one, so it is not tried again.
    if (carId != 0) put(world, 0, target);
}

}  // namespace

std::string carTemplatePath(int carIndex) { return "Cars/" + std::to_string(carIndex); }

void putCarPicture(const engine::World& world, int carIndex, engine::Image& target) {
    put(world, carIndex, target);
}

void putCarPicture(const engine::World& world, int carIndex, engine::SpriteRenderer& target) {
    put(world, carIndex, target);
}

void putChosenCarPicture(const engine::World& world, int carId, engine::Image& target) {
    putChosen(world, carId, target);
}

void putChosenCarPicture(const engine::World& world, int carId, engine::SpriteRenderer& target) {
    putChosen(world, carId, target);
}

}  // namespace moltrip
