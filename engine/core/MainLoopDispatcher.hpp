#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace atl::engine {

/// The one hand-off from other threads to the main loop. Work is posted from
/// any thread and run on the main loop when the engine drains it, once per
/// frame before the `Update` pass (docs/engine.md, "A frame"), in the order
/// it was posted. Work posted while a drain runs waits for the next frame, so
/// a continuation never runs inside the call that attached it. A failing work
/// item is logged and the drain goes on.
///
/// The engine owns one; hold it through `Engine::mainLoopHandle()` (a weak
/// handle): work posted after the engine is gone is dropped.
class MainLoopDispatcher {
public:
    MainLoopDispatcher() = default;
    MainLoopDispatcher(const MainLoopDispatcher&) = delete;
    MainLoopDispatcher& operator=(const MainLoopDispatcher&) = delete;

    /// Any thread.
    void Post(std::function<void()> work);
    /// Main loop: runs what was posted before the call.
    void Drain();
    /// Work posted and not run yet (any thread).
    [[nodiscard]] std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

} // namespace atl::engine
