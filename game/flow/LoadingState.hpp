#pragma once

#include <cstdint>

namespace atl::game {

/// The steps of the loading scene's sign-in flow. The numbers are fixed.
enum class LoadingState : std::int32_t {
    None = 0,                  ///< before the scene starts
    Init = 1,                  ///< waiting for the state machine to reach LoginAccount
    Init_Complete = 2,         ///< passes on to ChooseLogin at the next frame
    ChooseLogin = 3,           ///< sign-in buttons offered, or the remembered method started
    ChooseLogin_Complete = 4,  ///< passes on to BackendLogin at the next frame; no step enters it
    BackendLogin = 5,          ///< sign-in running
    BackendLogin_Complete = 6, ///< sign-in done; login to the game server handed to GameController
};

} // namespace atl::game
