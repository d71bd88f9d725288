#pragma once

#include "backend/CallTask.hpp"

#include <memory>
#include <string>
#include <vector>

namespace atl::backend {

/// The transport's side of one call: finishes its CallTask. Move-only; a
/// promise destroyed before it finished its call cancels the call, so no
/// caller waits forever for a call its transport dropped. May be finished
/// from any thread.
class CallPromise {
public:
    /// Makes a new pending call with the next call identifier.
    CallPromise();
    CallPromise(CallPromise&& other) noexcept = default;
    CallPromise& operator=(CallPromise&& other) noexcept;
    CallPromise(const CallPromise&) = delete;
    CallPromise& operator=(const CallPromise&) = delete;
    ~CallPromise();

    /// The call this promise finishes (null only in a moved-from promise).
    [[nodiscard]] const std::shared_ptr<CallTask>& Task() const { return task_; }

    /// Finishes the call with the answer's text. Returns false if it had already finished.
    bool Complete(std::string resultText);
    /// Finishes the call as failed. Returns false if it had already finished.
    bool Fault(std::vector<InnerError> errors);
    /// Finishes the call as canceled. Returns false if it had already finished.
    bool Cancel(std::vector<InnerError> errors = {});

private:
    std::shared_ptr<CallTask> task_;
};

} // namespace atl::backend
