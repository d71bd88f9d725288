#pragma once

#include <memory>

namespace atl::engine {

class Object;

/// Shared between an object and every reference to it; the object clears it
/// when it is destroyed, so references read as null afterwards.
struct ObjectTracker {
    Object* object = nullptr;
};

/// Base of everything a scene holds (game objects and components). Not
/// copyable: identity matters, references point at it.
class Object {
public:
    Object() : tracker_(std::make_shared<ObjectTracker>(ObjectTracker{this})) {}
    virtual ~Object() { tracker_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False from the moment the object is destroyed (the end of the frame of a `Destroy`).
    [[nodiscard]] bool IsAlive() const { return tracker_->object != nullptr; }

protected:
    /// Called by the destruction path before the storage is released.
    void MarkDestroyed() { tracker_->object = nullptr; }

private:
    template <class T>
    friend class Ref;
    std::shared_ptr<ObjectTracker> tracker_;
};

/// A weak reference to a scene object. Reads as null once the object has been
/// destroyed; never dangles. Main loop only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) tracker_ = static_cast<const Object*>(object)->tracker_;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or null when it was destroyed or never set.
    [[nodiscard]] T* Get() const { return tracker_ && tracker_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    std::shared_ptr<ObjectTracker> tracker_;
    T* ptr_ = nullptr;
};

} // namespace atl::engine
