#pragma once

namespace atl::engine {
class StateDump;
class WaitConditions;
} // namespace atl::engine

namespace atl::game {

/// Registers the `gateway` dump section: the calls sent per server function
/// (`sent`) and whether an answer is still to be handed on (`waiting`);
/// absent without a gateway (it never makes one).
void RegisterGatewayDump(engine::StateDump& dump);

/// Registers `wait-for answered FUNCTION[:N]`: until FUNCTION has been sent
/// (N times) and every answer awaited has been handed to its callback; `*`:
/// until no answer is awaited.
void RegisterGatewayWaits(engine::WaitConditions& conditions);

} // namespace atl::game
