/*
 * Adds AudioSource to the caller's type registry under its own class name.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void registerAudioTypes(TypeRegistry& registry) { registry.add<AudioSource>("AudioSource"); }

}  // namespace engine
