#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace atl::engine {

class Object;

/// A handle to a scene object that stays valid to hold after the object is
/// gone: a slot index and the slot's generation, 32 bits each. Destroying an
/// object bumps its slot's generation, so an old id never finds the object
/// that reuses the slot. `bits()` packs it into 64 bits for places that can
/// only carry a number (a physics body's user data, a navigation polygon).
struct ObjectId {
    std::uint32_t index = 0;
    /// 0 is never handed out: a default id finds nothing.
    std::uint32_t generation = 0;

    [[nodiscard]] constexpr std::uint64_t bits() const {
        return (static_cast<std::uint64_t>(generation) << 32) | index;
    }
    [[nodiscard]] static constexpr ObjectId FromBits(std::uint64_t bits) {
        return {static_cast<std::uint32_t>(bits & 0xFFFFFFFFu), static_cast<std::uint32_t>(bits >> 32)};
    }
    [[nodiscard]] constexpr bool valid() const { return generation != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

namespace detail {

/// Every live object by id. Slots live in chunks that are never moved or
/// freed, so a lookup from any thread reads valid memory; objects are made
/// and destroyed on the main loop.
class ObjectTable {
public:
    static constexpr std::uint32_t kChunkBits = 12;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kMaxChunks = 1u << 12;  // 16 million slots

    struct Slot {
        std::atomic<Object*> object{nullptr};
        std::atomic<std::uint32_t> generation{1};
    };

    static ObjectId Acquire(Object* object);
    static void Release(ObjectId id);

    [[nodiscard]] static Object* Find(ObjectId id) {
        if (!id.valid() || id.index >= kChunkSize * kMaxChunks) return nullptr;
        Slot* chunk = chunks_[id.index >> kChunkBits].load(std::memory_order_acquire);
        if (!chunk) return nullptr;
        const Slot& slot = chunk[id.index & (kChunkSize - 1)];
        if (slot.generation.load(std::memory_order_acquire) != id.generation) return nullptr;
        return slot.object.load(std::memory_order_acquire);
    }

    /// Slots in use now.
    [[nodiscard]] static std::size_t liveCount();

private:
    static std::atomic<Slot*> chunks_[kMaxChunks];
};

} // namespace detail

/// Base of everything a scene holds (game objects and components). Not
/// copyable: identity matters, references point at it.
class Object {
public:
    Object() : id_(detail::ObjectTable::Acquire(this)) {}
    virtual ~Object() { MarkDestroyed(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False from the moment the object is destroyed (the end of the frame of a `Destroy`).
    [[nodiscard]] bool IsAlive() const { return detail::ObjectTable::Find(id_) == this; }

    /// This object's handle; it finds nothing once the object is destroyed.
    [[nodiscard]] ObjectId id() const { return id_; }

    /// The live object with this id, or null (destroyed, reused slot, never made).
    [[nodiscard]] static Object* Find(ObjectId id) { return detail::ObjectTable::Find(id); }
    /// The same, as a T: null as well when the object is not a T.
    template <class T>
    [[nodiscard]] static T* Find(ObjectId id) {
        return dynamic_cast<T*>(detail::ObjectTable::Find(id));
    }

protected:
    /// Called by the destruction path before the storage is released.
    void MarkDestroyed() {
        if (released_) return;
        released_ = true;
        detail::ObjectTable::Release(id_);
    }

private:
    ObjectId id_;
    bool released_ = false;
};

/// A weak reference to a scene object. Reads as null once the object has been
/// destroyed; never dangles. Main loop only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) id_ = static_cast<const Object*>(object)->id();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or null when it was destroyed or never set.
    [[nodiscard]] T* Get() const { return ptr_ && detail::ObjectTable::Find(id_) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    [[nodiscard]] ObjectId id() const { return id_; }

private:
    ObjectId id_;
    T* ptr_ = nullptr;
};

} // namespace atl::engine
