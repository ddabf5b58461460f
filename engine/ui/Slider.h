#pragma once
// A bar that shows a value between a minimum and a maximum: a rounded background with a fill
// from the left (or from the bottom) in proportion to the value. It shows; it takes no input.

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiElement.h"

namespace engine {

class Slider : public UiGraphic {
  public:
    float minimum = 0;
    float maximum = 1;
    float value = 0;  // drawn clamped to minimum..maximum
    Color fillColor{0.98f, 0.76f, 0.18f, 1};
    Color backgroundColor{0, 0, 0, 0.35f};
    float cornerRadius = -1;  // reference pixels; negative: half the bar's thickness (a pill)
    float padding = 4;        // reference pixels between the background's edge and the fill
    bool vertical = false;    // fills from the bottom up instead of from the left

    static void describe(TypeBuilder<Slider>& type);

    // The setters keep value within minimum..maximum, as the value is read back.
    void setMinimum(float v);
    void setMaximum(float v);
    void setValue(float v);
    // 0..1: how full the bar is; 0 when the range is empty.
    float fraction() const;

    void drawUi(const UiDrawContext& context, const UiNode& node) override;
};

}  // namespace engine
