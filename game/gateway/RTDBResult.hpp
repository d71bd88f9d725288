#pragma once

#include <cstdint>

namespace atl::game {

/// The gateway's verdict on one call (`GeneralEventArgs::Code`). The game
/// server's own verdict is the "resultcode" inside the answer text.
enum class RTDBResult : std::int32_t {
    NotInit = 0,           ///< requested before Init; nothing was sent
    Success = 1,           ///< the server function answered
    Timeout = 2,           ///< kept for the numbering; the gateway never produces it
    FaultedOrCanceled = 3, ///< the call failed or was canceled
};

} // namespace atl::game
