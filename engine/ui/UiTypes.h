#pragma once
// The user-interface module's component types for scene files: Canvas, RectLayout, Image, Label,
// Slider, Button, PressSurface, Animator.

namespace engine {
class TypeRegistry;
void registerUiTypes(TypeRegistry& registry);
}  // namespace engine
