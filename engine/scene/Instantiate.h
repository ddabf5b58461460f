#pragma once
// Copies of templates and of live objects.
//
// A copy is a deep copy of the tree: every object and component, with the fields as they are in the
// source. References from the copy into its own tree point at the copy's objects and components;
// references to anything outside stay as they are. The copy is created and enabled at once and
// starts before its first frame step.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/scene/Template.h"

namespace engine {

class TypeRegistry;

// A copy of a template at a world position and rotation (degrees), attached to nothing or under a
// parent (keeping that world placement).
Object& instantiate(World& world, const Template& source, Vec3 position, float rotation,
                    Object* parent = nullptr);
// A copy at the template's own placement, under a parent, keeping its world placement.
Object& instantiate(World& world, const Template& source, Object* parent);
// A copy of a live object (its whole subtree) at the same world placement, attached to nothing.
Object& instantiate(World& world, const Object& source);

// The registry that copies use; set once at start-up by whoever owns it.
void setCopyRegistry(const TypeRegistry* registry);
const TypeRegistry& copyRegistry();

}  // namespace engine
