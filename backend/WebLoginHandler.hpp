#pragma once

#include "engine/core/Component.hpp"

#include <string>

namespace atl::backend {

/// A web sign-in's player identifier. No behaviour.
class WebLoginHandler : public engine::Component {
public:
    std::string UserPid;
};

} // namespace atl::backend
