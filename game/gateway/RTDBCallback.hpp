#pragma once

#include "game/gateway/GeneralEventArgs.hpp"

#include <functional>

namespace atl::game {

class RTDBConnection;

/// The callback of a server request. `sender` is always the gateway that made
/// the call; it is valid for the duration of the callback only. Callbacks run
/// on the main loop. The gateway keeps the callback until the call is handed
/// over; a callback whose owner may be destroyed while its call is pending
/// must hold a weak reference (engine::Ref) and check it.
using RTDBCallback = std::function<void(RTDBConnection* sender, const GeneralEventArgs& args)>;

} // namespace atl::game
