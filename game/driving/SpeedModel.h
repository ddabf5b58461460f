#pragma once
// The player car's speed model: how fast the taxi goes one frame on, from its driving state and its
// speeds. It is the one home of that rule. The car's controller runs it every frame; the drivers that
// play the levels headless (tools/autoplay) run it ahead to foresee where the taxi will be, so a
// component that changes the car's speeds (PlayerController::setSpeeds) changes their foresight too.

#include <cstdint>

#include "engine/core/Math.h"

namespace moltrip {

// What the speed model does with the car. PlayerController::State is this type; it lives here so
// that a driver can run the model without the controller's component header.
enum class DriveState : std::int32_t {
    accelerate = 0,  // approaches maxSpeed
    decelerate = 1,  // approaches minSpeed, from above or from below
    stop = 2,        // stands, at once
};

// The speeds a player car drives with: its scene's settings, or what a component has set since.
struct CarSpeeds {
    float maxSpeed = 6;         // top speed, world units per second; must be above minSpeed
    float minSpeed = 1;         // crawl speed after a release, world units per second
    float acceleration = 0.2f;  // fraction of the gap to the target speed closed each frame, 0..1

    // Whether a car can drive with them: the engine's pitch divides by maxSpeed - minSpeed.
    bool usable() const {
        return minSpeed >= 0 && maxSpeed > minSpeed && acceleration >= 0 && acceleration <= 1;
    }
};

// The speed after one frame. The approach is counted in frames, not seconds: each frame closes the
// same fraction of the gap to the target, whatever the frame's duration. A state outside the three
// (a scene may hold one) keeps the speed.
inline float nextSpeed(DriveState state, float currentSpeed, const CarSpeeds& speeds) {
    switch (state) {
        case DriveState::accelerate:
            return engine::lerp(currentSpeed, speeds.maxSpeed, speeds.acceleration);
        case DriveState::decelerate:
            return engine::lerp(currentSpeed, speeds.minSpeed, speeds.acceleration);
        case DriveState::stop:
            return 0;
    }
    return currentSpeed;
}

}  // namespace moltrip
