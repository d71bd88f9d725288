#pragma once

namespace atl::engine {
class StateDump;
}

namespace atl::game {

/// Rank of the `gesture` section: right after `camera`.
inline constexpr int kGestureDumpRank = 112;

/// Registers the dump's `camera` section (where the camera is and heads,
/// its zoom, areas, follow and shake; absent without a camera control) and
/// `gesture` (the touches of the frame, what the camera made of them, and
/// the island's press).
void RegisterInputDump(engine::StateDump& dump);

} // namespace atl::game
