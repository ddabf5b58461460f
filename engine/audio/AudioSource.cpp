/*
 * Turns a component's fields into voices on the world's AudioSystem: one voice for its own clip,
 * plus a list for one-shots. Starting a sound attaches the source to the system, and sync() then
 * pushes changed fields to the voices and drops those that ended. Disabling stops everything and
 * detaches.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace engine {

void AudioSource::describe(TypeBuilder<AudioSource>& type) {
    type.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume, between(0, 1))
        .field("pitch", &AudioSource::pitch, atLeast(0))
        .field("loop", &AudioSource::loop)
        .field("playOnEnable", &AudioSource::playOnEnable)
        .field("loudnessFollowsPitch", &AudioSource::loudnessFollowsPitch, between(0, 1))
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop);
}

// The voice ids are left out on purpose: two sources sharing one would stop and update each
// other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnEnable(other.playOnEnable),
      loudnessFollowsPitch(other.loudnessFollowsPitch) {}

AudioSystem* AudioSource::audio() const {
    // A source that is not live (a template, a disabled object) plays nothing, so it never holds a
    // voice that its onDisable would not release.
    if (!attached() || !object().world() || !isActiveAndEnabled()) return nullptr;
    return object().world()->system<AudioSystem>();
}

// Pitch affects loudness only up to 1, while the voice gets it unclamped. With
// loudnessFollowsPitch 0.5 and pitch 0.4 the factor is 0.5 + 0.5 x 0.4 = 0.7.
VoiceSettings AudioSource::settings(float volumeScale) const {
    const float k = std::clamp(loudnessFollowsPitch, 0.0f, 1.0f);
    const float revs = 1 - k + k * std::clamp(pitch, 0.0f, 1.0f);
    return {volume * volumeScale * revs, pitch, loop};
}

void AudioSource::play() {
    AudioSystem* system = audio();
    if (!system || !clip) return;
    system->stopVoice(voice_);
    voice_ = system->startVoice(clip, settings(), false);
    system->attach(*this);
}

// The id is forgotten even when no system can be reached.
void AudioSource::stop() {
    if (!voice_) return;
    if (AudioSystem* system = audio()) system->stopVoice(voice_);
    voice_ = {};
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    AudioSystem* system = audio();
    if (!system || !oneShot) return;
    VoiceSettings s = settings(volumeScale);
    s.loop = false;
    if (VoiceId id = system->startVoice(std::move(oneShot), s, true)) oneShots_.push_back({id, volumeScale});
    system->attach(*this);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = audio();
    return system && system->isPlaying(voice_);
}

int AudioSource::oneShotsPlaying() const {
    const AudioSystem* system = audio();
    if (!system) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [&](const OneShot& s) { return system->isPlaying(s.voice); }));
}

// Ended voices are dropped before the update, so the result tells whether anything still plays.
bool AudioSource::sync(AudioSystem& system) {
    if (voice_ && !system.isPlaying(voice_)) voice_ = {};
    if (voice_) system.updateVoice(voice_, settings());
    std::erase_if(oneShots_, [&](const OneShot& s) { return !system.isPlaying(s.voice); });
    // The scale is kept per one-shot so the volume can be worked out afresh: scale 0.4 gives 0.2
    // at volume 0.5 and 0.4 at volume 1. Loop is cleared again because settings() carries the
    // source's own, which would make one-shots repeat.
    for (const OneShot& s : oneShots_) {
        VoiceSettings one = settings(s.volumeScale);
        one.loop = false;
        system.updateVoice(s.voice, one);
    }
    return voice_ || !oneShots_.empty();
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onDisable() {
    // The object is already inactive here, so the system is reached directly.
    if (attached() && object().world())
        if (AudioSystem* system = object().world()->system<AudioSystem>()) {
            system->stopVoice(voice_);
            for (const OneShot& s : oneShots_) system->stopVoice(s.voice);
            system->detach(*this);
        }
    // Cleared even without a world or system, so enabling again starts with no old ids.
    voice_ = {};
    oneShots_.clear();
}

}  // namespace engine
