#pragma once
// Checked references to objects and components that the engine may remove.
//
// A Ref never dangles: once its target has been removed (at the end of the frame in which removal
// was asked for) it reads as empty. Game code keeps Refs, never raw pointers, to anything that
// another part of the game can remove.
//
// Reaching through an empty Ref (-> or *) is a fault of the scene or the code, never a null access:
// it throws EmptyReferenceError naming the referent's type and the component that was running
// (its type and its object's name), and the app stops with that message. get() and the bool test
// are for references that may be empty.

#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace engine {

class EmptyReferenceError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

namespace detail {
[[noreturn]] void emptyReference(const std::type_info& referent);  // engine/core/Component.cpp
}

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : target_(target), pointer_(target.get()) {}
    // Refs to a derived type convert to Refs to its base.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : target_(other.weak()), pointer_(other.get()) {}

    // Game code reaches through Refs many times a frame: whether the target is still there is read
    // from the reference count, without taking a share of it and giving it back as lock() would.
    T* get() const { return target_.expired() ? nullptr : pointer_; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = get();
        if (!target) detail::emptyReference(typeid(T));
        return *target;
    }
    explicit operator bool() const { return !target_.expired(); }

    void reset() {
        target_.reset();
        pointer_ = nullptr;
    }
    const std::weak_ptr<T>& weak() const { return target_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    std::weak_ptr<T> target_;
    T* pointer_ = nullptr;  // what target_ points to; valid only while target_ has not expired
};

// A Ref to something that derives from std::enable_shared_from_this (objects, components).
template <class T>
Ref<T> refTo(T& target) {
    return Ref<T>(std::static_pointer_cast<T>(target.shared_from_this()));
}
template <class T>
Ref<T> refTo(T* target) {
    return target ? refTo(*target) : Ref<T>();
}

}  // namespace engine
