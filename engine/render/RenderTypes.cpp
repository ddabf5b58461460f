/*
 * Ties the render module to scene files and to asset loading: one function gives the type registry
 * a name for each component type, the other gives the asset service a loader for each asset type
 * and its file extension.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Assets.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Font.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RoadRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// The strings are names of their own, not derived from the classes, so renaming a class leaves the
// registered name as it was.
void registerRenderTypes(TypeRegistry& registry) {
    registry.add<Camera>("Camera");
    registry.add<CameraShake>("CameraShake");
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<LineRenderer>("LineRenderer");
    registry.add<RoadRenderer>("RoadRenderer");
}

void registerRenderAssets(Assets& assets) {
    assets.setLoader<Sprite>([](Assets&, const std::filesystem::path& file,
                                const std::string& path) { return Sprite::fromFile(file, path); },
                             ".svg");
    assets.setLoader<Font>([](Assets&, const std::filesystem::path& file,
                              const std::string& path) { return Font::fromFile(file, path); },
                           ".ttf");
}

}  // namespace engine
