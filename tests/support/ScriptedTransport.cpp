/*
 * Parks each call's promise until the test ends the call, or ends it at once when an immediate
 * outcome is set. Start records the call and stores its promise under the same index; Finish and
 * FinishAsync take that promise out again and hand it to FinishNow on a worker thread. mutex_
 * guards the calls, the pending promises and the immediate outcome, while finishMutex_ guards the
 * settling and its order. No method here holds both, so a promise is settled with mutex_ free.
 */
#include "tests/support/ScriptedTransport.hpp"

#include <stdexcept>
#include <utility>

namespace atl::test {

CallOutcome CallOutcome::Success(std::string resultText) {
    return {backend::CallStatus::Completed, std::move(resultText), {}};
}

CallOutcome CallOutcome::Fault(std::vector<backend::InnerError> errors) {
    return {backend::CallStatus::Faulted, {}, std::move(errors)};
}

CallOutcome CallOutcome::Cancel(std::vector<backend::InnerError> errors) {
    return {backend::CallStatus::Canceled, {}, std::move(errors)};
}

ScriptedTransport::~ScriptedTransport() {
    std::map<std::size_t, backend::CallPromise> open;
    {
        std::lock_guard lock(mutex_);
        open.swap(pending_);
    }
    // `open` cancels its calls as it goes out of scope, outside the lock.
}

std::shared_ptr<backend::Functions> ScriptedTransport::MakeFunctions(
    const std::shared_ptr<ScriptedTransport>& transport) {
    return std::make_shared<backend::Functions>(transport);
}

void ScriptedTransport::Start(backend::CallRequest request, backend::CallPromise promise) {
    std::size_t index = 0;
    std::optional<CallOutcome> immediate;
    {
        std::lock_guard lock(mutex_);
        index = calls_.size();
        // The id is read here because the promise may be moved into pending_ just below.
        calls_.push_back({promise.Task()->Id(), std::move(request.function), std::move(request.data)});
        immediate = immediate_;
        if (!immediate) {
            pending_.emplace(index, std::move(promise));
            return;
        }
    }
    // Capturing locals by reference works only because the worker is joined before Start returns.
    std::thread worker([this, index, &promise, &immediate] { FinishNow(index, promise, *immediate); });
    worker.join();
}

std::vector<RecordedCall> ScriptedTransport::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::size_t> ScriptedTransport::PendingIndexes() const {
    std::lock_guard lock(mutex_);
    std::vector<std::size_t> indexes;
    for (const auto& [index, promise] : pending_) indexes.push_back(index);
    return indexes;
}

std::vector<std::size_t> ScriptedTransport::FinishOrder() const {
    std::lock_guard lock(finishMutex_);
    return finishOrder_;
}

void ScriptedTransport::Finish(std::size_t index, CallOutcome outcome) {
    FinishAsync(index, std::move(outcome)).join();
}

std::thread ScriptedTransport::FinishAsync(std::size_t index, CallOutcome outcome) {
    // Taken on the caller's thread, so out_of_range reaches the caller instead of escaping the
    // worker, and a second finish of the same index throws.
    auto promise = TakePending(index);
    return std::thread([this, index, promise = std::move(promise), outcome = std::move(outcome)]() mutable {
        FinishNow(index, promise, outcome);
    });
}

void ScriptedTransport::SetImmediateOutcome(std::optional<CallOutcome> outcome) {
    std::lock_guard lock(mutex_);
    immediate_ = std::move(outcome);
}

backend::CallPromise ScriptedTransport::TakePending(std::size_t index) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(index);
    if (it == pending_.end()) throw std::out_of_range("ScriptedTransport: call " + std::to_string(index) + " is not pending");
    auto promise = std::move(it->second);
    pending_.erase(it);
    return promise;
}

void ScriptedTransport::FinishNow(std::size_t index, backend::CallPromise& promise, const CallOutcome& outcome) {
    // Not recursive: a completion notice run from here must not call FinishOrder.
    std::lock_guard lock(finishMutex_);
    finishOrder_.push_back(index);
    switch (outcome.status) {
    case backend::CallStatus::Completed: promise.Complete(outcome.result); break;
    case backend::CallStatus::Faulted: promise.Fault(outcome.errors); break;
    case backend::CallStatus::Canceled:
    // An outcome left as Pending cancels too, so the promise is settled either way.
    case backend::CallStatus::Pending: promise.Cancel(outcome.errors); break;
    }
}

} // namespace atl::test
