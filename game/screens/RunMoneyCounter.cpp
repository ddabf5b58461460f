#include "game/screens/RunMoneyCounter.h"

#include <string>

#include "engine/render/RenderSystem.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Canvas.h"
#include "game/levels/GameManager.h"

namespace moltrip {

void RunMoneyCounter::describe(engine::TypeBuilder<RunMoneyCounter>& type) {
    type.field("text", &RunMoneyCounter::text, engine::required).field("pulse", &RunMoneyCounter::pulse);
}

void RunMoneyCounter::arrive(int amount) {
    inFlight_ -= amount;
    if (engine::Animator* animator = pulse.get()) animator->setTrigger("Land");
}

// After the frame steps, so that a pop-up that lands this frame is counted in this frame's picture.
void RunMoneyCounter::onLateUpdate() {
    const int arrived = addMoneySaturating(GameManager::instance->money, -inFlight_);
    if (arrived == shown_) return;
    shown_ = arrived;
    text->setText(std::to_string(arrived));
}

engine::Vec2 RunMoneyCounter::referencePoint() const {
    const engine::Canvas* canvas = nullptr;
    for (engine::Object* o = &object(); o && !canvas; o = o->parent())
        canvas = o->getComponent<engine::Canvas>();
    if (!canvas) return {};
    // Laid out on the screen's area drawn at its own size, "output" pixels are reference pixels.
    engine::Vec2 centre;
    canvas->walk(engine::Viewport::ofArea(engine::screenArea(world())), [&](const engine::UiNode& node) {
        if (node.object == &object()) centre = node.toOutput.apply({0, 0});
    });
    return centre;
}

}  // namespace moltrip
