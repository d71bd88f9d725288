#pragma once

namespace atl::engine {

class Engine;
class StateDump;

/// Ranks of the dump's sections (their order in the text). Later sections
/// take a free rank between these; docs/state-dump.md lists them all.
namespace DumpRank {
inline constexpr int Frame = 10;
inline constexpr int GameTime = 20;
inline constexpr int GameState = 30;
inline constexpr int Language = 40;
inline constexpr int Player = 50;
inline constexpr int Prefs = 55;
inline constexpr int Scene = 60;
inline constexpr int Screens = 70;
inline constexpr int Labels = 80;
inline constexpr int Buttons = 90;
inline constexpr int World = 100;
inline constexpr int Camera = 110;
inline constexpr int Audio = 120;
} // namespace DumpRank

/// Registers the engine's sections: `frame` (frames run), `gameTime` (game
/// seconds), `scene` (the active scene's path), `labels` and `buttons` (what
/// the user interface shows). They read `engine`, which must outlive them.
void RegisterEngineDumpSections(StateDump& dump, Engine& engine);

} // namespace atl::engine
