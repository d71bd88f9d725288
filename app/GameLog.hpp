#pragma once

namespace atl::engine {
class Engine;
}

namespace atl::app {

/// Starts the game's log file, atoll.log in `Paths::StateDir()` (the earlier
/// runs' files kept beside it as atoll.log.1 …), and writes the program's
/// version as its first line. A folder or file that cannot be used is
/// logged as a warning: the game runs on, logging to stderr.
void StartGameLog();

/// With ATOLL_TEST_CRASH=1 in the environment the game crashes on its tenth
/// frame (a write through a null pointer), so tests can see what a crash
/// leaves in the log. Nothing otherwise.
void AddPlantedCrash(engine::Engine& engine);

/// The planted crash itself; a function of its own so that it is named in
/// the backtrace.
void PlantedCrash();

} // namespace atl::app
