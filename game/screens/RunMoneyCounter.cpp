#include "game/screens/RunMoneyCounter.h"

#include <string>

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
    engine::Affine frame;
    // The default viewport is the reference area itself, so "output" pixels are reference pixels.
    if (!canvas || !canvas->frameToOutput(engine::Viewport{}, frame)) return {};
    engine::Vec2 centre;
    canvas->walk(frame, [&](const engine::UiNode& node) {
        if (node.object == &object()) centre = node.toOutput.apply({0, 0});
    });
    return centre;
}

}  // namespace moltrip
