#include "engine/render/Drawable.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

void sortForDrawing(std::vector<Drawable*>& drawables) {
    std::stable_sort(drawables.begin(), drawables.end(), [](const Drawable* a, const Drawable* b) {
        const bool sa = a->drawsOnScreen(), sb = b->drawsOnScreen();
        if (sa != sb) return !sa;
        if (a->drawSortingOrder() != b->drawSortingOrder())
            return a->drawSortingOrder() < b->drawSortingOrder();
        if (sa) return false;
        return a->object().position().z > b->object().position().z;
    });
}

float ownOpacity(const Object& object) {
    float opacity = 1;
    for (const auto& c : object.components())
        if (const auto* source = dynamic_cast<const OpacitySource*>(c.get()); source && c->enabled())
            opacity *= source->opacity();
    return opacity;
}

float inheritedOpacity(const Object& object) {
    float opacity = 1;
    for (const Object* o = &object; o; o = o->parent()) opacity *= ownOpacity(*o);
    return opacity;
}

}  // namespace engine
