/*
 * Lets scripts see the flow, as dump sections and as wait conditions. Both registrations hand over
 * lambdas that read the state machine, the active scene or the preferences afresh on each call, so
 * no value is cached here. Each wait pairs a check of the requested name, where an empty result
 * means accepted, with a test that compares the live value to that name.
 */
#include "game/flow/FlowDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/flow/GameController.hpp"
#include "game/flow/LoadingSceneHandler.hpp"
#include "records/tables/GlobalDefine.hpp"

#include <array>
#include <string>
#include <string_view>

namespace atl::game {
namespace {

// Upper bound of the name search in RegisterFlowWaits; a state numbered above Restart would be
// refused as unknown until this is moved.
constexpr int kLastGameState = static_cast<int>(GameState::Restart);

/// The running state machine, never created here.
GameController* FindController() { return GameController::TryGet(); }

std::string_view CurrentStateName() {
    const GameController* controller = FindController();
    return GameStateName(controller ? controller->GetGameState() : GameState::None);
}

/// The scenes a script may wait for: the flow's three.
constexpr std::array<std::string_view, 3> kScenes{kLoadingScenePath, kRestartScenePath, kMainScenePath};

// Empty when there is no engine, so a wait for one of the flow's scenes does not hold then.
std::string_view ActiveScenePath() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    return engine ? std::string_view(engine->activeScene().path()) : std::string_view();
}

/// The preferences the game keeps, with their types.
struct PrefKey {
    std::string_view key;
    // Selects GetString over GetInt when the dump is written.
    bool isText;
};
constexpr std::array<PrefKey, 4> kPrefs{{
    {LoadingSceneHandler::kAgreeTermOfUse, false},
    {GlobalDefine::LoginMethodName, true},
    {"BGM", false},
    {"SE", false},
}};

} // namespace

void RegisterFlowDump(engine::StateDump& dump) {
    dump.Register("gameState", engine::DumpRank::GameState,
                  [](json::JsonBuilder& out) { out.Value(CurrentStateName()); });
    dump.Register("prefs", engine::DumpRank::Prefs, [](json::JsonBuilder& out) {
        out.Object([&] {
            for (const PrefKey& pref : kPrefs) {
                // Leaves an unset key out, so a reader can tell it from a stored 0 or an empty
                // text.
                if (!engine::Prefs::HasKey(pref.key)) continue;
                if (pref.isText)
                    out.Field(pref.key, engine::Prefs::GetString(pref.key));
                else
                    out.Field(pref.key, engine::Prefs::GetInt(pref.key));
            }
        });
    });
}

void RegisterFlowWaits(engine::WaitConditions& conditions) {
    conditions.Register(
        "state", {.check = [](std::string_view name) -> std::string {
                      // Restart is tried on the last pass, with i equal to kLastGameState; a
                      // misspelt or differently cased name matches nothing and falls through to
                      // the message.
                      for (int i = 0; i <= kLastGameState; ++i) {
                          if (GameStateName(static_cast<game::GameState>(i)) == name) return {};
                      }
                      return "unknown state \"" + std::string(name) +
                             "\" (None, Init, LoginAccount, LoginRTDB, ServerMaintain, InitPlayerData, "
                             "InitTable, TransferScene, InitScene, Gameplay, Restart)";
                  },
                  .holds = [](std::string_view name) { return CurrentStateName() == name; },
                  .describe = [] { return "the state is " + std::string(CurrentStateName()); }});
    // The restart scene is up for a few frames only; a wait sees every frame.
    conditions.Register(
        "scene", {.check = [](std::string_view name) -> std::string {
                      for (std::string_view scene : kScenes) {
                          if (scene == name) return {};
                      }
                      // The paths in this message are typed by hand, so a change to kScenes has to
                      // be repeated here.
                      return "unknown scene \"" + std::string(name) +
                             "\" (Scenes/LoadingScene, Scenes/Restart, Scenes/MainScene)";
                  },
                  .holds = [](std::string_view name) { return ActiveScenePath() == name; },
                  .describe = [] { return "the scene is " + std::string(ActiveScenePath()); }});
}

} // namespace atl::game
