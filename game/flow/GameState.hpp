#pragma once

#include <cstdint>
#include <string_view>

namespace atl::game {

/// The phases of the game, from a fresh controller to play. The numbers are
/// fixed; the names appear in the "SetGameState: " log line.
enum class GameState : std::int32_t {
    None = 0,           ///< fresh controller, nothing started
    Init = 1,           ///< singletons reset, gateway initialised
    LoginAccount = 2,   ///< waiting for the player to sign in
    LoginRTDB = 3,      ///< login request sent to the game server
    ServerMaintain = 4, ///< the game server answered that it is under maintenance
    InitPlayerData = 5, ///< player data requested
    InitTable = 6,      ///< game tables and localisation requested
    TransferScene = 7,  ///< not entered by any step
    InitScene = 8,      ///< main scene loading
    Gameplay = 9,       ///< game running
    Restart = 10,       ///< restart scene loading
};

/// The state's name as written in the log ("InitPlayerData"); "Unknown" for
/// a number outside the list.
[[nodiscard]] constexpr std::string_view GameStateName(GameState state) {
    switch (state) {
    case GameState::None: return "None";
    case GameState::Init: return "Init";
    case GameState::LoginAccount: return "LoginAccount";
    case GameState::LoginRTDB: return "LoginRTDB";
    case GameState::ServerMaintain: return "ServerMaintain";
    case GameState::InitPlayerData: return "InitPlayerData";
    case GameState::InitTable: return "InitTable";
    case GameState::TransferScene: return "TransferScene";
    case GameState::InitScene: return "InitScene";
    case GameState::Gameplay: return "Gameplay";
    case GameState::Restart: return "Restart";
    }
    return "Unknown";
}

} // namespace atl::game
