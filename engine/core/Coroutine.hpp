#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

namespace atl::engine {

/// A timed sequence: a C++20 coroutine that a component runs with
/// `StartCoroutine` and that resumes once per frame or after a wait.
///
///   Coroutine Blink(Image& image) {
///       for (int i = 0; i < 3; ++i) {
///           image.SetEnabled(!image.enabled());
///           co_await WaitForSeconds(0.25f);
///       }
///   }
///   StartCoroutine(Blink(*image));
///
/// `co_await` of another Coroutine runs it nested: its first part runs at once
/// and the outer sequence continues when it ends. Only the engine resumes a
/// sequence; main loop only.
class Coroutine {
public:
    enum class WaitKind { None, Frames, EndOfFrame, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        std::uint64_t resumeFrame = 0;  // not before this frame
        double resumeTime = 0;          // and not before this time (Time::time)
        std::function<bool()> until;    // and not before this holds
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
    [[nodiscard]] Handle handle() const { return handle_; }

    /// Awaiting a sequence runs it nested inside the awaiting one.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle handle_{};
};

struct Coroutine::ChildAwaiter {
    Coroutine child;
    bool await_ready() const noexcept { return child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
};
inline Coroutine::ChildAwaiter Coroutine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

/// Identifies a started sequence for `Component::StopCoroutine`.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// Resumes in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the first frame, after Update, at which at least `seconds` of
/// game time (Time::time) have passed; never in the frame it was awaited in.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes at the end of the current frame, after LateUpdate and before the
/// deferred destroys and drawing (at the end of the next frame when awaited at
/// the end of a frame).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the first later frame, after Update, at which `predicate` holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

} // namespace atl::engine
