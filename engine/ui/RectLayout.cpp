/*
 * Turns a layout's fields into a centre and size in the parent's frame, and gives the anchor and
 * stretch values their text names. place() works from the fields and its arguments alone and
 * stores nothing, so it can be asked again for another parent size.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>

namespace engine {

const std::vector<std::pair<const char*, Anchor>>& EnumNames<Anchor>::names() {
    static const std::vector<std::pair<const char*, Anchor>> list{{"center", Anchor::center},
                                                                  {"top", Anchor::top},
                                                                  {"bottom", Anchor::bottom},
                                                                  {"left", Anchor::left},
                                                                  {"right", Anchor::right},
                                                                  {"topLeft", Anchor::topLeft},
                                                                  {"topRight", Anchor::topRight},
                                                                  {"bottomLeft", Anchor::bottomLeft},
                                                                  {"bottomRight", Anchor::bottomRight}};
    return list;
}

const std::vector<std::pair<const char*, Stretch>>& EnumNames<Stretch>::names() {
    static const std::vector<std::pair<const char*, Stretch>> list{{"none", Stretch::none},
                                                                   {"width", Stretch::width},
                                                                   {"height", Stretch::height},
                                                                   {"both", Stretch::both},
                                                                   {"screen", Stretch::screen}};
    return list;
}

void RectLayout::describe(TypeBuilder<RectLayout>& type) {
    type.field("anchor", &RectLayout::anchor)
        .field("offset", &RectLayout::offset)
        .field("size", &RectLayout::size)
        .field("stretch", &RectLayout::stretch)
        .field("inset", &RectLayout::inset);
}

UiRect RectLayout::place(Vec2 parent, Vec2 bands) const {
    // Anchor, size and inset play no part here; only the offset still moves the rectangle. The
    // bands are totals for both ends together: a parent of 1000 by 600 with bands of 200 by 0
    // gives 1200 by 600.
    if (stretch == Stretch::screen) return {offset, parent + bands};
    // -1, 0 or +1: which side of the parent (and of the element) the anchor is on.
    float sx = 0, sy = 0;
    switch (anchor) {
        case Anchor::center:
            break;
        case Anchor::top:
            sy = 1;
            break;
        case Anchor::bottom:
            sy = -1;
            break;
        case Anchor::left:
            sx = -1;
            break;
        case Anchor::right:
            sx = 1;
            break;
        case Anchor::topLeft:
            sx = -1, sy = 1;
            break;
        case Anchor::topRight:
            sx = 1, sy = 1;
            break;
        case Anchor::bottomLeft:
            sx = -1, sy = -1;
            break;
        case Anchor::bottomRight:
            sx = 1, sy = -1;
            break;
    }
    Vec2 s = size;
    const bool wide = stretch == Stretch::width || stretch == Stretch::both;
    const bool tall = stretch == Stretch::height || stretch == Stretch::both;
    // The inset is taken off both ends: a parent 300 wide with an inset of 20 leaves 260. An inset
    // over half the parent's side would give a negative length, so it stops at 0.
    if (wide) s.x = std::max(parent.x - 2 * inset, 0.0f);
    if (tall) s.y = std::max(parent.y - 2 * inset, 0.0f);
    // An unstretched size comes straight from the field and may be negative; it must be limited
    // before the centre is worked out from it.
    s = {std::max(s.x, 0.0f), std::max(s.y, 0.0f)};
    UiRect r;
    r.size = s;
    // A stretched side is centred; otherwise the anchor point of the element meets the parent's.
    r.centre.x = wide ? offset.x : sx * (parent.x - s.x) * 0.5f + offset.x;
    // Half the difference in size brings the two edges together. For a top anchor, a parent 400
    // high and an element 100 high give a centre at 150, so the element's top is at 200, the
    // parent's own edge.
    r.centre.y = tall ? offset.y : sy * (parent.y - s.y) * 0.5f + offset.y;
    return r;
}

}  // namespace engine
