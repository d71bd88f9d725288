#pragma once

#include "backend/CallPromise.hpp"
#include "backend/CallRequest.hpp"

namespace atl::backend {

/// Carries callable-function calls to a game server: over HTTP to a running
/// server, or in-process to the embedded one. Implementations are shared by
/// every callable reference made from the same Functions client and must be
/// safe to use from several threads.
class Transport {
public:
    virtual ~Transport() = default;

    /// Starts `request` and returns without waiting for its answer. The
    /// transport finishes `promise` exactly once, from any thread it likes
    /// (usually a worker of its own); dropping the promise unfinished cancels
    /// the call. The payload can carry secrets (a wallet password): a
    /// transport never writes payload values to a log line.
    virtual void Start(CallRequest request, CallPromise promise) = 0;
};

} // namespace atl::backend
