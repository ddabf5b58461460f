/*
 * Offers Show and Hide by name, so bindings can call them.
 */
#include "engine/ui/ShowHide.h"

namespace engine {

void ShowHide::describe(TypeBuilder<ShowHide>& type) {
    type.method("Show", &ShowHide::Show).method("Hide", &ShowHide::Hide);
}

}  // namespace engine
