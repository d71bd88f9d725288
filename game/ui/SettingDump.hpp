#pragma once

namespace atl::engine {
class StateDump;
}

namespace atl::game {

/// Registers the `settings` dump section, written while the settings screen
/// is open: `music`, `sound` (the switches' labels), `account`,
/// `recommendLink`, `giftContent` (as shown) and `hintShown`.
void RegisterSettingDump(engine::StateDump& dump);

} // namespace atl::game
