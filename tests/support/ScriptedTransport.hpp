#pragma once

#include "backend/CallPayload.hpp"
#include "backend/CallPromise.hpp"
#include "backend/Functions.hpp"
#include "backend/InnerError.hpp"
#include "backend/Transport.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace atl::test {

/// One call as the transport received it.
struct RecordedCall {
    std::uint64_t id = 0;           ///< the call's CallTask::Id()
    std::string function;
    std::optional<backend::CallPayload> data; ///< none for a call made with no data

    bool operator==(const RecordedCall&) const = default;
};

/// How a scripted call finishes.
struct CallOutcome {
    backend::CallStatus status = backend::CallStatus::Completed;
    std::string result;
    std::vector<backend::InnerError> errors;

    static CallOutcome Success(std::string resultText);
    static CallOutcome Fault(std::vector<backend::InnerError> errors);
    static CallOutcome Cancel(std::vector<backend::InnerError> errors = {});
};

/// A transport driven by the test: it records every call and leaves it pending
/// until the test finishes it, on a worker thread of the transport, in whatever
/// order the test chooses. Thread-safe; calls may be finished from several
/// test threads at once. Pending calls still open when the transport is
/// destroyed are canceled.
class ScriptedTransport final : public backend::Transport {
public:
    ScriptedTransport() = default;
    ~ScriptedTransport() override;

    /// A callable-functions client whose calls all go through `transport`.
    [[nodiscard]] static std::shared_ptr<backend::Functions> MakeFunctions(
        const std::shared_ptr<ScriptedTransport>& transport);

    void Start(backend::CallRequest request, backend::CallPromise promise) override;

    /// Every call received so far, in the order they were started.
    [[nodiscard]] std::vector<RecordedCall> Calls() const;
    /// Indexes (into Calls()) of the calls not finished yet, in start order.
    [[nodiscard]] std::vector<std::size_t> PendingIndexes() const;
    /// Indexes (into Calls()) of the finished calls in the order they finished.
    [[nodiscard]] std::vector<std::size_t> FinishOrder() const;

    /// Finishes the pending call `index` (into Calls()) on a new worker thread
    /// and waits for that thread, so its completion notices have run when this
    /// returns. Throws std::out_of_range if that call is not pending.
    void Finish(std::size_t index, CallOutcome outcome);
    /// As Finish, without waiting: the caller joins the returned worker.
    [[nodiscard]] std::thread FinishAsync(std::size_t index, CallOutcome outcome);

    /// From now on every new call is finished with `outcome` on a worker
    /// thread before Start returns (a call that is done before its sender has
    /// even registered it). None: leave new calls pending again.
    void SetImmediateOutcome(std::optional<CallOutcome> outcome);

private:
    backend::CallPromise TakePending(std::size_t index);
    void FinishNow(std::size_t index, backend::CallPromise& promise, const CallOutcome& outcome);

    mutable std::mutex mutex_;
    std::vector<RecordedCall> calls_;
    std::map<std::size_t, backend::CallPromise> pending_;
    std::optional<CallOutcome> immediate_;

    // Held while a call is finished, so FinishOrder() is the order in which
    // the completion notices ran.
    mutable std::mutex finishMutex_;
    std::vector<std::size_t> finishOrder_;
};

} // namespace atl::test
