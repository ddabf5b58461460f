#include "game/traffic/Pin.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Animator.h"
#include "game/GameNames.h"

namespace moltrip {

void Pin::onTriggerEnter(const engine::TriggerEnter& contact) {
    if (!contact.otherObject->compareTag(tags::kPlayer)) return;
    getComponent<engine::Animator>()->setTrigger("Activate");
    getComponent<engine::AudioSource>()->play();
    world().remove(object(), kRemovalDelay);
    // Gone at the end of the frame, so the pin reacts once; the object stays for its animation.
    removeSelf();
}

}  // namespace moltrip
