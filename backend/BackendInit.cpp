#include "backend/BackendInit.hpp"

#include "engine/core/Log.hpp"

namespace atl::backend {

void BackendInit::Initialize() {
    std::weak_ptr<MainLoopQueue> queue = queue_;
    BackendApp::CheckAndFixDependenciesAsync()->ContinueWith(
        [this, queue](const std::shared_ptr<AsyncTask<DependencyStatus>>& task) {
            auto target = queue.lock();
            if (!target) return;
            target->Post([this, task] {
                DependencyStatus status = task->IsCompleted() ? task->Result() : DependencyStatus::UnavailableOther;
                if (status == DependencyStatus::Available) {
                    app = BackendApp::DefaultInstance();
                } else {
                    engine::Log::Error("Could not resolve all backend dependencies: " +
                                       std::string(DependencyStatusName(status)));
                }
            });
        });
}

void BackendInit::Update() { queue_->Drain(); }

} // namespace atl::backend
