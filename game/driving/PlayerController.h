#pragma once
// The player's car: a three-state speed model that drives its path follower, the car's side of a
// station stop, the win at the finish, the loss at any collision, and the restart after a continue.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/paths/PathFollower.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeRegistry.h"
#include "game/driving/SpeedModel.h"
#include "game/passengers/PasangerCarrier.h"

namespace moltrip {

class PlayerController : public PasangerCarrier {
  public:
    // Stored as a 32-bit integer; a scene may hold a value outside the three, which changes nothing.
    // Declared with the speed model (SpeedModel.h), which is what the state drives.
    using State = DriveState;

    // A stop with a rider aboard, in game seconds from the stop: the rider gets off, then the car
    // leaves (the level checker times the waiting passengers' walks by these).
    static constexpr float kDropOffDelay = 0.5f;
    static constexpr float kDepartureDelay = 0.8f;

    State state = State::accelerate;               // the level's flow expects stop until StartMove
    engine::Ref<engine::Object> breakLights;       // shown while braking or stopped
    engine::Ref<engine::Object> pasanger;          // the carried passenger; none when empty
    engine::Ref<engine::AudioSource> audioSource;  // the engine sound; its pitch follows the speed
    engine::Ref<engine::Collider> carCollider;     // switched off for 3 s after a continue
    float currentSpeed = 0;                        // world units per second, handed to the follower
    bool isAccelerating = false;                   // the last hold input: true after a press

    // Bound to the press surface's press (true) and release (false).
    void HandleAccelerationInout(bool pressed);
    // Bound to the menu's start control.
    void StartMove();
    // Leaves a station, accelerating or not as the player's input is at this moment.
    void GoFromStation();
    // Restarts the car after a crash, once a rewarded video has been watched.
    void Continue();
    // The passenger has boarded: it rides until the next stop, and the car leaves this one.
    void TakeAboard(engine::Object& rider) override;

    float getMaxSpeed() const { return maxSpeed; }
    float getMinSpeed() const { return minSpeed; }
    float getAcceleration() const { return acceleration; }
    // The speeds the speed model drives with. A component that slows the car down (or speeds it up)
    // sets them here and puts them back when it is done; the model takes them from the next frame.
    CarSpeeds speeds() const { return {maxSpeed, minSpeed, acceleration}; }
    // Refuses speeds the car cannot drive with (see CarSpeeds::usable), logging why and keeping
    // those it has; true when they were taken.
    bool setSpeeds(const CarSpeeds& speeds);

    static void describe(engine::TypeBuilder<PlayerController>& type);

  protected:
    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void onTriggerEnter(const engine::TriggerEnter& contact) override;
    void onCollisionBegin(const engine::Collision& collision) override;

  private:
    void PasangerExit();
    void EnableCarCollider();
    void UpdateSpeed();

    float maxSpeed = 6;         // top speed, world units per second; must be above minSpeed
    float minSpeed = 1;         // crawl speed after a release, world units per second
    float acceleration = 0.2f;  // fraction of the gap to the target speed closed each frame, 0..1
    engine::Ref<engine::PathFollower> follower;
};

}  // namespace moltrip

template <>
struct engine::EnumNames<moltrip::PlayerController::State> {
    static const std::vector<std::pair<const char*, moltrip::PlayerController::State>>& names() {
        using S = moltrip::PlayerController::State;
        static const std::vector<std::pair<const char*, S>> list{
            {"accelerate", S::accelerate}, {"decelerate", S::decelerate}, {"stop", S::stop}};
        return list;
    }
};
