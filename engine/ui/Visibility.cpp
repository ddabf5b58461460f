/*
 * Switches the active state of the object it sits on, through two methods offered to bindings by
 * name.
 */
#include "engine/ui/Visibility.h"

namespace engine {

void Visibility::describe(TypeBuilder<Visibility>& type) {
    type.method("Show", &Visibility::Show).method("Hide", &Visibility::Hide);
}

void Visibility::Show() { object().setActive(true); }

void Visibility::Hide() { object().setActive(false); }

}  // namespace engine
