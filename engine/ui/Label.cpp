#include "engine/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Painter.h"

namespace engine {

const std::vector<std::pair<const char*, TextAlign>>& EnumNames<TextAlign>::names() {
    static const std::vector<std::pair<const char*, TextAlign>> list{
        {"left", TextAlign::left}, {"center", TextAlign::center}, {"right", TextAlign::right}};
    return list;
}

const std::vector<std::pair<const char*, VerticalAlign>>& EnumNames<VerticalAlign>::names() {
    static const std::vector<std::pair<const char*, VerticalAlign>> list{
        {"top", VerticalAlign::top}, {"middle", VerticalAlign::middle}, {"bottom", VerticalAlign::bottom}};
    return list;
}

void Label::describe(TypeBuilder<Label>& type) {
    type.field("text", &Label::text)
        .field("font", &Label::font)
        .field("size", &Label::size, atLeast(0))
        .field("color", &Label::color)
        .field("align", &Label::align)
        .field("verticalAlign", &Label::verticalAlign)
        .field("wrap", &Label::wrap)
        .field("shrinkToFit", &Label::shrinkToFit)
        .field("outlineWidth", &Label::outlineWidth)
        .field("outlineColor", &Label::outlineColor)
        .field("shadowOffset", &Label::shadowOffset)
        .field("shadowColor", &Label::shadowColor);
}

void Label::drawUi(const UiDrawContext& context, const UiNode& node) {
    if (text.empty() || node.opacity <= 0) return;
    const Font* face = font ? font.get() : context.defaultFont();
    if (!face) return;
    Painter& painter = context.painter;
    const float scale = node.toOutput.uniformScale();  // output pixels per reference pixel here
    if (scale <= 0) return;
    const int outline =
        outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale))) : 0;
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(node.size.x * scale))) : 0;
    int pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
    const bool fits = shrinkToFit && node.size.x > 0 && node.size.y > 0;
    auto fitted = [&](float width, float height) {
        const float fit = std::min(node.size.x * scale / width, node.size.y * scale / height);
        return fit < 1 ? std::max(4, static_cast<int>(std::floor(static_cast<float>(pixelSize) * fit)))
                       : pixelSize;
    };
    // One line is measured, not rendered, at its own size: a title a little too wide for its
    // rectangle is then rendered once, at the size it fits, rather than at both (and, on a GPU, at
    // a step between them while the painter takes the two sizes for a size that keeps changing).
    const bool oneLine = wrapWidth == 0 && text.find('\n') == std::string::npos;
    if (fits && oneLine) {
        if (measured_.font != face->id() || measured_.pixelSize != pixelSize || measured_.text != text) {
            const auto natural = painter.measureLine(*face, pixelSize, text);
            measured_ = {face->id(), pixelSize, text, natural ? natural->first : 0,
                         natural ? natural->second : 0};
        }
        if (measured_.width > 0 && measured_.height > 0)
            pixelSize = fitted(static_cast<float>(measured_.width), static_cast<float>(measured_.height));
    }
    std::optional<TextPicture> picture = painter.text(*face, pixelSize, text, outline, wrapWidth, align);
    if (!picture) return;
    // The picture's size in output pixels (a GPU may draw a text rendered larger, scaled down).
    auto outputWidth = [](const TextPicture& p) { return static_cast<float>(p.width) * p.drawScale; };
    auto outputHeight = [](const TextPicture& p) { return static_cast<float>(p.height) * p.drawScale; };
    if (fits && !oneLine) {
        const int smallerSize = fitted(outputWidth(*picture), outputHeight(*picture));
        if (smallerSize < pixelSize) {
            pixelSize = smallerSize;
            if (auto smaller = painter.text(*face, pixelSize, text, outline, wrapWidth, align))
                picture = smaller;
        }
    }

    // The text's extent in the element's frame, placed in the rectangle.
    const Vec2 extent{outputWidth(*picture) / scale, outputHeight(*picture) / scale};
    Vec2 centre{0, 0};
    if (align == TextAlign::left) centre.x = (extent.x - node.size.x) * 0.5f;
    if (align == TextAlign::right) centre.x = (node.size.x - extent.x) * 0.5f;
    if (verticalAlign == VerticalAlign::top) centre.y = (node.size.y - extent.y) * 0.5f;
    if (verticalAlign == VerticalAlign::bottom) centre.y = (extent.y - node.size.y) * 0.5f;
    // Whole output pixels keep glyphs crisp when the frame is not turned.
    Affine at = node.toOutput * Affine::translation(centre);
    if (at.b == 0 && at.c == 0) {
        const Vec2 topLeft = at.apply({-extent.x * 0.5f, extent.y * 0.5f});
        at.tx += std::round(topLeft.x) - topLeft.x;
        at.ty += std::round(topLeft.y) - topLeft.y;
    }
    const float grow = 2.0f * static_cast<float>(picture->outlineWidth) * picture->drawScale / scale;

    auto faded = [&](Color c) {
        c.a *= node.opacity;
        return c;
    };
    if (shadowOffset.x != 0 || shadowOffset.y != 0) {
        const Affine shadow = at * Affine::translation(shadowOffset);
        if (picture->outline) {
            painter.image(picture->outline, shadow, {extent.x + grow, extent.y + grow}, faded(shadowColor));
        } else {
            painter.image(picture->fill, shadow, extent, faded(shadowColor));
        }
    }
    if (picture->outline) {
        painter.image(picture->outline, at, {extent.x + grow, extent.y + grow}, faded(outlineColor));
    }
    painter.image(picture->fill, at, extent, faded(color));
}

}  // namespace engine
