#pragma once
// A passenger: waits at a station, walks to the stopped player car, boards, rides, gets off at the
// next stop, pays its fare, says a parting phrase and walks to the stop's spawn point.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeRegistry.h"
#include "game/passengers/PasangerCarrier.h"

namespace moltrip {

class Pasanger : public engine::Component {
  public:
    static constexpr float kWalkSpeed = 1.0f;  // world units per second, straight at the walk target

    std::string startReplica;  // the opening line; empty unless the scene stores one
    std::string endReplica;    // the parting phrase, chosen at the drop-off
    std::vector<std::shared_ptr<const engine::Sprite>> sprites;  // the looks to choose from; at least one
    int money = 0;                                               // the fare paid at the drop-off
    std::shared_ptr<const engine::Template> moneyEffect;         // the money pop-up to copy
    engine::Ref<engine::Object> destination;  // where to walk after the ride: the next stop's spawn point

    void GoToPlayer();
    void SayEndReplica();
    void Pay();
    // Shows the opening line on the start-phrase canvas; free for the scene to bind.
    void ActivatePasanger();

    bool getIsInBus() const { return isInBus; }
    engine::Object* getMovePoint() const { return movePoint.get(); }

    static void describe(engine::TypeBuilder<Pasanger>& type);

  protected:
    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;
    void onTriggerEnter(const engine::TriggerEnter& contact) override;

  private:
    void InstantiateEndReplica();

    engine::Ref<PasangerCarrier> player;  // the player car
    engine::Ref<engine::RigidBody> body;
    engine::Ref<engine::Object> movePoint;  // the current walk target: the waiting spot at first
    bool isInBus = false;                   // set at boarding, never cleared
};

}  // namespace moltrip
