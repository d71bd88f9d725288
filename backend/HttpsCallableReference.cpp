/*
 * Both forms of Call end in Start, which pairs a new promise with the task handed to the caller.
 * The promise moves on to the transport, and whatever happens there, the caller gets a task, not
 * an exception from the transport.
 */
#include "backend/HttpsCallableReference.hpp"

#include "backend/Transport.hpp"
#include "engine/core/Log.hpp"

#include <exception>
#include <utility>

namespace atl::backend {

HttpsCallableReference::HttpsCallableReference(std::shared_ptr<Transport> transport, std::string name)
    : transport_(std::move(transport)), name_(std::move(name)) {}

std::shared_ptr<CallTask> HttpsCallableReference::Call(CallPayload data) const {
    return Start(std::move(data));
}

// No payload at all, which HTTP sends as {"data": null}.
std::shared_ptr<CallTask> HttpsCallableReference::Call() const { return Start(std::nullopt); }

std::shared_ptr<CallTask> HttpsCallableReference::Start(std::optional<CallPayload> data) const {
    CallPromise promise;
    // Taken first, because the promise is moved away below.
    auto task = promise.Task();
    // Without a transport the task comes back already faulted, not null.
    if (!transport_) {
        promise.Fault({{InnerErrorKind::Transport, "UNAVAILABLE", "no transport for " + name_}});
        return task;
    }
    try {
        transport_->Start(CallRequest{name_, std::move(data)}, std::move(promise));
    } catch (const std::exception& e) {
        // The promise went down with the transport's frame, so the call is
        // already canceled; the caller still gets a finished call.
        engine::Log::Error("Functions: transport failed to start " + name_ + ": " + e.what());
    } catch (...) {
        engine::Log::Error("Functions: transport failed to start " + name_);
    }
    return task;
}

} // namespace atl::backend
