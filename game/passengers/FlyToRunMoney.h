#pragma once
// Carries a fare pop-up into the run's money counter: the pop-up shows where the fare was paid for
// a moment, so the player sees what was earned, then flies to the counter, shrinking, and is gone
// as the counter takes the amount. With no counter on the screen it stays and rises as it always
// has. Sits on the pop-up's root beside its UIPickUpMessage, which still removes it after 2 s.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class RunMoneyCounter;

class FlyToRunMoney : public engine::Component {
  public:
    engine::Ref<engine::Object> carried;  // the part of the pop-up that lands on the counter (its label)
    float delay = 0.6f;                   // game seconds shown in place before it sets off
    float flightSeconds = 0.55f;          // game seconds from its place to the counter
    float endScale = 0.6f;                // its size on arrival

    // Where `carried` is in the world now, through the pop-up's world canvas; the pop-up's own
    // position when there is no such part (or it is hidden).
    engine::Vec2 carriedPoint() const;

    static void describe(engine::TypeBuilder<FlyToRunMoney>& type);

  protected:
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

  private:
    void arrive();

    engine::Ref<RunMoneyCounter> counter;
    int amount_ = 0;
    double startedAt_ = 0;
    bool flying_ = false;
    bool departed_ = false;
    engine::Vec2 from_;  // where `carried` set off from
};

}  // namespace moltrip
