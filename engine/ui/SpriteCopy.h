#pragma once
// Pictures taken from templates: the sprite of the sprite renderer on a template's root, put on a
// UI image or on another sprite renderer. Nothing else of the template is used and no object is
// made from it, so a template can stand for a picture ("the picture of car 2").

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/scene/Template.h"

namespace engine {

class Image;
class SpriteRenderer;

// The sprite of the sprite renderer on the template's root; nullptr when the root has none, or
// its renderer has no sprite.
std::shared_ptr<const Sprite> templateSprite(const Template& source);

// Sets the template's sprite on the target. Returns false and changes nothing when the template
// has no sprite to give.
bool copySprite(const Template& source, Image& target);
bool copySprite(const Template& source, SpriteRenderer& target);

}  // namespace engine
