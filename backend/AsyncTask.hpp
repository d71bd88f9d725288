#pragma once

#include "engine/core/MainLoopDispatcher.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace atl::backend {

/// Where an asynchronous operation stands. It finishes exactly once.
enum class TaskStatus { Pending, Completed, Faulted, Canceled };

/// An asynchronous operation of the hosted service or a sign-in plug-in
/// (sign-in, token request, dependency check) that yields a T. Finished from
/// whatever thread the operation ends on; every member is thread-safe.
/// `ContinueWith` notices run on the finishing thread, or at once when already
/// finished; whatever acts on the game's state uses `ContinueOnMainLoop`,
/// which always waits for the main loop's drain.
template <class T>
class AsyncTask : public std::enable_shared_from_this<AsyncTask<T>> {
public:
    using Continuation = std::function<void(const std::shared_ptr<AsyncTask>&)>;

    [[nodiscard]] static std::shared_ptr<AsyncTask> Make() {
        return std::shared_ptr<AsyncTask>(new AsyncTask());
    }
    [[nodiscard]] static std::shared_ptr<AsyncTask> Completed(T value) {
        auto task = Make();
        task->Complete(std::move(value));
        return task;
    }
    [[nodiscard]] static std::shared_ptr<AsyncTask> Faulted(std::string error) {
        auto task = Make();
        task->Fault(std::move(error));
        return task;
    }

    [[nodiscard]] TaskStatus Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    [[nodiscard]] bool IsFinished() const { return Status() != TaskStatus::Pending; }
    [[nodiscard]] bool IsCompleted() const { return Status() == TaskStatus::Completed; }
    [[nodiscard]] bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    [[nodiscard]] bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

    /// The value; default-made unless completed.
    [[nodiscard]] T Result() const {
        std::lock_guard lock(mutex_);
        return result_;
    }
    /// Why it faulted or was canceled (may be empty for a cancel).
    [[nodiscard]] std::string ErrorText() const {
        std::lock_guard lock(mutex_);
        return error_;
    }

    void ContinueWith(Continuation continuation) {
        if (!continuation) return;
        {
            std::lock_guard lock(mutex_);
            if (status_ == TaskStatus::Pending) {
                continuations_.push_back(std::move(continuation));
                return;
            }
        }
        continuation(this->shared_from_this());
    }

    /// Runs `continuation` on the main loop (the dispatcher's next drain) once
    /// the task is finished; never at once, even when it already is. Dropped
    /// when the dispatcher is gone by then.
    void ContinueOnMainLoop(std::weak_ptr<engine::MainLoopDispatcher> mainLoop, Continuation continuation) {
        if (!continuation) return;
        ContinueWith([mainLoop = std::move(mainLoop), continuation = std::move(continuation)](
                         const std::shared_ptr<AsyncTask>& done) {
            if (auto target = mainLoop.lock()) target->Post([continuation, done] { continuation(done); });
        });
    }

    bool Complete(T value) { return Finish(TaskStatus::Completed, std::move(value), {}); }
    bool Fault(std::string error) { return Finish(TaskStatus::Faulted, T{}, std::move(error)); }
    bool Cancel(std::string error = {}) { return Finish(TaskStatus::Canceled, T{}, std::move(error)); }

private:
    AsyncTask() = default;

    bool Finish(TaskStatus status, T value, std::string error) {
        std::vector<Continuation> toRun;
        {
            std::lock_guard lock(mutex_);
            if (status_ != TaskStatus::Pending) return false;
            status_ = status;
            result_ = std::move(value);
            error_ = std::move(error);
            toRun.swap(continuations_);
        }
        auto self = this->shared_from_this();
        for (auto& continuation : toRun) continuation(self);
        return true;
    }

    mutable std::mutex mutex_;
    TaskStatus status_ = TaskStatus::Pending;
    T result_{};
    std::string error_;
    std::vector<Continuation> continuations_;
};

} // namespace atl::backend
