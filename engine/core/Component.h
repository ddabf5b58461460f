#pragma once
// The base of every component. The world calls its moments; a component overrides those it needs.
//
// Moments, in the order a component meets them:
//   onCreate      once, when its object is first active in a world (after every other component of a
//                 loaded scene or copy has been built and its references set)
//   onEnable      each time it becomes active and enabled
//   onStart       once, at the start of the first frame in which it is active and enabled
//   onFixedUpdate every physics step         } only while active and enabled, and only once started
//   onUpdate      every frame                }
//   onLateUpdate  after every onUpdate       }
//   onTriggerEnter, onCollisionBegin         from the physics step, while active and enabled
//   onDisable     each time it stops being active and enabled, and before it is removed

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Contacts.h"
#include "engine/core/Object.h"

namespace engine {

class World;
class Component;

// Finds the operations a component's type declares, by name, so that a component can schedule one
// of its own (the scene module's type registry is one; the game sets it as a world service).
class OperationLookup {
  public:
    virtual ~OperationLookup() = default;
    // The operation without argument that the component's type declares under this name; empty
    // when it declares none.
    virtual std::function<void(Component&)> operation(const Component& component,
                                                      std::string_view name) const = 0;
};

namespace detail {
// The component whose moment, delayed call or bound operation is running, for the message of an
// empty reference; the world and the bindings open one around each call.
class RunningScope {
  public:
    explicit RunningScope(const Component& component) : previous_(current_) { current_ = &component; }
    ~RunningScope() { current_ = previous_; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
    static const Component* current() { return current_; }

  private:
    inline static thread_local const Component* current_ = nullptr;
    const Component* previous_;
};
}  // namespace detail

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    virtual ~Component();
    // Copies carry the fields a scene sets, never the engine's bookkeeping.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    World& world() const;
    bool attached() const { return object_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return object_ && object_->activeInHierarchy() && enabled_; }
    bool started() const { return started_; }

    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }

    // Delayed calls by name, on scaled game time. Each call schedules an entry of its own; cancelling
    // by name stops every pending and repeating entry of that name on this component. Entries are
    // dropped when the component is removed.
    //
    // The name is one of the operations the component's type declares in describe() (a method, or a
    // delayedCall that scenes cannot bind), so it is written once: invoke("PasangerExit", 0.5f).
    // A name the type does not declare throws std::logic_error when it is scheduled.
    void invoke(std::string name, float delay);
    void invokeRepeating(std::string name, float delay, float interval);
    // The same with the call given beside its name (engine tests and components without a type).
    void invoke(std::string name, float delay, std::function<void()> call);
    void invokeRepeating(std::string name, float delay, float interval, std::function<void()> call);
    void cancelInvoke(std::string_view name);
    int pendingInvokes(std::string_view name) const;

    // Removes this component at the end of the frame, or of the frame in which the delay has passed.
    void removeSelf(float delay = 0);

  protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    // The base versions note that they are not overridden, so the world stops calling them.
    virtual void onFixedUpdate() { frameMoments_ &= ~kFixedMoment; }
    virtual void onUpdate() { frameMoments_ &= ~kUpdateMoment; }
    virtual void onLateUpdate() { frameMoments_ &= ~kLateMoment; }
    virtual void onTriggerEnter(const TriggerEnter&) {}
    virtual void onCollisionBegin(const Collision&) {}

  private:
    friend class World;
    friend class Object;

    std::function<void()> declaredOperation(std::string_view name);

    static constexpr std::uint8_t kFixedMoment = 1, kUpdateMoment = 2, kLateMoment = 4;
    bool wants(std::uint8_t moment) const {
        return (frameMoments_ & moment) && started_ && isActiveAndEnabled();
    }

    Object* object_ = nullptr;
    std::uint8_t frameMoments_ = kFixedMoment | kUpdateMoment | kLateMoment;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledMomentRan_ = false;  // onEnable ran and onDisable has not yet
    bool removalPending_ = false;
    std::uint64_t sequence_ = 0;  // creation order in its world
};

}  // namespace engine
