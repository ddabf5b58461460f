/*
 * Keeps the object tree consistent: parent links, child lists, placements and the cached
 * activeInHierarchy_ flag. Placements are stored relative to the parent; compose turns them into
 * world placements and relativeTo goes back. Changes to activity or parent first update the flags
 * down the tree, then pass the affected components to the world's createAndEnable. Objects outside
 * a world follow the same steps without that last one.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

// Scales the local offset, then turns it, then shifts it by the parent's position. With a parent
// at (10, 0), turned 90 degrees and scaled (2, 1), the local point (1, 0) becomes (2, 0), then (0,
// 2), then (10, 2). Depth is only added, and angles are summed without wrapping, so 350 and 20
// give 370.
Placement compose(const Placement& parent, const Placement& local) {
    Placement out;
    const Vec2 scaled{local.position.x * parent.scale.x, local.position.y * parent.scale.y};
    const Vec2 turned = rotate(scaled, parent.rotation);
    out.position = {parent.position.x + turned.x, parent.position.y + turned.y,
                    parent.position.z + local.position.z};
    out.rotation = parent.rotation + local.rotation;
    out.scale = {parent.scale.x * local.scale.x, parent.scale.y * local.scale.y};
    return out;
}

void collectComponents(Object& tree, std::vector<Component*>& out) {
    tree.visitTree([&out](Object& o) {
        for (const auto& c : o.components()) out.push_back(c.get());
        return true;
    });
}

namespace {

// A parent scaled to zero on an axis has no inverse there; the result is 0 instead of an infinity
// or NaN.
float safeDivide(float a, float b) { return b == 0 ? 0 : a / b; }

// Undoes compose in the opposite order: subtract, turn back, divide. In compose's example (10, 2)
// becomes (0, 2), then (2, 0), then (1, 0), up to rounding.
Placement relativeTo(const Placement& parent, const Placement& world) {
    Placement out;
    const Vec2 turned = rotate({world.position.x - parent.position.x, world.position.y - parent.position.y},
                               -parent.rotation);
    out.position = {safeDivide(turned.x, parent.scale.x), safeDivide(turned.y, parent.scale.y),
                    world.position.z - parent.position.z};
    out.rotation = world.rotation - parent.rotation;
    out.scale = {safeDivide(world.scale.x, parent.scale.x), safeDivide(world.scale.y, parent.scale.y)};
    return out;
}

}  // namespace

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
    // Components go before the children, as they always have; the children are then taken apart
    // one level at a time, because freeing them recursively needs a stack frame per level of a
    // deep chain. An object that someone else still holds keeps its own children.
    components_.clear();
    std::vector<std::shared_ptr<Object>> pending = std::move(children_);
    // Runs by index because the loop appends grandchildren to the same vector, which may move its
    // storage.
    for (std::size_t next = 0; next < pending.size(); ++next) {
        std::shared_ptr<Object> child = std::move(pending[next]);
        child->parent_ = nullptr;
        // The entry was moved into this local, so a count of 1 means nobody else holds the child.
        // Emptying its lists then leaves its own destructor nothing to descend into.
        if (child.use_count() != 1) continue;
        child->components_.clear();
        for (auto& grandchild : child->children_) pending.push_back(std::move(grandchild));
        child->children_.clear();
    }
}

Object* Object::findChild(std::string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // Under an inactive parent only the object's own flag changes; it takes effect when the parent
    // becomes active.
    if (activeInHierarchy_ == (parentActive && active)) return;
    refreshActivation(parentActive);
    if (world_) {
        std::vector<Component*> affected;
        collectComponents(*this, affected);
        world_->createAndEnable(affected);
    }
}

void Object::refreshActivation(bool parentActiveInHierarchy) {
    // Below an object whose activation stays as it was nothing changes either, so the walk goes only
    // where something changes: attaching a child to a tree of the same activation costs nothing more.
    activeInHierarchy_ = parentActiveInHierarchy && activeSelf_;
    // An explicit stack, so a deep tree does not use up the call stack. A child whose own flag is
    // off stays inactive when its parent is switched on, and its subtree is skipped.
    std::vector<Object*> changed{this};
    while (!changed.empty()) {
        Object* object = changed.back();
        changed.pop_back();
        for (const auto& child : object->children_) {
            const bool active = object->activeInHierarchy_ && child->activeSelf_;
            if (child->activeInHierarchy_ == active) continue;
            child->activeInHierarchy_ = active;
            changed.push_back(child.get());
        }
    }
}

// The caller must hold its own shared pointer to the child, since erasing the entry may drop the
// last other one before parent_ is written.
void Object::detachChild(Object& child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it != children_.end()) children_.erase(it);
    child.parent_ = nullptr;
}

// Expects a child that is in no other list, as nothing is detached here.
Object& Object::addChild(std::shared_ptr<Object> child) {
    Object& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    ref.refreshActivation(activeInHierarchy_);
    return ref;
}

void Object::setParent(Object* newParent, bool keepWorldPlacement) {
    if (newParent == parent_) return;
    // Read while the old parent is still linked; the new local placement can be worked out only
    // after the new link is set.
    const Placement world = worldPlacement();
    std::shared_ptr<Object> self = shared_from_this();
    if (parent_) {
        parent_->detachChild(*this);
    } else if (world_) {
        auto& roots = world_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), self), roots.end());
    }
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(self);
    } else if (world_) {
        world_->roots_.push_back(self);
    }
    // Without this the local placement is kept, so the object moves along with its new parent's
    // frame.
    if (keepWorldPlacement) setWorldPlacement(world);
    const bool wasActive = activeInHierarchy_;
    refreshActivation(parent_ ? parent_->activeInHierarchy_ : true);
    if (world_ && wasActive != activeInHierarchy_) {
        std::vector<Component*> affected;
        collectComponents(*this, affected);
        world_->createAndEnable(affected);
    }
}

// Needs a parent. Asking the parent for its world placement continues up the chain to the root.
Placement Object::composedWorldPlacement() const { return compose(parent_->worldPlacement(), local_); }

void Object::setWorldPlacementUnderParent(const Placement& placement) {
    local_ = relativeTo(parent_->worldPlacement(), placement);
}

void Object::setPosition(Vec3 position) {
    // Starts from the full world placement so that rotation and scale survive the write.
    Placement p = worldPlacement();
    p.position = position;
    setWorldPlacement(p);
}

void Object::setRotation(float degrees) {
    Placement p = worldPlacement();
    p.rotation = degrees;
    setWorldPlacement(p);
}

Vec3 Object::worldToLocal(Vec3 world) const {
    Placement p;
    p.position = world;
    // Only the position is used; it does not depend on the rotation or scale left in p.
    return relativeTo(worldPlacement(), p).position;
}

Vec3 Object::localToWorld(Vec3 local) const {
    Placement p;
    p.position = local;
    return compose(worldPlacement(), p).position;
}

Component& Object::addComponent(std::shared_ptr<Component> component) {
    Component& ref = *component;
    ref.object_ = this;
    components_.push_back(std::move(component));
    // The owner is set and the component stored before the world sees it, and registration comes
    // before its creation and enabling. Outside a world it is only stored.
    if (world_) {
        world_->register_(ref);
        world_->createAndEnable({&ref});
    }
    return ref;
}

}  // namespace engine
