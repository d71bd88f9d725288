#pragma once

// What the tests that run whole programs share: where the programs of the
// build are, a folder of their own that goes with them, and the game's
// environment.

#include "tests/server/front/TempDir.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace atl::testing {

inline const std::string kServer = std::string(ATOLL_BINARY_DIR) + "/app/atoll-server";
inline const std::string kGame = std::string(ATOLL_BINARY_DIR) + "/app/atoll";
inline const std::string kFixture = std::string(ATOLL_BINARY_DIR) + "/tests/scenarios/atoll_store_fixture";
inline const std::string kTables = std::string(ATOLL_SOURCE_DIR) + "/assets/tables";
/// A wallet address of the right form, for the calls that bind one.
inline const std::string kEth = "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed";

/// A new folder under the system's temporary one, removed with everything in
/// it when the test is done.
using Folder = server::testing::TempDir;

/// The game's environment: no sound card, the shipped assets.
inline std::vector<std::string> GameEnvironment() {
    return {"SDL_AUDIODRIVER=dummy", "ATOLL_ASSETS_DIR=" + std::string(ATOLL_SOURCE_DIR) + "/assets"};
}

} // namespace atl::testing
