/*
 * Each frame runs the shared speed model on the current state and hands the result to the path
 * follower, the brake lights and the engine's pitch. Input, station stops and the start control
 * change only the state, so the speed itself is written in one place. A stop at an active station
 * is left either by a timer, when a rider is aboard, or by TakeAboard, when one gets in.
 * Collisions and the finish are passed on to GameManager, whose continued event comes back here to
 * restart the car.
 */
#include "game/driving/PlayerController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/GameNames.h"
#include "game/levels/GameManager.h"
#include "game/passengers/Pasanger.h"
#include "game/passengers/Station.h"
#include "game/screens/UIManager.h"

namespace moltrip {

void PlayerController::describe(engine::TypeBuilder<PlayerController>& type) {
    type.field("state", &PlayerController::state)
        .field("maxSpeed", &PlayerController::maxSpeed, engine::atLeast(0))
        .field("minSpeed", &PlayerController::minSpeed, engine::atLeast(0))
        .field("acceleration", &PlayerController::acceleration, engine::between(0, 1))
        .field("breakLights", &PlayerController::breakLights, engine::required)
        .field("audioSource", &PlayerController::audioSource, engine::required)
        .field("carCollider", &PlayerController::carCollider, engine::required)
        .method("HandleAccelerationInout", &PlayerController::HandleAccelerationInout)
        .method("StartMove", &PlayerController::StartMove)
        .method("GoFromStation", &PlayerController::GoFromStation)
        .method("Continue", &PlayerController::Continue)
        .delayedCall("PasangerExit", &PlayerController::PasangerExit)
        .delayedCall("EnableCarCollider", &PlayerController::EnableCarCollider);
}

void PlayerController::onCreate() { follower = engine::refTo(getComponent<engine::PathFollower>()); }

void PlayerController::onStart() { follower->speed = minSpeed; }

void PlayerController::onEnable() {
    GameManager::PlayerContinuedEvent.add(this, [this] { Continue(); });
}

void PlayerController::onDisable() { GameManager::PlayerContinuedEvent.remove(this); }

void PlayerController::onUpdate() {
    UpdateSpeed();
    // With speeds 6 and 1, standing gives 0.2, the crawl 1 / 5 * 0.8 + 0.2 = 0.36 and top speed
    // 1.16. Equal speeds would divide by zero.
    audioSource->pitch = currentSpeed / (maxSpeed - minSpeed) * 0.8f + 0.2f;
}

void PlayerController::UpdateSpeed() {
    currentSpeed = nextSpeed(state, currentSpeed, speeds());
    // A state outside the three matches no case, so the lights stay as they were.
    switch (state) {
        case State::accelerate:
            breakLights->setActive(false);
            break;
        case State::decelerate:
        case State::stop:
            breakLights->setActive(true);
            break;
    }
    follower->speed = currentSpeed;
}

// All three speeds are taken or none: the check comes before the first assignment, so a refusal
// leaves no mixture of old and new.
bool PlayerController::setSpeeds(const CarSpeeds& speeds) {
    if (!speeds.usable()) {
        engine::Log::error("PlayerController on '" + object().name() + "': refused speeds max " +
                           std::to_string(speeds.maxSpeed) + ", min " + std::to_string(speeds.minSpeed) +
                           ", acceleration " + std::to_string(speeds.acceleration) +
                           " (the top speed must be above the crawl, the crawl at least 0, the "
                           "acceleration within 0..1)");
        return false;
    }
    maxSpeed = speeds.maxSpeed;
    minSpeed = speeds.minSpeed;
    acceleration = speeds.acceleration;
    return true;
}

void PlayerController::HandleAccelerationInout(bool pressed) {
    isAccelerating = pressed;
    if (state == State::stop) return;  // at a station the input is only remembered
    state = pressed ? State::accelerate : State::decelerate;
}

void PlayerController::StartMove() {
    // Counts as a held press although the car only crawls at first: if no input comes before the
    // first station, GoFromStation accelerates away from it.
    isAccelerating = true;
    state = State::decelerate;
    UIManager::instance->HideMenu();
}

void PlayerController::GoFromStation() { state = isAccelerating ? State::accelerate : State::decelerate; }

void PlayerController::TakeAboard(engine::Object& rider) {
    pasanger = engine::refTo(rider);
    GoFromStation();
}

void PlayerController::onTriggerEnter(const engine::TriggerEnter& contact) {
    engine::Object& volume = *contact.otherObject;
    if (volume.compareTag(tags::kStation)) {
        Station* station = volume.getComponent<Station>();
        if (station && station->isActive) {
            state = State::stop;
            station->SpawnPasanger();
            // Only a stop with a rider aboard schedules the departure. The rider leaves at 0.5 s
            // and the car at 0.8 s, using the input held at that later moment.
            if (pasanger) {
                invoke("PasangerExit", kDropOffDelay);
                invoke("GoFromStation", kDepartureDelay);
            }
        }
    }
    if (volume.compareTag(tags::kFinish)) {
        volume.getComponent<engine::AudioSource>()->play();
        GameManager::instance->PlayerWon();
    }
}

void PlayerController::onCollisionBegin(const engine::Collision&) { GameManager::instance->PlayerLost(); }

void PlayerController::PasangerExit() {
    engine::Object* rider = pasanger.get();
    // A rider that no longer exists ends the drop-off here, without a payment.
    if (!rider) return;
    rider->setPosition(object().position());
    Pasanger* passenger = rider->getComponent<Pasanger>();
    // Both run while the rider is still hidden inside the car.
    passenger->SayEndReplica();
    passenger->Pay();
    rider->setActive(true);
    // The next station must find the car empty, or it would schedule another drop-off for the same
    // rider.
    pasanger.reset();
}

void PlayerController::Continue() {
    follower->setEnabled(true);
    follower->speed = minSpeed;  // the next frame step replaces it with currentSpeed
    // Any collision loses the run, so the car gets 3 seconds to clear whatever it hit before
    // collisions count again.
    carCollider->setEnabled(false);
    invoke("EnableCarCollider", 3.0f);
}

void PlayerController::EnableCarCollider() { carCollider->setEnabled(true); }

}  // namespace moltrip
