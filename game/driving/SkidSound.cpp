/*
 * Compares the skid marks' state with the one from the previous update and plays the sound only on
 * the change from false to true.
 */
#include "game/driving/SkidSound.h"

#include "engine/audio/AudioSource.h"
#include "game/driving/SkidMarks.h"

namespace moltrip {

void SkidSound::describe(engine::TypeBuilder<SkidSound>& type) {
    type.field("skidMarks", &SkidSound::skidMarks, engine::required)
        .field("audioSource", &SkidSound::audioSource, engine::required);
}

void SkidSound::onUpdate() {
    const bool skidding = skidMarks->skidding();
    if (skidding && !wasSkidding) audioSource->play();
    wasSkidding = skidding;
}

}  // namespace moltrip
