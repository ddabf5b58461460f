/*
 * Draws a value as a rounded background with a proportional fill on top. The setters clamp the
 * stored value, and fraction() clamps again when drawing, since the public fields can also be
 * written directly.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/render/Painter.h"

namespace engine {

void Slider::describe(TypeBuilder<Slider>& type) {
    type.field("minimum", &Slider::minimum)
        .field("maximum", &Slider::maximum)
        .field("value", &Slider::value)
        .field("fillColor", &Slider::fillColor)
        .field("backgroundColor", &Slider::backgroundColor)
        .field("cornerRadius", &Slider::cornerRadius)
        .field("padding", &Slider::padding)
        .field("vertical", &Slider::vertical);
}

void Slider::setMinimum(float v) {
    minimum = v;
    setValue(value);
}

void Slider::setMaximum(float v) {
    // Clamping changes the value for good: lowering the maximum from 10 to 5 turns 8 into 5, and
    // raising it again leaves 5.
    maximum = v;
    setValue(value);
}

void Slider::setValue(float v) {
    // std::clamp needs its bounds in order, and setting one end at a time can put the minimum
    // above the maximum.
    const float low = std::min(minimum, maximum);
    const float high = std::max(minimum, maximum);
    value = std::clamp(v, low, high);
}

float Slider::fraction() const {
    // Also keeps an empty range from dividing by zero; the negated test catches NaN bounds too.
    if (!(maximum > minimum)) return 0;
    return std::clamp((value - minimum) / (maximum - minimum), 0.0f, 1.0f);
}

void Slider::drawUi(const UiDrawContext& context, const UiNode& node) {
    if (node.size.x <= 0 || node.size.y <= 0) return;
    Painter& painter = context.painter;
    const float thickness = vertical ? node.size.x : node.size.y;
    const float radius = cornerRadius < 0 ? thickness * 0.5f : cornerRadius;
    Color back = backgroundColor;
    back.a *= node.opacity;
    painter.roundedRect(node.toOutput, node.size, radius, back);

    const float f = fraction();
    if (f <= 0) return;
    const Vec2 inner{std::max(node.size.x - 2 * padding, 0.0f), std::max(node.size.y - 2 * padding, 0.0f)};
    Vec2 fill = inner;
    Vec2 centre{0, 0};
    if (vertical) {
        fill.y = inner.y * f;
        // Keeps the fill's lower end in place: with 100 inside and a fraction of 0.25, it is 25
        // high, centred at -37.5, and spans -50 to -25.
        centre.y = (fill.y - inner.y) * 0.5f;
    } else {
        fill.x = inner.x * f;
        centre.x = (fill.x - inner.x) * 0.5f;
    }
    Color front = fillColor;
    front.a *= node.opacity;
    const float innerRadius = std::max(radius - padding, 0.0f);
    painter.roundedRect(node.toOutput * Affine::translation(centre), fill, innerRadius, front);
}

}  // namespace engine
