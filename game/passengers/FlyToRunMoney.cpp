#include "game/passengers/FlyToRunMoney.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "game/passengers/UIPickUpMessage.h"
#include "game/screens/RunMoneyCounter.h"

namespace moltrip {

void FlyToRunMoney::describe(engine::TypeBuilder<FlyToRunMoney>& type) {
    type.field("carried", &FlyToRunMoney::carried)
        .field("delay", &FlyToRunMoney::delay, engine::atLeast(0))
        .field("flightSeconds", &FlyToRunMoney::flightSeconds, engine::atLeast(0.01f))
        .field("endScale", &FlyToRunMoney::endScale, engine::atLeast(0));
}

// The pop-up's fare is set right after it is made, before its first frame.
void FlyToRunMoney::onStart() {
    counter = engine::refTo(world().findFirst<RunMoneyCounter>());
    const auto* message = getComponent<UIPickUpMessage>();
    if (!counter || !message) {
        removeSelf();
        return;
    }
    amount_ = message->amount;
    counter->expect(amount_);
    flying_ = true;
    startedAt_ = world().time();
}

void FlyToRunMoney::onUpdate() {
    if (!flying_) return;
    const engine::Camera* camera = engine::Camera::main(world());
    RunMoneyCounter* target = counter.get();
    if (!camera || !target || !target->isActiveAndEnabled()) {
        arrive();  // nowhere to fly to any more: the fare counts at once
        return;
    }
    const float t =
        std::clamp(static_cast<float>((world().time() - startedAt_ - delay) / flightSeconds), 0.0f, 1.0f);
    if (t <= 0) return;
    if (!departed_) {
        departed_ = true;
        from_ = carriedPoint();
    }
    // Eased at both ends, so the eye can follow it; the counter's point is found again every frame, as
    // the camera follows the car. The pop-up shrinks about its own centre, so its part is placed
    // after the shrink.
    const float eased = engine::applyEase(engine::Ease::easeInOut, t);
    const float scale = 1 + (endScale - 1) * eased;
    object().setLocalScale({scale, scale});
    const engine::Vec2 to = camera->referenceToWorld(target->referencePoint()).xy();
    const engine::Vec2 partOffset = carriedPoint() - object().position().xy();
    const engine::Vec2 at = from_ + (to - from_) * eased - partOffset;
    object().setPosition({at.x, at.y, object().position().z});
    if (t >= 1) {
        arrive();
        object().setActive(false);  // it has gone into the counter; its removal is already due
    }
}

// Taken away before it arrived (its removal, the level closing): the fare still counts.
void FlyToRunMoney::onDisable() { arrive(); }

engine::Vec2 FlyToRunMoney::carriedPoint() const {
    const auto* canvas = getComponent<engine::Canvas>();
    const engine::Object* part = carried.get();
    const engine::Camera* camera = canvas ? canvas->viewCamera() : nullptr;
    engine::Vec2 at = object().position().xy();
    if (!camera || !part) return at;
    // The part's place on the screen's area, in reference pixels, and the world point under it.
    const engine::Vec2 area = engine::screenArea(world());
    canvas->walk(engine::Viewport::ofArea(area), [&](const engine::UiNode& node) {
        if (node.object == part) at = camera->referenceToWorld(node.toOutput.apply({0, 0}), area).xy();
    });
    return at;
}

void FlyToRunMoney::arrive() {
    if (!flying_) return;
    flying_ = false;
    if (RunMoneyCounter* target = counter.get()) target->arrive(amount_);
}

}  // namespace moltrip
