#pragma once

#include "backend/BackendApp.hpp"
#include "backend/MainLoopQueue.hpp"
#include "engine/core/Component.hpp"

#include <memory>

namespace atl::backend {

/// Confirms the hosted service's client libraries are usable and then keeps
/// its default application. No flow of the game starts it.
class BackendInit : public engine::Component {
public:
    std::shared_ptr<BackendApp> app;

    /// Requests the dependency check; its answer is acted on in a later Update.
    void Initialize();

protected:
    void Update() override;

private:
    std::shared_ptr<MainLoopQueue> queue_ = std::make_shared<MainLoopQueue>();
};

} // namespace atl::backend
