/*
 * Goes through the Assets service of the world, so callers need no loader of their own.
 */
#include "engine/scene/LoadTemplate.h"

#include "engine/core/Assets.h"
#include "engine/core/World.h"

namespace engine {

std::shared_ptr<const Template> loadTemplate(const World& world, std::string_view path) {
    return world.service<Assets>().load<Template>(path);
}

}  // namespace engine
