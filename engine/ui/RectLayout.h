#pragma once
// Gives a user-interface element its rectangle inside its parent's, in reference pixels.
//
// The element's anchor point (one of its corners, edge middles or its centre) sits on the same
// point of the parent's rectangle, moved by `offset` (+x right, +y up). A stretched side spans the
// parent's, less `inset` at each end. An element without a layout fills its parent's rectangle.
// `screen` stretches both ways and on over the bands beside the area, where a screen of another
// shape has them (a phone held sideways): a backdrop that dims the game dims them too, and a press
// surface takes presses there. It is meant for an element whose parent covers the area (a screen
// canvas, or an element stretched both ways under one); its children lay out on the area, as under
// an element stretched both ways.
// On top of the layout, the object's local position (reference pixels), rotation and scale apply
// about the rectangle's centre: the animator moves and pops elements through them.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

enum class Anchor { center, top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight };
enum class Stretch { none, width, height, both, screen };

template <>
struct EnumNames<Anchor> {
    static const std::vector<std::pair<const char*, Anchor>>& names();
};
template <>
struct EnumNames<Stretch> {
    static const std::vector<std::pair<const char*, Stretch>>& names();
};

// A rectangle by its centre and size, in the parent's frame (origin at the parent's centre, y up).
struct UiRect {
    Vec2 centre;
    Vec2 size;
};

class RectLayout : public Component {
  public:
    Anchor anchor = Anchor::center;
    Vec2 offset{0, 0};    // reference pixels from the parent's anchor point, +y up
    Vec2 size{100, 100};  // reference pixels; a stretched side ignores its part
    Stretch stretch = Stretch::none;
    float inset = 0;  // reference pixels kept free at each end of a stretched side

    static void describe(TypeBuilder<RectLayout>& type);

    // `bands`: how much wider and taller than the area the whole screen is, reference pixels.
    UiRect place(Vec2 parentSize, Vec2 bands = {0, 0}) const;
};

}  // namespace engine
