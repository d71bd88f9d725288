#pragma once

#include "backend/HttpsCallableReference.hpp"

#include <memory>
#include <string_view>

namespace atl::backend {

class Transport;

/// The callable-functions client: hands out references to server functions
/// by name, all carried by one transport. Thread-safe.
class Functions {
public:
    explicit Functions(std::shared_ptr<Transport> transport);

    /// A reference to the server function `name`; calling it goes through this
    /// client's transport.
    [[nodiscard]] HttpsCallableReference GetHttpsCallable(std::string_view name) const;

    /// The client of the application's default project, as installed by the
    /// program at start-up (HTTP or embedded server). Never null: before a
    /// client is installed, every call through it faults with UNAVAILABLE.
    [[nodiscard]] static std::shared_ptr<Functions> DefaultInstance();
    /// Installs the default client; null restores the one without a backend.
    /// Takes effect for clients obtained afterwards.
    static void SetDefaultInstance(std::shared_ptr<Functions> functions);

private:
    std::shared_ptr<Transport> transport_;
};

} // namespace atl::backend
