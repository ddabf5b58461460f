/*
 * Keeps the set of pointers now holding the surface and invokes the bindings only when that set
 * turns from empty to non-empty or back.
 */
#include "engine/ui/PressSurface.h"

namespace engine {

void PressSurface::describe(TypeBuilder<PressSurface>& type) {
    type.field("onPress", &PressSurface::onPress).field("onRelease", &PressSurface::onRelease);
}

void PressSurface::pressBegan(PointerId pointer) {
    const bool first = holds_.empty();
    if (!holds_.insert(pointer).second) return;
    if (first) invokeAll(onPress);
}

void PressSurface::pressEnded(PointerId pointer, bool) {
    // A pointer without a hold, such as one forgotten by onDisable(), reports no release.
    if (holds_.erase(pointer) == 0) return;
    if (holds_.empty()) invokeAll(onRelease);
}

void PressSurface::pressCancelled(PointerId pointer) { pressEnded(pointer, false); }

}  // namespace engine
