#pragma once

#include "backend/CallPayload.hpp"
#include "backend/CallTask.hpp"

#include <memory>
#include <string>

namespace atl::backend {

class Transport;

/// A server function reached by name. Cheap to copy; keeps its transport alive.
class HttpsCallableReference {
public:
    HttpsCallableReference(std::shared_ptr<Transport> transport, std::string name);

    [[nodiscard]] const std::string& Name() const { return name_; }

    /// Calls the function with `data` and returns the pending call at once.
    /// The call may already be finished when this returns.
    [[nodiscard]] std::shared_ptr<CallTask> Call(CallPayload data) const;
    /// Calls the function with no data object at all.
    [[nodiscard]] std::shared_ptr<CallTask> Call() const;

private:
    [[nodiscard]] std::shared_ptr<CallTask> Start(std::optional<CallPayload> data) const;

    std::shared_ptr<Transport> transport_;
    std::string name_;
};

} // namespace atl::backend
