#include "engine/EngineTypes.h"

#include "engine/ads/AdOverlay.h"
#include "engine/audio/AudioTypes.h"
#include "engine/debug/MomentLog.h"
#include "engine/paths/PathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiTypes.h"

// Each module names its types in one function of its own; this table calls them all.

namespace engine {

void registerEngineTypes(TypeRegistry& registry) {
    registerPhysicsTypes(registry);
    registerPathTypes(registry);
    registerRenderTypes(registry);
    registerUiTypes(registry);
    registerAudioTypes(registry);
    registerAdsTypes(registry);
    registerDebugTypes(registry);
}

}  // namespace engine
