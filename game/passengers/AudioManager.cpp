/*
 * Publishes the scene's sound holder through a static reference at creation, so a boarding
 * passenger reaches it without a search.
 */
#include "game/passengers/AudioManager.h"

namespace moltrip {

engine::Ref<AudioManager> AudioManager::instance;

void AudioManager::describe(engine::TypeBuilder<AudioManager>& type) {
    type.field("audioSource", &AudioManager::audioSource, engine::required)
        .field("door", &AudioManager::door, engine::required);
}

void AudioManager::onCreate() { instance = engine::refTo(*this); }

}  // namespace moltrip
