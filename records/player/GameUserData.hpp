#pragma once

#include "engine/json/Fields.hpp"

#include <string>

namespace atl::game {

/// The player's account as the game server knows it.
struct GameUserData {
    /// The account's user ID at the sign-in service (not read by the client).
    std::string userid;
    /// The bound wallet address; empty when none is bound.
    std::string ethaddress;
    std::string thunderaddress;
    /// Amber deposit information (not read by the client).
    std::string depositamber;
    /// Account creation time (not read by the client).
    std::string createtime;

    ATOLL_JSON_FIELDS(GameUserData, userid, ethaddress, thunderaddress, depositamber, createtime)
};

} // namespace atl::game
