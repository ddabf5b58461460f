#include "engine/ads/AdBreak.h"

#include "engine/ads/AdMediation.h"
#include "engine/core/World.h"

namespace engine {

void AdBreak::describe(TypeBuilder<AdBreak>& type) {
    type.field("delay", &AdBreak::delay, atLeast(0)).delayedCall("Break", &AdBreak::Break);
}

void AdBreak::onEnable() { invoke("Break", delay); }

void AdBreak::Break() {
    // Hidden again meanwhile (a continue took the lose panel away): the next break will do.
    if (isActiveAndEnabled()) AdMediation::instance(world())->breakInPlay();
}

}  // namespace engine
