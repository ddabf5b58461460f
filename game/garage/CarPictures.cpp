#include "game/garage/CarPictures.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/LoadTemplate.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteCopy.h"

namespace moltrip {
namespace {

template <class Target>
void put(const engine::World& world, int carIndex, Target& target) {
    const std::string path = carTemplatePath(carIndex);
    try {
        if (!engine::copySprite(*engine::loadTemplate(world, path), target))
            engine::Log::error(path +
                               ": the car's template has no sprite renderer with a sprite on its root");
    } catch (const std::exception& e) {
        engine::Log::error(std::string("no picture for car ") + std::to_string(carIndex) + ": " + e.what());
    }
}

}  // namespace

std::string carTemplatePath(int carIndex) { return "Cars/" + std::to_string(carIndex); }

void putCarPicture(const engine::World& world, int carIndex, engine::Image& target) {
    put(world, carIndex, target);
}

void putCarPicture(const engine::World& world, int carIndex, engine::SpriteRenderer& target) {
    put(world, carIndex, target);
}

}  // namespace moltrip
