#pragma once
// A sound source on an object: plays its clip on a voice of its own, and any number of one-shot
// sounds on extra voices beside it (a door slam over the engine's hum).
//
// Every call is accepted whatever the state: with no AudioSystem in the world, or a disabled source,
// nothing plays and isPlaying() is false. Changes to volume, pitch and loop reach the playing voices
// at the end of the frame.

#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

struct AudioClip;

class AudioSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;  // what play() plays
    float volume = 1;                       // 0..1
    float pitch = 1;                        // playback rate: 1 as recorded, 2 an octave up; > 0
    bool loop = false;
    bool playOnEnable = false;  // play() each time the source is enabled
    // 0..1: how much the loudness follows the pitch, so an engine note swells as it revs. The voices
    // play at volume x (1 - k + k x min(pitch, 1)); 0 keeps the volume as it is.
    float loudnessFollowsPitch = 0;

    static void describe(TypeBuilder<AudioSource>& type);

    AudioSource() = default;
    // A copy has the fields and plays nothing.
    AudioSource(const AudioSource& other);

    // Starts clip from its beginning, restarting it when it already plays.
    void play();
    // Stops what play() started. One-shots play to their end.
    void stop();
    // Plays a clip once on an extra voice, at volume x volumeScale, without touching the source's own
    // clip or other one-shots.
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    // Whether the clip started by play() still plays (a paused system counts as playing).
    bool isPlaying() const;
    int oneShotsPlaying() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId voice;
        float volumeScale = 1;
    };

    AudioSystem* audio() const;
    VoiceSettings settings(float volumeScale = 1) const;
    // Pushes the fields to the voices and forgets voices that ended; false once nothing plays.
    bool sync(AudioSystem& system);

    VoiceId voice_;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
