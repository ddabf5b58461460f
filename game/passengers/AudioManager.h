/*
 * Pairs one audio source with the door clip and exposes both through a static reference, which a
 * passenger uses to play the clip as it boards.
 */
#pragma once
// Scene-wide holder of the door sound that boarding plays.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace moltrip {

class AudioManager : public engine::Component {
  public:
    // Points at the holder created last.
    static engine::Ref<AudioManager> instance;
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<const engine::AudioClip> door;

    static void describe(engine::TypeBuilder<AudioManager>& type);

  protected:
    void onCreate() override;
};

}  // namespace moltrip
