/*
 * Hands out function references bound to one transport, and keeps the process-wide default client
 * in a slot guarded by a mutex. The slot is filled on first use or by SetDefaultInstance; with no
 * client given, it gets one whose transport faults each call. Callers receive a shared pointer, so
 * a client they hold lives on after the slot is replaced.
 */
#include "backend/Functions.hpp"

#include "backend/Transport.hpp"

#include <mutex>
#include <string>
#include <utility>

namespace atl::backend {
namespace {

/// Stands in until the program installs a real backend: fails every call at
/// once instead of leaving it pending for ever.
class NoBackendTransport final : public Transport {
public:
    void Start(CallRequest request, CallPromise promise) override {
        promise.Fault({{InnerErrorKind::Transport, "UNAVAILABLE",
                        "no backend is configured for " + request.function}});
    }
};

std::mutex& DefaultMutex() {
    // Made on first use, so it is ready even when another file's static initialiser asks for the
    // default client.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Functions>& DefaultSlot() {
    static std::shared_ptr<Functions> slot;
    return slot;
}

std::shared_ptr<Functions> MakeNoBackend() {
    return std::make_shared<Functions>(std::make_shared<NoBackendTransport>());
}

} // namespace

Functions::Functions(std::shared_ptr<Transport> transport) : transport_(std::move(transport)) {}

HttpsCallableReference Functions::GetHttpsCallable(std::string_view name) const {
    return HttpsCallableReference(transport_, std::string(name));
}

std::shared_ptr<Functions> Functions::DefaultInstance() {
    std::lock_guard lock(DefaultMutex());
    if (!DefaultSlot()) DefaultSlot() = MakeNoBackend();
    return DefaultSlot();
}

void Functions::SetDefaultInstance(std::shared_ptr<Functions> functions) {
    std::lock_guard lock(DefaultMutex());
    DefaultSlot() = functions ? std::move(functions) : MakeNoBackend();
}

} // namespace atl::backend
