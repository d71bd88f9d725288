#pragma once

namespace atl::engine {
class StateDump;
class WaitConditions;
} // namespace atl::engine

namespace atl::game {

/// Registers the `gameboy` dump section while the mini-game's screen is loaded (open
///   or closed after a game): `open`, `started`, `over`, `won`, `jumping`,
///   `jumpStep`, `catHeight`, `groundX`, `steps`, `rewards` (seeds caught),
///   `rewardText`, `hitBlock` (the place in the course's blocks of the one
///   that ended the game, or null), `nextBlock` and `nextReward` (the distances of
///   `UIGameboy::NextBlockDistance` and `NextRewardDistance`, null when
///   none is ahead), `banners` (`pressStart`, `gameover`, `gameComplete`:
///   shown), `animating`, `claim` (null before a game ended; else `sent`,
///   `rewardseed`, `seedBefore` and `seed`: seedBefore + rewardseed, the
///   player's seeds once the claim is answered), `courseSeed` and `course`
///   (`blocks`: `{x, kind}`, `rewards`: `{x, caught}` in course order).
void RegisterGameboyDump(engine::StateDump& dump);

/// Registers `wait-for gameboy NAME`, NAME one of `ready` (open, not started),
///   `playing`, `over`, `won`, `ended` (over or won), `closed` (not open),
///   `"block-within N"` (playing, and the next block is at most N units
///   ahead), `"reward-within N"` (the same for the next seed) and
///   `"jump-due N"` (playing, on the ground, and the next block at most N
///   ahead: the moment to press for a jump).
void RegisterGameboyWaits(engine::WaitConditions& conditions);

} // namespace atl::game
