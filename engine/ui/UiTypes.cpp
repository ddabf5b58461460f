/*
 * Enters the module's component classes in the type registry, each under a text name.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PressSurface.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RowLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Visibility.h"

namespace engine {

void registerUiTypes(TypeRegistry& registry) {
    // Scene files refer to a type by this string, not by the class, so changing one means changing
    // the scenes that use it.
    registry.add<Canvas>("Canvas");
    registry.add<RectLayout>("RectLayout");
    registry.add<RowLayout>("RowLayout");
    registry.add<Image>("Image");
    registry.add<Label>("Label");
    registry.add<Slider>("Slider");
    registry.add<Button>("Button");
    registry.add<PressSurface>("PressSurface");
    registry.add<Animator>("Animator");
    registry.add<Visibility>("Visibility");
}

}  // namespace engine
