#pragma once
// The tyres squeal when a skid begins: the sound plays once at the start of each skid the skid
// marks draw, and plays out by itself (a skid from top speed lasts a few frames, the squeal longer).
// Sits on the player car's object beside its skid marks; the sound's source is a child of the car,
// so the engine's hum on the car itself plays on.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class AudioSource;
}

namespace moltrip {

class SkidMarks;

class SkidSound : public engine::Component {
  public:
    engine::Ref<SkidMarks> skidMarks;
    engine::Ref<engine::AudioSource> audioSource;  // holds the squeal

    static void describe(engine::TypeBuilder<SkidSound>& type);

  protected:
    void onUpdate() override;

  private:
    bool wasSkidding = false;
};

}  // namespace moltrip
