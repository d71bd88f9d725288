#pragma once

#include <cstdint>

namespace atl::game {

/// The game server's verdict in every answer ("resultcode"). A value outside
/// this list is kept as it came and treated like any code other than Success.
enum class ServerRespondCode : std::int32_t {
    Faulted = 0,           ///< the server refused or failed the request
    Success = 1,           ///< done; "data" is valid
    WithdrawOverLimit = 2, ///< a withdrawal exceeded the player's limit
    QuotaOverLimit = 3,    ///< a slot purchase past the most slots there are (GlobalDefine::max_quota)
    ServerMaintain = 999,  ///< the server is under maintenance; nothing was done
};

} // namespace atl::game
