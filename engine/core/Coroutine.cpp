/*
 * Fills in the promise fields that say when a suspended sequence may go on, and passes control
 * between nested sequences. Each wait type records its kind and earliest frame, plus a time or
 * predicate where needed, and then suspends. Parent and child promises point at each other while a
 * nested sequence runs. A Coroutine owns its frame and destroys it when replaced or destructed.
 */
#include "engine/core/Coroutine.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

#include <exception>

namespace atl::engine {

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A nested sequence hands control straight back to the one awaiting it.
    if (auto parent = h.promise().parent) {
        // Unlinked before the parent resumes, because the parent's awaiter owns the child and
        // destroys its frame once the await is over.
        parent.promise().child = {};
        parent.promise().wait = WaitKind::None;
        return parent;
    }
    return std::noop_coroutine();
}

// The exception ends here: the sequence goes on to its final suspend, so an awaiting parent
// continues as if the child had finished normally.
void Coroutine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Timed sequence ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Timed sequence ended by an exception");
    }
}

std::coroutine_handle<> Coroutine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    Handle c = child.handle();
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = c;
    c.promise().parent = parent;
    return c;  // the nested sequence's first part runs at once
}

void NextFrame::await_suspend(Coroutine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Coroutine::WaitKind::Frames;
    p.resumeFrame = Engine::Current().frameCount() + 1;
    p.resumeTime = 0;
}

void WaitForSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    Engine& engine = Engine::Current();
    auto& p = h.promise();
    p.wait = Coroutine::WaitKind::Frames;
    p.resumeFrame = engine.frameCount() + 1;
    // Both limits must pass: 0.25 s awaited in frame 100 at time 10 resumes no earlier than frame
    // 101 and time 10.25.
    p.resumeTime = engine.time() + static_cast<double>(seconds);
}

void WaitForEndOfFrame::await_suspend(Coroutine::Handle h) const noexcept {
    Engine& engine = Engine::Current();
    auto& p = h.promise();
    p.wait = Coroutine::WaitKind::EndOfFrame;
    // Awaited during Update in frame 100 it resumes in frame 100; awaited in the end-of-frame
    // pass, in frame 101.
    p.resumeFrame = engine.frameCount() + (engine.inEndOfFrame() ? 1 : 0);
}

void WaitUntil::await_suspend(Coroutine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = Coroutine::WaitKind::Until;
    p.resumeFrame = Engine::Current().frameCount() + 1;
    p.until = std::move(predicate);
}

} // namespace atl::engine
