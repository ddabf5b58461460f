/*
 * Takes the sprite from the renderer on a template's root and shares it with an image or another
 * renderer; both overloads find it through templateSprite().
 */
#include "engine/ui/SpriteCopy.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace engine {

std::shared_ptr<const Sprite> templateSprite(const Template& source) {
    const auto* renderer = source.root().getComponent<SpriteRenderer>();
    return renderer ? renderer->sprite : nullptr;
}

bool copySprite(const Template& source, Image& target) {
    auto sprite = templateSprite(source);
    // Tested before the assignment, so the target keeps its present picture.
    if (!sprite) return false;
    target.sprite = std::move(sprite);
    return true;
}

bool copySprite(const Template& source, SpriteRenderer& target) {
    auto sprite = templateSprite(source);
    if (!sprite) return false;
    target.sprite = std::move(sprite);
    return true;
}

}  // namespace engine
