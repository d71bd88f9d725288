#pragma once

#include "backend/BackendApp.hpp"
#include "engine/core/Component.hpp"

#include <memory>

namespace atl::backend {

/// Confirms the hosted service's client libraries are usable and then keeps
/// its default application. No flow of the game starts it.
class BackendInit : public engine::Component {
public:
    std::shared_ptr<BackendApp> app;

    /// Requests the dependency check; its answer is acted on by the main loop
    /// in a later frame (dropped when this component is gone by then).
    void Initialize();
};

} // namespace atl::backend
