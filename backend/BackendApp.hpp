#pragma once

#include "backend/AsyncTask.hpp"

#include <memory>
#include <string_view>

namespace atl::backend {

/// Whether the hosted service's client libraries are usable.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };

[[nodiscard]] std::string_view DependencyStatusName(DependencyStatus status);

/// The hosted service's application object.
class BackendApp {
public:
    [[nodiscard]] static std::shared_ptr<BackendApp> DefaultInstance();
    /// Checks (and where it can, fixes) the client libraries. On the desktop
    /// they are linked into the program, so the answer is Available.
    [[nodiscard]] static std::shared_ptr<AsyncTask<DependencyStatus>> CheckAndFixDependenciesAsync();
};

} // namespace atl::backend
