#pragma once

#include <string>
#include <string_view>

namespace atl::game {

/// What the state machine needs of the composition root: the managers of a
/// signed-in player (the tables and the player controller), made when the
/// server accepts the login, so nothing of a player runs, or shows in the
/// state dump, on the sign-in screen (FlowToManagers.cpp).
class FlowManagersPort {
public:
    virtual ~FlowManagersPort() = default;
    /// Makes the player's managers that are missing.
    virtual void MakePlayerManagers() = 0;
};

} // namespace atl::game
