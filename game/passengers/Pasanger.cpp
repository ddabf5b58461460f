/*
 * Takes a passenger through its ride by changing one walk target and one boarded flag. GoToPlayer
 * aims it at the car; touching the car's trigger takes it aboard, hides it and copies its
 * destination into the walk target, so the destination has to be set before boarding. The fixed
 * update walks it to whatever the target is, while Pay and SayEndReplica handle the fare and the
 * parting phrase.
 */
#include "game/passengers/Pasanger.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/GameNames.h"
#include "game/levels/GameManager.h"
#include "game/passengers/AudioManager.h"
#include "game/passengers/PasangerPhrase.h"
#include "game/passengers/PhrasesManager.h"
#include "game/passengers/UIPickUpMessage.h"
#include "game/passengers/UIProgressBars.h"
#include "game/screens/UIManager.h"

namespace moltrip {

void Pasanger::describe(engine::TypeBuilder<Pasanger>& type) {
    type.field("startReplica", &Pasanger::startReplica)
        .field("endReplica", &Pasanger::endReplica)
        .field("sprites", &Pasanger::sprites, engine::required)
        .field("money", &Pasanger::money)
        .field("moneyEffect", &Pasanger::moneyEffect, engine::required)
        .field("movePoint", &Pasanger::movePoint)
        .method("ActivatePasanger", &Pasanger::ActivatePasanger)
        .delayedCall("InstantiateEndReplica", &Pasanger::InstantiateEndReplica);
}

void Pasanger::onCreate() {
    body = engine::refTo(getComponent<engine::RigidBody>());
    player = engine::refTo(world().findFirst<PasangerCarrier>());
}

void Pasanger::onStart() {
    object().setRotation(0);
    // Each look equally likely; it does not change later.
    getComponent<engine::SpriteRenderer>()->sprite = world().random().pick(sprites);
}

void Pasanger::onFixedUpdate() {
    engine::Object* target = movePoint.get();
    if (!target) return;  // nowhere to go: stay put
    const engine::Vec3 p = object().position();
    const engine::Vec3 d = target->position() - p;
    const float length = d.length();
    // Practically at the target there is no usable direction and the division could be by zero, so
    // a zero vector keeps the passenger where it is.
    const engine::Vec3 u = length > 0.00001f ? d / length : engine::Vec3{};
    // At its walking speed, straight at the target; no arrival test, so at the target it steps
    // past and back within one step.
    const engine::Vec3 q = p + u * (kWalkSpeed * world().deltaTime());
    // Only x and y are applied, though the direction was measured in three dimensions: a target at
    // another depth uses up part of the step and makes the walk across the screen slower.
    body->moveTo({q.x, q.y});
}

void Pasanger::GoToPlayer() { movePoint = engine::refTo(player->object()); }

void Pasanger::onTriggerEnter(const engine::TriggerEnter& contact) {
    // The flag stays set after the ride, so a passenger who gets off and touches the car again is
    // not taken aboard a second time.
    if (!contact.otherObject->compareTag(tags::kPlayer) || isInBus) return;
    isInBus = true;
    player->TakeAboard(object());
    movePoint = destination;
    UIManager::instance->progressBars->UpdateBars(1, 0);
    AudioManager::instance->audioSource->playOneShot(AudioManager::instance->door);
    object().setActive(false);
}

void Pasanger::SayEndReplica() {
    endReplica = PhrasesManager::instance->GetPhrase();
    // The phrase is picked now and its bubble appears 0.3 seconds later. The call is found by
    // name, so this text must match the delayedCall entry in describe.
    invoke("InstantiateEndReplica", 0.3f);
}

void Pasanger::InstantiateEndReplica() {
    engine::Object& bubble =
        engine::instantiate(world(), *UIManager::instance->messageTemplate, object().position(), 0);
    bubble.getComponent<PasangerPhrase>()->Appear(endReplica, 2);
    // Attached to the walking passenger so the bubble moves with it.
    bubble.setParent(&object(), true);
}

// The fare joins the run money only; the saved total changes later, when the game manager saves.
// The pop-up is given the same amount, so what the player sees is what was added.
void Pasanger::Pay() {
    UIManager::instance->progressBars->UpdateBars(0, 1);
    GameManager::instance->AddMoney(money);
    engine::Object& popup = engine::instantiate(world(), *moneyEffect, object().position(), 0);
    popup.getComponent<UIPickUpMessage>()->UpdateInfo(money);
}

void Pasanger::ActivatePasanger() {
    if (startReplica != "") UIManager::instance->StartReplicaActivate(startReplica);
}

}  // namespace moltrip
