#pragma once

#include "backend/InnerError.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace atl::backend {

/// Where a call stands. A call finishes exactly once and then never changes.
enum class CallStatus {
    Pending,
    Completed, ///< the function answered; ResultText() holds the answer
    Faulted,   ///< the call failed; InnerErrors() says why
    Canceled,  ///< the call was dropped before an answer arrived (may carry no errors)
};

/// The asynchronous call object of one callable-function call. Shared between
/// the caller and the transport that finishes it (through its CallPromise);
/// every member is safe to use from any thread.
class CallTask : public std::enable_shared_from_this<CallTask> {
public:
    /// A completion notice. Receives the finished call, so a notice never has
    /// to capture the task it is attached to.
    using Continuation = std::function<void(const std::shared_ptr<CallTask>&)>;

    CallTask(const CallTask&) = delete;
    CallTask& operator=(const CallTask&) = delete;

    /// Tells this call apart from every other call made since start-up
    /// (a running count starting at 1). Never changes.
    [[nodiscard]] std::uint64_t Id() const { return id_; }

    [[nodiscard]] CallStatus Status() const;
    [[nodiscard]] bool IsFinished() const { return Status() != CallStatus::Pending; }
    /// Finished with an answer (not faulted, not canceled).
    [[nodiscard]] bool IsCompleted() const { return Status() == CallStatus::Completed; }
    [[nodiscard]] bool IsFaulted() const { return Status() == CallStatus::Faulted; }
    [[nodiscard]] bool IsCanceled() const { return Status() == CallStatus::Canceled; }

    /// The text form of the answer's data; empty unless completed.
    [[nodiscard]] std::string ResultText() const;
    /// Why the call faulted or was canceled; empty otherwise.
    [[nodiscard]] std::vector<InnerError> InnerErrors() const;

    /// Attaches a completion notice. It runs once, on the thread that finishes
    /// the call (a transport worker), or at once on the calling thread when the
    /// call has already finished. No lock of the task is held while it runs.
    void ContinueWith(Continuation continuation);

private:
    friend class CallPromise;
    explicit CallTask(std::uint64_t id) : id_(id) {}

    /// First finish wins; returns false (and changes nothing) when already finished.
    bool Finish(CallStatus status, std::string resultText, std::vector<InnerError> errors);

    const std::uint64_t id_;
    mutable std::mutex mutex_;
    CallStatus status_ = CallStatus::Pending;
    std::string resultText_;
    std::vector<InnerError> errors_;
    std::vector<Continuation> continuations_;
};

} // namespace atl::backend
