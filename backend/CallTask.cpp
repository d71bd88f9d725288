/*
 * Carries one call from pending to a single final state and hands the outcome to whoever waits for
 * it. A CallPromise makes the task, and its finishing methods, assignment and destructor all go
 * through Finish, which takes the first outcome under the task's mutex and turns later ones away.
 * Notices attached before that moment wait in a list and run on the finishing thread; later ones
 * run at once on the attaching thread.
 */
#include "backend/CallTask.hpp"

#include "backend/CallPromise.hpp"

#include <atomic>
#include <utility>

namespace atl::backend {
namespace {

std::uint64_t NextCallId() {
    static std::atomic<std::uint64_t> counter{0};
    // fetch_add returns the count before the addition, so the first call gets 0 + 1 = 1. Relaxed
    // order is enough: the identifiers only have to differ.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

CallStatus CallTask::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string CallTask::ResultText() const {
    std::lock_guard lock(mutex_);
    return resultText_;
}

std::vector<InnerError> CallTask::InnerErrors() const {
    std::lock_guard lock(mutex_);
    return errors_;
}

void CallTask::ContinueWith(Continuation continuation) {
    if (!continuation) return;
    {
        // The status check and the append share one lock; otherwise a notice could be added just
        // after Finish emptied the list and would never run.
        std::lock_guard lock(mutex_);
        if (status_ == CallStatus::Pending) {
            continuations_.push_back(std::move(continuation));
            return;
        }
    }
    continuation(shared_from_this());
}

bool CallTask::Finish(CallStatus status, std::string resultText, std::vector<InnerError> errors) {
    std::vector<Continuation> toRun;
    {
        std::lock_guard lock(mutex_);
        if (status_ != CallStatus::Pending) return false;
        status_ = status;
        resultText_ = std::move(resultText);
        errors_ = std::move(errors);
        toRun.swap(continuations_);
    }
    // The notices run outside the lock: they may read this task.
    auto self = shared_from_this();
    for (auto& continuation : toRun) continuation(self);
    return true;
}

CallPromise::CallPromise() : task_(new CallTask(NextCallId())) {}

CallPromise& CallPromise::operator=(CallPromise&& other) noexcept {
    if (this != &other) {
        // The promise's old call loses its only finisher here, so it is canceled first; for a call
        // already finished this changes nothing.
        if (task_) task_->Finish(CallStatus::Canceled, {}, {});
        task_ = std::move(other.task_);
    }
    return *this;
}

CallPromise::~CallPromise() {
    if (task_) task_->Finish(CallStatus::Canceled, {}, {});
}

bool CallPromise::Complete(std::string resultText) {
    return task_ && task_->Finish(CallStatus::Completed, std::move(resultText), {});
}

bool CallPromise::Fault(std::vector<InnerError> errors) {
    return task_ && task_->Finish(CallStatus::Faulted, {}, std::move(errors));
}

bool CallPromise::Cancel(std::vector<InnerError> errors) {
    return task_ && task_->Finish(CallStatus::Canceled, {}, std::move(errors));
}

} // namespace atl::backend
