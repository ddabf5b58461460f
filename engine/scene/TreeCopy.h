#pragma once
// Internal to the scene module: the deep copy behind template instances in files and instantiate().

#include <memory>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/TypeRegistry.h"

namespace engine::detail {

struct TreeCopy {
    std::shared_ptr<Object> root;                        // detached
    std::unordered_map<const Object*, Object*> objects;  // source -> copy
    std::unordered_map<const Component*, Component*> components;
};

// Copies a tree with TypeInfo::copy, then points every reference field that names something inside
// the source tree at its copy. The copy's root keeps the source's local placement. Throws
// std::logic_error for a component whose type is not in the registry.
TreeCopy copyTree(const Object& source, const TypeRegistry& registry);

}  // namespace engine::detail
