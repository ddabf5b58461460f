#pragma once
// Text in the user interface, placed in its rectangle by `align` and `verticalAlign`. An outline
// or a shadow keeps it legible over the road. Each string is rendered once per size and cached, so
// a label whose text does not change costs one textured quad per frame.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiElement.h"

namespace engine {

enum class VerticalAlign { top, middle, bottom };

template <>
struct EnumNames<TextAlign> {
    static const std::vector<std::pair<const char*, TextAlign>>& names();
};
template <>
struct EnumNames<VerticalAlign> {
    static const std::vector<std::pair<const char*, VerticalAlign>>& names();
};

class Label : public UiGraphic {
  public:
    std::string text;
    std::shared_ptr<const Font> font;  // none: the world's DefaultFont
    float size = 36;                   // the font's pixel size, in reference pixels
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::center;
    VerticalAlign verticalAlign = VerticalAlign::middle;
    bool wrap = false;        // breaks lines at the rectangle's width; line breaks always break
    bool shrinkToFit = true;  // text larger than the rectangle is drawn smaller to fit
    float outlineWidth = 0;   // reference pixels; 0 for none
    Color outlineColor{0, 0, 0, 0.85f};
    Vec2 shadowOffset{0, 0};  // reference pixels, +y up; [0, 0] for none
    Color shadowColor{0, 0, 0, 0.5f};

    static void describe(TypeBuilder<Label>& type);

    void setText(std::string value) { text = std::move(value); }

    void drawUi(const UiDrawContext& context, const UiNode& node) override;

  private:
    // The line last measured at its own size to shrink it to fit, so that a label whose text does
    // not change is measured once, not every frame.
    struct Measured {
        std::uint64_t font = 0;
        int pixelSize = 0;
        std::string text;
        int width = 0;
        int height = 0;
    };
    Measured measured_;
};

}  // namespace engine
