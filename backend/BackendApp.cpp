/*
 * Gives names to dependency states, hands out one shared application object and answers the
 * dependency check with a task that is already finished.
 */
#include "backend/BackendApp.hpp"

namespace atl::backend {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached by a value outside the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

std::shared_ptr<BackendApp> BackendApp::DefaultInstance() {
    // Created on the first call; later calls share the same object.
    static auto app = std::make_shared<BackendApp>();
    return app;
}

std::shared_ptr<AsyncTask<DependencyStatus>> BackendApp::CheckAndFixDependenciesAsync() {
    return AsyncTask<DependencyStatus>::Completed(DependencyStatus::Available);
}

} // namespace atl::backend
