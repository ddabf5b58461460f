#pragma once
// Scene objects: a name, a tag, activation, a place in the hierarchy, a placement, components.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class World;

// Position, rotation about z in degrees (counter-clockwise), and scale.
struct Placement {
    Vec3 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    friend bool operator==(const Placement&, const Placement&) = default;
};

// A child's placement in its parent's frame, seen from the parent's frame's parent: the parent's
// scale, then its turn, then its position apply to the child's position; turns and scales multiply.
Placement compose(const Placement& parent, const Placement& local);

class Component;
class Object;
// Every component of an object and its descendants, depth first in child order.
void collectComponents(Object& tree, std::vector<Component*>& out);

class Object : public std::enable_shared_from_this<Object> {
  public:
    explicit Object(std::string name = "Object");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // Activation: the object's own flag, and whether it and all its parents are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // The hierarchy. Children are owned by their parent; root objects by their world.
    Object* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    Object* findChild(std::string_view name) const;
    // Moves this object under a new parent (nullptr: to the root), keeping its world placement
    // unless keepWorldPlacement is false, in which case its local placement stays.
    void setParent(Object* parent, bool keepWorldPlacement = true);
    // Adds a detached object as a child; its local placement stays. For building trees.
    Object& addChild(std::shared_ptr<Object> child);

    // Placement relative to the parent.
    const Placement& localPlacement() const { return local_; }
    void setLocalPlacement(const Placement& placement) { local_ = placement; }
    Vec3 localPosition() const { return local_.position; }
    void setLocalPosition(Vec3 position) { local_.position = position; }
    float localRotation() const { return local_.rotation; }
    void setLocalRotation(float degrees) { local_.rotation = degrees; }
    Vec2 localScale() const { return local_.scale; }
    void setLocalScale(Vec2 scale) { local_.scale = scale; }

    // Placement in the world, composed through the parents. Inline for a root object, which is
    // what most things that move every frame are (cars, the taxi): the caller keeps the placement in
    // registers instead of sending it through memory to a call.
    Placement worldPlacement() const { return parent_ ? composedWorldPlacement() : local_; }
    void setWorldPlacement(const Placement& placement) {
        if (parent_)
            setWorldPlacementUnderParent(placement);
        else
            local_ = placement;
    }
    // The position in the world's plane and the rotation at once, keeping z and scale: what a path
    // follower does to its object every frame. A root's fields are written in place.
    void setPose(Vec2 position, float degrees) {
        if (parent_) {
            setPoseUnderParent(position, degrees);
            return;
        }
        local_.position.x = position.x;
        local_.position.y = position.y;
        local_.rotation = degrees;
    }
    Vec3 position() const { return worldPlacement().position; }
    void setPosition(Vec3 position);
    float rotation() const { return worldPlacement().rotation; }
    void setRotation(float degrees);
    // Turns a world point into this object's local frame, and back.
    Vec3 worldToLocal(Vec3 world) const;
    Vec3 localToWorld(Vec3 local) const;

    // Root objects marked so survive a scene load.
    bool survivesSceneLoad() const { return survivesSceneLoad_; }
    void setSurvivesSceneLoad(bool survives) { survivesSceneLoad_ = survives; }

    // Components, in the order they were added.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Adds a component. On a live object it is created and enabled at once (when active).
    Component& addComponent(std::shared_ptr<Component> component);
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        return static_cast<T&>(addComponent(std::make_shared<T>(std::forward<Args>(args)...)));
    }
    // The first component of type T (or derived from it) on this object, whatever its state.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            // Layouts and physics ask this every frame: a component of exactly T is taken without
            // the cost of dynamic_cast, which remains for the rest (derived types included).
            if (T* t = ofExactType<T>(c.get())) return t;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const;  // this object first, then its children depth-first

    // Visits this object and everything below it, each object before its children and children in
    // order, without recursion: a scene may nest objects thousands deep. visit(Object&) returns
    // false to leave that object's children out.
    template <class Visit>
    void visitTree(Visit&& visit);
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // The world this object lives in; nullptr while it is a detached template or a tree being built.
    World* world() const { return world_; }
    // Removal asked for and not yet carried out.
    bool removalPending() const { return removalPending_; }

  private:
    // `component` itself when it is of exactly type T. A template of its own so that typeid looks at
    // Component where T is used, by then a complete type.
    template <class T, class C>
    static T* ofExactType(C* component) {
        return &typeid(*component) == &typeid(T) ? static_cast<T*>(component) : nullptr;
    }
    friend class World;
    friend class Component;

    void refreshActivation(bool parentActiveInHierarchy);
    Placement composedWorldPlacement() const;  // with a parent
    void setWorldPlacementUnderParent(const Placement& placement);
    void setPoseUnderParent(Vec2 position, float degrees);
    void detachChild(Object& child);

    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesSceneLoad_ = false;
    bool removalPending_ = false;
    bool removed_ = false;  // removed from its world, which may not have swept it from its lists yet
    Placement local_;
    Object* parent_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    World* world_ = nullptr;
    std::uint64_t sequence_ = 0;  // creation order in its world
};

template <class Visit>
void Object::visitTree(Visit&& visit) {
    std::vector<Object*> pending{this};
    while (!pending.empty()) {
        Object* object = pending.back();
        pending.pop_back();
        if (!visit(*object)) continue;
        for (auto it = object->children_.rbegin(); it != object->children_.rend(); ++it)
            pending.push_back(it->get());
    }
}

template <class T>
T* Object::getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->getComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace engine
