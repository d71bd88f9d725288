#pragma once

namespace atl::engine {
class StateDump;
}

namespace atl::game {

/// Registers the `context` dump section: what the game's context holds.
/// `managers`: for each of the nine managers, `live` (how many objects of
/// that type exist, inactive ones included: 1 or 0 in a sound game) and
/// `made` (how many joined the context so far: a restart makes the ones it
/// destroyed again, so 2 after one restart, and the audio stays at 1);
/// `ports`: each port's name and how often it was filled (1 each).
void RegisterWiringDump(engine::StateDump& dump);

} // namespace atl::game
