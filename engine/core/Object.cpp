/*
 * Hands out and takes back the slots behind ObjectId. Acquire reuses the most recently freed index
 * or takes the next unused one, adding a chunk when needed; Release empties the slot and changes
 * its generation, so older ids stop matching. Both hold one mutex, while Find takes no lock and
 * relies on the atomics alone.
 */
#include "engine/core/Object.hpp"

#include <cassert>
#include <mutex>
#include <vector>

namespace atl::engine::detail {

std::atomic<ObjectTable::Slot*> ObjectTable::chunks_[ObjectTable::kMaxChunks];

namespace {

struct Allocation {
    std::mutex mutex;
    std::vector<std::uint32_t> free;
    std::uint32_t next = 0;
    std::size_t live = 0;
};

// Built on first use, so objects created during static initialisation can already get an id.
Allocation& State() {
    static Allocation state;
    return state;
}

} // namespace

ObjectId ObjectTable::Acquire(Object* object) {
    Allocation& a = State();
    std::lock_guard lock(a.mutex);
    std::uint32_t index = 0;
    if (!a.free.empty()) {
        index = a.free.back();
        a.free.pop_back();
    } else {
        index = a.next++;
        assert(index < kChunkSize * kMaxChunks && "too many live objects");
        // The high bits pick the chunk and the low 12 the slot: index 5000 is slot 904 of chunk 1.
        // The release store below pairs with the acquire load in Find, so a thread that sees the
        // pointer also sees constructed slots.
        auto& chunk = chunks_[index >> kChunkBits];
        // Chunks are kept for the life of the process: a lookup never reads freed memory.
        if (!chunk.load(std::memory_order_relaxed)) chunk.store(new Slot[kChunkSize], std::memory_order_release);
    }
    Slot& slot = chunks_[index >> kChunkBits].load(std::memory_order_relaxed)[index & (kChunkSize - 1)];
    slot.object.store(object, std::memory_order_release);
    ++a.live;
    return {index, slot.generation.load(std::memory_order_relaxed)};
}

void ObjectTable::Release(ObjectId id) {
    if (!id.valid()) return;
    Allocation& a = State();
    std::lock_guard lock(a.mutex);
    Slot& slot = chunks_[id.index >> kChunkBits].load(std::memory_order_relaxed)[id.index & (kChunkSize - 1)];
    // A stale or repeated release ends here; otherwise the index would enter the free list twice
    // and two objects would share a slot.
    if (slot.generation.load(std::memory_order_relaxed) != id.generation) return;
    slot.object.store(nullptr, std::memory_order_release);
    std::uint32_t next = id.generation + 1;
    if (next == 0) next = 1;  // 0 marks "no object"
    slot.generation.store(next, std::memory_order_release);
    a.free.push_back(id.index);
    --a.live;
}

std::size_t ObjectTable::liveCount() {
    Allocation& a = State();
    std::lock_guard lock(a.mutex);
    return a.live;
}

} // namespace atl::engine::detail
