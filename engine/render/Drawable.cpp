#include "engine/render/Drawable.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace engine {

void sortForDrawing(std::vector<Drawable*>& drawables) {
    // Each drawable's keys are read once (two virtual calls and a world position), not at every
    // comparison; the place in the list breaks ties, as a stable sort would keep them.
    struct Keyed {
        bool screen;
        int order;
        float depth;
        std::size_t place;
    };
    std::vector<Keyed> keys(drawables.size());
    for (std::size_t i = 0; i < drawables.size(); ++i) {
        const Drawable* d = drawables[i];
        const bool screen = d->drawsOnScreen();
        keys[i] = {screen, d->drawSortingOrder(), screen ? 0.0f : d->object().position().z, i};
    }
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.screen != b.screen) return !a.screen;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.place < b.place;
    });
    std::vector<Drawable*> sorted(drawables.size());
    for (std::size_t i = 0; i < keys.size(); ++i) sorted[i] = drawables[keys[i].place];
    drawables.swap(sorted);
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
