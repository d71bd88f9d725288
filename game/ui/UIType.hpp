#pragma once

#include <cstdint>

namespace atl::game {

/// How a screen takes part in the screen stack.
/// - Normal: closes every open screen and becomes the only one (drawn beneath all).
/// - PopUp: opens over the current screen, which stays active (drawn above all).
/// - Standalone: never on the stack; opens and closes silently.
/// - StackedNormal: replaces a stacked screen beneath it, otherwise opens over it.
enum class UIType : std::int32_t { Normal = 0, PopUp = 1, Standalone = 2, StackedNormal = 3 };

} // namespace atl::game
