/*
 * Runs the dependency check and, on the main loop, either stores the default application or logs
 * why it could not.
 */
#include "backend/BackendInit.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace atl::backend {

void BackendInit::Initialize() {
    // The callback holds this reference instead of a bare pointer, so it can notice that the
    // component was destroyed before the drain.
    const engine::Ref<BackendInit> self(this);
    BackendApp::CheckAndFixDependenciesAsync()->ContinueOnMainLoop(
        engine::Engine::Current().mainLoopHandle(), [self](const std::shared_ptr<AsyncTask<DependencyStatus>>& task) {
            BackendInit* init = self.Get();
            if (!init) return;
            // A faulted or canceled task holds a default-made result, which would read as
            // Available, so it is mapped to UnavailableOther.
            DependencyStatus status = task->IsCompleted() ? task->Result() : DependencyStatus::UnavailableOther;
            if (status == DependencyStatus::Available) {
                init->app = BackendApp::DefaultInstance();
            } else {
                engine::Log::Error("Could not resolve all backend dependencies: " +
                                   std::string(DependencyStatusName(status)));
            }
        });
}

} // namespace atl::backend
