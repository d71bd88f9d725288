#pragma once

namespace atl::engine {
class StateDump;
}

namespace atl::game {

/// Registers a dump section for each reward screen, written while that
/// screen is open (rank 79, after `mainScreen`):
/// - `missions`: `entries` in table order: `id`, `text` (as shown),
///   `counter` (the player's), `goal`, `state`, `claim` (null once claimed,
///   else `{ready}`: whether its button can be pressed) and `reward`
///   (`type`, `qty`: what the claim gives);
/// - `dailyBonus`: `daysClaimed`, `todayOpen` (today's bonus is there) and
///   `days`: `day`, `state` (`claimed`, `claimable`, `coming`), `title`,
///   `button` (its text), `reward` (`type`, `id`, `qty`);
/// - `index`: `unlockCount`, `entries` in table order: `id`, `part` (the
///   skin of the DNA part), `state`, `canClaim`, `reward` (`type`, `qty`);
///   and `rank`: null without a rank table, else `id`, `condition`,
///   `state`, `canClaim`, `complete`, `text`, `reward`;
/// - `eventPopup`: `url` (the page its link opens) and `link` (the button's text).
void RegisterRewardScreensDump(engine::StateDump& dump);

} // namespace atl::game
