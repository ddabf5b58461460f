/*
 * Copies an object tree with the shared type registry, places the detached copy, then hands it to
 * the world. The overloads differ just in where the placement comes from and whether a parent is
 * given; the registry must be set before the first of them runs.
 */
#include "engine/scene/Instantiate.h"

#include <stdexcept>

#include "engine/scene/TreeCopy.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

// Not owned: the registry must outlive every copy made through it.
const TypeRegistry* gCopyRegistry = nullptr;

// The copy starts detached with its world placement as its local one; adopt keeps that placement
// under a parent.
Object& bringIn(World& world, std::shared_ptr<Object> copy, const Placement& placement, Object* parent) {
    copy->setLocalPlacement(placement);
    // Taken before the move below empties copy.
    Object& made = *copy;
    world.adopt({std::move(copy)}, parent);
    return made;
}

}  // namespace

void setCopyRegistry(const TypeRegistry* registry) { gCopyRegistry = registry; }

const TypeRegistry& copyRegistry() {
    if (!gCopyRegistry)
        throw std::logic_error(
            "instantiate: no registry for copies; call engine::setCopyRegistry at start-up");
    return *gCopyRegistry;
}

Object& instantiate(World& world, const Template& source, Vec3 position, float rotation, Object* parent) {
    // Starting from the root's placement keeps whatever else it holds besides position and
    // rotation.
    Placement placement = source.root().localPlacement();
    placement.position = position;
    placement.rotation = rotation;
    return bringIn(world, detail::copyTree(source.root(), copyRegistry()).root, placement, parent);
}

Object& instantiate(World& world, const Template& source, Object* parent) {
    return bringIn(world, detail::copyTree(source.root(), copyRegistry()).root,
                   source.root().localPlacement(), parent);
}

Object& instantiate(World& world, const Object& source) {
    return bringIn(world, detail::copyTree(source, copyRegistry()).root, source.worldPlacement(), nullptr);
}

}  // namespace engine
