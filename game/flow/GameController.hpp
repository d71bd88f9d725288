#pragma once

#include "engine/core/Coroutine.hpp"
#include "game/common/Singleton.hpp"
#include "game/flow/GameState.hpp"
#include "game/gateway/RTDBCallback.hpp"
#include "game/gateway/GeneralEventArgs.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace atl::game {

class RTDBConnection;

/// Drives the game from start-up to play: initialises the gateway, waits for
/// the sign-in, logs in to the game server, pulls the player's data and the
/// tables, loads the main scene and then keeps the clock in step with the
/// server. Entering a phase runs its entry actions (SetGameState); a slow
/// state step, about once a second, moves the automatic phases on once the
/// gateway has nothing outstanding.
///
/// Made by the composition root on an object of its own that survives the
/// change to the main scene; the scene-loading sequence runs on its object.
/// The login sends the hosted authentication's current user; the island and
/// the screens are reached through the flow's ports (FlowPorts.hpp).
class GameController : public Singleton<GameController> {
public:
    /// Current phase. Read directly by other managers; change it through
    /// SetGameState (or StartMenu).
    GameState gameState = GameState::None;
    /// Seconds accumulated since the last state step.
    float StateInterval = 0;
    /// Countdown, in state steps, to the next server-time request during play.
    float SyncGameTimeTimer = 0;
    /// Deep-link source number sent at login; 0 until a deep link sets it.
    std::int32_t deepLinkResponse = 0;
    /// Recommendation source number sent at login; 0 until a deep link sets it.
    std::int32_t recommendationResponse = 0;
    /// Account identifier sent at login when no user is signed in and the
    /// developer sign-in is enabled. A setting with no built-in value.
    static std::string EditorAcount;
    /// Why no game server can be reached, or empty. With a reason, Init
    /// says so and leaves the gateway uninitialised, so every request answers
    /// "not initialised" at once and the loading scene tells the player.
    std::string NoGameServer;

    /// Told when the login call fails (no game server configured, call
    /// faulted or canceled) or the server refuses it (an answer other than
    /// success or maintenance, the arguments then reading Success), and when
    /// there is nobody to log in as (no call sent; the arguments read Success
    /// with no answer, as a refusal). The state stays LoginRTDB until
    /// RetryLogin. Set by the loading scene.
    std::function<void(const GeneralEventArgs& args)> LoginFailedCallback;

    /// Told when a call the start needs (the login's player data, the
    /// player's tiles, egg, animals and clock, the design tables and texts)
    /// failed or gave an answer that cannot be used; `what` names it. The
    /// start stays in its phase (LoginRTDB, InitPlayerData or InitTable)
    /// until RetryStartup: play never begins with nothing loaded. Set by the
    /// loading scene.
    std::function<void(const std::string& what)> StartupFailedCallback;
    /// Sends the calls of the phase that stopped again; nothing unless a
    /// start-up call failed.
    void RetryStartup();
    /// The start-up call that failed in this phase, or empty.
    [[nodiscard]] const std::string& StartupFailure() const { return startupFailure_; }
    /// Whether a start-up call of this phase was answered "under maintenance"
    /// (maintenance began after the login): the player is told that, not
    /// that the data could not be loaded.
    [[nodiscard]] bool StartupMetMaintenance() const { return startupMaintenance_; }

    /// Writes "SetGameState: <name>", runs the entry actions of `state`, then
    /// stores it (so code run by the actions still sees the previous state).
    void SetGameState(GameState state);
    /// SetGameState(Init) when the state is None; otherwise nothing.
    void Init();
    /// The sign-in has finished: SetGameState(LoginRTDB) from LoginAccount or
    /// ServerMaintain; nothing in any other state.
    void LoginAccountComplete();
    /// Sends the login again after a failed login call (state LoginRTDB);
    /// nothing in any other state.
    void RetryLogin();
    /// Callback of the login request.
    void LoginRespond(RTDBConnection* sender, const GeneralEventArgs& args);
    /// SetGameState(Restart): the account was deleted.
    void ResetGame();
    /// Sets the state to Gameplay without entry actions.
    void StartMenu();
    [[nodiscard]] GameState GetGameState() const { return gameState; }
    /// Rebuilds the map and re-creates the animals.
    void DemoRestart();
    /// Starts the scene-loading sequence for "MainScene".
    void LoadMainScene();
    /// Starts the scene-loading sequence for "Restart".
    void RestartProcedure();
    /// Fetches a fresh copy of the player and game-user records.
    void ReLogin();
    /// A received deep link: `originalString` its full text as received,
    /// `query` its query part with the leading "?". The first value of the
    /// query (between its first and second "=") becomes deepLinkResponse
    /// when the query names "target", else recommendationResponse when it
    /// names "rec", provided it reads as a decimal integer; anything else
    /// changes nothing. Sent with the next login.
    void OnDynamicLink(std::string_view originalString, std::string_view query);
    /// Loads "Scenes/<scene>" in the background with activation held until it
    /// reaches 0.9, then finishes the start of play once the scene is in.
    engine::Coroutine LoadAsyncProccess(std::string scene);

    /// The state step, run when StateInterval passes one second.
    void StateStep();

protected:
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void SendLogin();
    /// Notes that the start-up call `what` failed (the first one is kept).
    void StartupCallFailed(const std::string& what);
    /// Stops the start with the failure, once per phase.
    void StopStartup();
    /// Wraps a start-up call's callback: the answer goes on to `then`, and
    /// a failed call or an answer without usable data is noted.
    template <class Respond>
    RTDBCallback Needed(std::string what, RTDBCallback then);

    std::string startupFailure_;
    bool startupMaintenance_ = false;
    bool startupStopped_ = false;
};

} // namespace atl::game
