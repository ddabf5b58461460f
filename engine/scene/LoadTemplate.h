#pragma once
// Templates named by a content path at run time ("Cars/2"), read through the world's
// assets, so each file is read once and then shared.

#include <memory>
#include <string_view>

#include "engine/scene/Template.h"

namespace engine {

class World;

// The template at this content path; ".json" may be left out. Throws AssetError when there is no
// such file and SceneError when the file is broken, each naming the path.
std::shared_ptr<const Template> loadTemplate(const World& world, std::string_view path);

}  // namespace engine
