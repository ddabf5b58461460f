/*
 * Forwards a component's requests to the world of its object; the only state changed here is the
 * enabled flag. A call scheduled by name first goes through declaredOperation, which turns the
 * name into a callable bound to this component. The world is reached through the object, so
 * scheduling, cancelling and removal need a component attached to an object that is in a world.
 */
#include "engine/core/Component.h"

#include <stdexcept>

#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

// The shared_from_this base is built fresh, and the object pointer, sequence and lifecycle flags
// keep their defaults, so a copy starts unattached and not yet created.
Component::Component(const Component& other)
    : std::enable_shared_from_this<Component>(), enabled_(other.enabled_) {}

World& Component::world() const { return *object_->world(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && object_->world()) object_->world()->refreshEnabled(*this);
}

std::function<void()> Component::declaredOperation(std::string_view name) {
    const OperationLookup* lookup = world().findService<OperationLookup>();
    std::function<void(Component&)> operation = lookup ? lookup->operation(*this, name) : nullptr;
    if (!operation)
        throw std::logic_error(typeName(typeid(*this)) + " declares no operation \"" + std::string(name) +
                               "\" to schedule" + (lookup ? "" : " (the world has no operation lookup)"));
    return [this, operation = std::move(operation)] { operation(*this); };
}

void Component::invoke(std::string name, float delay) {
    // Looked up before the name is moved away; an undeclared name throws here, with nothing
    // scheduled.
    auto call = declaredOperation(name);
    invoke(std::move(name), delay, std::move(call));
}

void Component::invokeRepeating(std::string name, float delay, float interval) {
    auto call = declaredOperation(name);
    invokeRepeating(std::move(name), delay, interval, std::move(call));
}

void Component::invoke(std::string name, float delay, std::function<void()> call) {
    world().schedule(*this, std::move(name), delay, -1, std::move(call));
}

void Component::invokeRepeating(std::string name, float delay, float interval, std::function<void()> call) {
    // A negative interval becomes 0, because the -1 that invoke passes marks a call that does not
    // repeat: -0.5 is scheduled as 0.
    world().schedule(*this, std::move(name), delay, interval < 0 ? 0 : interval, std::move(call));
}

void Component::cancelInvoke(std::string_view name) { world().cancel(*this, name); }

int Component::pendingInvokes(std::string_view name) const { return world().pendingCalls(*this, name); }

void Component::removeSelf(float delay) { world().remove(*this, delay); }

void detail::emptyReference(const std::type_info& referent) {
    std::string message = "an empty reference to " + typeName(referent) + " was used";
    if (const Component* holder = RunningScope::current()) {
        message += " by " + typeName(typeid(*holder));
        // object() dereferences its pointer, so an unattached holder is named by its type alone.
        if (holder->attached()) message += " on \"" + holder->object().name() + "\"";
    }
    throw EmptyReferenceError(message);
}

}  // namespace engine
