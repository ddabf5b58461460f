#pragma once
// The render module's component types (Camera, SpriteRenderer, LineRenderer, RoadRenderer) for
// scene files, and its asset loaders (Sprite for .svg and .png, Font for .ttf).

namespace engine {
class Assets;
class TypeRegistry;
void registerRenderTypes(TypeRegistry& registry);
// Lets assets load engine::Sprite and engine::Font. Call before any scene is read.
void registerRenderAssets(Assets& assets);
}  // namespace engine
