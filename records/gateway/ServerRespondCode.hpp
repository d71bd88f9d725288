#pragma once

#include <cstdint>
#include <string>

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

/// The member's name ("Success", "ServerMaintain", …), or the decimal value
/// of a code outside the list.
[[nodiscard]] inline std::string ServerRespondCodeName(ServerRespondCode code) {
    switch (code) {
    case ServerRespondCode::Faulted: return "Faulted";
    case ServerRespondCode::Success: return "Success";
    case ServerRespondCode::WithdrawOverLimit: return "WithdrawOverLimit";
    case ServerRespondCode::QuotaOverLimit: return "QuotaOverLimit";
    case ServerRespondCode::ServerMaintain: return "ServerMaintain";
    }
    return std::to_string(static_cast<std::int32_t>(code));
}

} // namespace atl::game
