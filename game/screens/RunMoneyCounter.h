#pragma once
// The run money while driving: a small counter on the screen that the fare pop-ups fly into
// (FlyToRunMoney). A fare on its way is held back from the number until it lands, so the number
// grows as each pop-up arrives.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Label.h"

namespace moltrip {

class RunMoneyCounter : public engine::Component {
  public:
    engine::Ref<engine::Label> text;      // the number
    engine::Ref<engine::Animator> pulse;  // optional: its "Land" clip plays as each fare arrives

    // A fare pop-up has set off towards the counter with this amount, and has arrived with it.
    void expect(int amount) { inFlight_ += amount; }
    void arrive(int amount);

    // The point the pop-ups fly to: the counter's centre, in reference pixels (origin top-left, y down).
    engine::Vec2 referencePoint() const;

    static void describe(engine::TypeBuilder<RunMoneyCounter>& type);

  protected:
    void onLateUpdate() override;

  private:
    int inFlight_ = 0;          // the fares of the pop-ups on their way
    std::optional<int> shown_;  // the number on the label, once written
};

}  // namespace moltrip
