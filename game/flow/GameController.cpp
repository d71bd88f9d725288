#include "game/flow/GameController.hpp"

#include "backend/Auth.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/platform/Platform.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/flow/LoadingSceneHandler.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "records/gateway/ServerRespond.hpp"
#include "records/gateway/WalletAddress.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "game/tables/TableController.hpp"

#include "records/gateway/ServerTimeRespond.hpp"
#include "records/player/AnimalDataServerRespond.hpp"
#include "records/player/PlayerDataServerRespond.hpp"
#include "records/player/TileDataServerRespond.hpp"
#include "records/tables/TableServerRespond.hpp"

#include <charconv>
#include <chrono>
#include <optional>

namespace atl::game {

using engine::Log;

std::string GameController::EditorAcount;

namespace {


/// The event pop-up opens at the start of play only before this moment.
constexpr std::chrono::sys_seconds kEventPopupEnd{std::chrono::sys_days{std::chrono::year{2023} / 7 / 16}};

/// A request callback that hands the answer to the player controller of the
/// moment (a restart replaces it), or drops it when there is none.
RTDBCallback ToPlayer(void (PlayerController::*handler)(RTDBConnection*, const GeneralEventArgs&)) {
    return [handler](RTDBConnection* sender, const GeneralEventArgs& args) {
        if (PlayerController* player = PlayerController::TryGet()) (player->*handler)(sender, args);
    };
}

void ShowScreen(std::string_view name) {
    if (FlowScreensPort* screens = CurrentPort<FlowScreensPort>()) screens->ShowScreen(name);
}

} // namespace

template <class Respond>
RTDBCallback GameController::Needed(std::string what, RTDBCallback then) {
    engine::Ref<GameController> self(this);
    return [self, what = std::move(what), then = std::move(then)](RTDBConnection* sender, const GeneralEventArgs& args) {
        if (then) then(sender, args);
        auto* controller = self.Get();
        if (!controller) return;
        if (!args.Is(RTDBResult::Success)) {
            controller->StartupCallFailed(what);
            return;
        }
        auto answer = json::Read<Respond>(args.Result);
        if (answer && answer->resultcode == ServerRespondCode::ServerMaintain) controller->startupMaintenance_ = true;
        if (!answer || answer->resultcode != ServerRespondCode::Success || !answer->data) {
            Log::Warning("GameController: " + what + " gave no usable answer: " +
                         Log::Outside(WalletAddress::MaskAll(args.Result), 120));
            controller->StartupCallFailed(what);
        }
    };
}

// Later failures do not replace the first. If getPlayerEgg fails and then getServerTime, the
// player is told about getPlayerEgg. SetGameState empties the name on entering a phase.
void GameController::StartupCallFailed(const std::string& what) {
    if (startupFailure_.empty()) startupFailure_ = what;
}

// StateStep comes back here about once a second while a failure stands. Without the flag, the
// warning and the callback, which opens a pop-up in the loading scene, would repeat each time.
void GameController::StopStartup() {
    if (startupStopped_) return;
    startupStopped_ = true;
    Log::Warning("GameController: the start stopped in " + std::string(GameStateName(gameState)) + ": " +
                 startupFailure_ + " failed");
    if (StartupFailedCallback) StartupFailedCallback(startupFailure_);
}

void GameController::RetryStartup() {
    if (startupFailure_.empty()) return;
    if (gameState != GameState::LoginRTDB && gameState != GameState::InitPlayerData &&
        gameState != GameState::InitTable)
        return;
    // Tables taken with a gap in them are read again from the next answer.
    if (auto* tables = TableController::TryGet(); gameState == GameState::InitTable && tables && !tables->IsComplete())
        tables->IsInit = false;
    SetGameState(gameState);
}

// The comparison is strict and the sum restarts from zero. With frames of 0.4 s it goes 0.4, 0.8,
// 1.2 and the step runs on the third frame; a single frame of 3.5 s also gives one step.
void GameController::Update() {
    StateInterval += engine::Time::deltaTime();
    if (StateInterval > 1.0f) {
        // The surplus is dropped on purpose: one step per long frame.
        StateInterval = 0;
        StateStep();
    }
}

void GameController::StateStep() {
    switch (gameState) {
    case GameState::Init: SetGameState(GameState::LoginAccount); break;
    case GameState::InitPlayerData:
        if (auto* gateway = RTDBConnection::TryGet(); gateway && !gateway->IsWaiting()) {
            if (!startupFailure_.empty()) StopStartup();
            else SetGameState(GameState::InitTable);
        }
        break;
    case GameState::InitTable:
        if (auto* gateway = RTDBConnection::TryGet(); gateway && !gateway->IsWaiting()) {
            // The scene reads the tables as it loads: they must all be there.
            auto* tables = TableController::TryGet();
            if (startupFailure_.empty() && (!tables || !tables->IsComplete())) {
                Log::Warning("GameController: the design tables or their texts are missing or empty");
                const bool textsMissing = tables && tables->IsInit && (!tables->ContentTable || tables->ContentTable->empty()) &&
                                          !tables->TileTable.empty();
                StartupCallFailed(textsMissing ? "getConstantLocalization" : "getAllConstant");
            }
            if (!startupFailure_.empty()) StopStartup();
            else SetGameState(GameState::InitScene);
        }
        break;
    case GameState::Gameplay:
        SyncGameTimeTimer -= 1;
        if (SyncGameTimeTimer < 0) {
            SyncGameTimeTimer = 600;
            // In the background: the player did not ask for it, and a tap made
            // while it is out must still reach the screen.
            if (auto* gateway = RTDBConnection::TryGet()) {
                gateway->SendInBackground([](RTDBConnection& g) {
                    g.GetServerTime(ToPlayer(&PlayerController::GetServerTimeResponed));
                });
            }
        }
        break;
    default: break;
    }
}

void GameController::SetGameState(GameState state) {
    Log::Debug("SetGameState: " + std::string(GameStateName(state)));
    // Each phase (and each retry of one) starts with a clean slate.
    startupFailure_.clear();
    startupMaintenance_ = false;
    startupStopped_ = false;
    switch (state) {
    case GameState::Init:
        // The quit guards of every manager (the audio, camera, fonts, player,
        // gateway, scene, tables and screens), then the gateway.
        GameContext::Current().ResetQuitGuards();
        if (!NoGameServer.empty()) {
            Log::Warning("atoll: no game server is configured: " + NoGameServer);
        } else if (auto* gateway = RTDBConnection::TryGet()) {
            gateway->Init();
        }
        break;
    case GameState::LoginRTDB: SendLogin(); break;
    case GameState::InitPlayerData:
        if (auto* gateway = RTDBConnection::TryGet()) {
            gateway->GetPlayerTile(Needed<TileDataServerRespond>("getPlayerTile", ToPlayer(&PlayerController::OnSyncTileDatas)));
            gateway->GetPlayerEgg(Needed<PlayerDataServerRespond>("getPlayerEgg", ToPlayer(&PlayerController::OnSyncEggData)));
            gateway->GetPlayerAnimal(
                Needed<AnimalDataServerRespond>("getPlayerAnimal", ToPlayer(&PlayerController::OnSyncAnimalDatas)));
            gateway->GetServerTime(Needed<ServerTimeRespond>("getServerTime", ToPlayer(&PlayerController::GetServerTimeResponed)));
            gateway->GetShowWalletVersion(ToPlayer(&PlayerController::GetShowWalletResponed));
            gateway->GetPlayerUnlockRewardState(ToPlayer(&PlayerController::GetUnlockRewardResponed));
            gateway->GetPlayerRankRewardState(ToPlayer(&PlayerController::GetRankRewardResponed));
        }
        if (PlayerController* player = PlayerController::TryGet()) {
            player->GetMailData();
            player->GetTrashData();
        }
        break;
    case GameState::InitTable:
        engine::Platform::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
        if (auto* gateway = RTDBConnection::TryGet()) {
            gateway->GetAllConstant(Needed<TableServerRespond>("getAllConstant", [](RTDBConnection* sender, const GeneralEventArgs& args) {
                if (auto* tables = TableController::TryGet()) tables->InitTable(sender, args);
            }));
            gateway->GetConstantLocalization(
                Needed<TableServerRespond>("getConstantLocalization", [](RTDBConnection* sender, const GeneralEventArgs& args) {
                    if (auto* tables = TableController::TryGet()) tables->InitLocaliztion(sender, args);
                }));
        }
        break;
    case GameState::InitScene: LoadMainScene(); break;
    case GameState::Gameplay:
        if (auto* gateway = RTDBConnection::TryGet()) {
            // The port lives as long as the engine, the gateway with it.
            FlowScreensPort* screens = CurrentPort<FlowScreensPort>();
            gateway->GeneralErrorHandleCallback = [screens](const std::string& result) {
                if (screens) screens->GeneralErrorHandle(result);
            };
        }
        ShowScreen("UIMain");
        if (PlayerController* player = PlayerController::TryGet(); player && player->CheckTutorial()) ShowScreen("UINewbie");
        if (GameClock().UtcNow() < kEventPopupEnd) ShowScreen("UIEventPopup");
        break;
    case GameState::Restart: RestartProcedure(); break;
    case GameState::None:
    case GameState::LoginAccount:
    case GameState::ServerMaintain:
    case GameState::TransferScene: break;
    }
    gameState = state;
}

void GameController::SendLogin() {
    auto* gateway = RTDBConnection::TryGet();
    if (!gateway) return;
    std::optional<std::string> user;
    if (auto current = backend::Auth::DefaultInstance()->CurrentUser(); current && !current->userId.empty())
        user = current->userId;
    if (!user && LoadingSceneHandler::DeveloperSignIn() && !EditorAcount.empty()) {
        // The developer sign-in has no hosted user: it logs in as the
        // configured developer account.
        Log::Warning("GameController: no signed-in user; logging in with the developer account");
        user = EditorAcount;
    }
    if (!user) {
        // Nobody to log in as (the kept sign-in was refused since, or the
        // developer sign-in has no account): told as a refusal, whose way on
        // is a new sign-in, instead of a login the server can only refuse.
        Log::Warning("GameController: no signed-in user; the player has to sign in again");
        GeneralEventArgs refused;
        refused.Code = static_cast<std::int32_t>(RTDBResult::Success);
        if (LoginFailedCallback) LoginFailedCallback(refused);
        return;
    }
    const std::string selected = DeviceLanguage::Get() == SystemLanguage::ChineseTraditional ? "41" : "10";
    engine::Ref<GameController> self(this);
    gateway->Login(*user, selected, deepLinkResponse, recommendationResponse,
                   [self](RTDBConnection* sender, const GeneralEventArgs& args) {
                       if (auto* controller = self.Get()) controller->LoginRespond(sender, args);
                   });
}

void GameController::Init() {
    if (gameState == GameState::None) SetGameState(GameState::Init);
}

void GameController::LoginAccountComplete() {
    // ServerMaintain is accepted too, so that a player who was signed in before the maintenance
    // answer can try the login again without a new sign-in.
    if (gameState == GameState::LoginAccount || gameState == GameState::ServerMaintain)
        SetGameState(GameState::LoginRTDB);
}

// Entering the phase again makes SendLogin pick the user afresh, so a new sign-in made since the
// refusal is the one that is sent.
void GameController::RetryLogin() {
    if (gameState == GameState::LoginRTDB) SetGameState(GameState::LoginRTDB);
}

void GameController::LoginRespond(RTDBConnection* sender, const GeneralEventArgs& args) {
    if (!args.Is(RTDBResult::Success)) {
        // The call never reached a server verdict: no step of the flow would
        // move on, so the loading scene offers a retry.
        Log::Warning("GameController: login failed: " + args.ErrorMessage);
        if (LoginFailedCallback) LoginFailedCallback(args);
        return;
    }
    switch (CodeOf(json::Read<ServerRespond>(args.Result))) {
    case ServerRespondCode::ServerMaintain: SetGameState(GameState::ServerMaintain); break;
    case ServerRespondCode::Success: {
        // A success whose player data cannot be read would start play with
        // an empty island: the start stops here instead, with a retry.
        auto answer = json::Read<PlayerDataServerRespond>(args.Result);
        if (!answer || !answer->data || !answer->data->playerinfo) {
            Log::Warning("GameController: the login answer holds no readable player data");
            StartupCallFailed("loginFromServer");
            StopStartup();
            break;
        }
        if (FlowManagersPort* managers = CurrentPort<FlowManagersPort>()) managers->MakePlayerManagers();
        if (PlayerController* player = PlayerController::TryGet()) player->OnSyncPlayerData(sender, args);
        SetGameState(GameState::InitPlayerData);
        break;
    }
    default:
        // Refused (or unreadable): the state stays LoginRTDB, which no step
        // leaves by itself, so the loading scene offers the sign-in again.
        Log::Warning("GameController: login refused by the game server");
        if (LoginFailedCallback) LoginFailedCallback(args);
        break;
    }
}

void GameController::ResetGame() { SetGameState(GameState::Restart); }

void GameController::StartMenu() { gameState = GameState::Gameplay; }

void GameController::DemoRestart() {
    if (FlowWorldPort* world = CurrentPort<FlowWorldPort>()) {
        world->MapInit();
        world->SyncAnimal();
    }
}

void GameController::LoadMainScene() { StartCoroutine(LoadAsyncProccess("MainScene")); }

void GameController::RestartProcedure() { StartCoroutine(LoadAsyncProccess("Restart")); }

void GameController::ReLogin() {
    // In the background: coming back to the window is not a request the
    // player waits for, and the first tap after it must reach the screen.
    if (auto* gateway = RTDBConnection::TryGet()) {
        gateway->SendInBackground(
            [](RTDBConnection& g) { g.RefreshUser(ToPlayer(&PlayerController::OnSyncPlayerData)); });
    }
}

namespace {

/// A whole decimal number with an optional sign and nothing else.
std::optional<std::int32_t> DecimalInt(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

void GameController::OnDynamicLink(std::string_view originalString, std::string_view query) {
    Log::Debug("Received dynamic link /OriginalString/ " + Log::Outside(originalString, 256));
    Log::Debug("Received dynamic link /Query/ " + Log::Outside(query, 256));
    const auto first = query.find('=');
    if (first == std::string_view::npos) return;
    const std::string_view rest = query.substr(first + 1);
    const std::string value(rest.substr(0, rest.find('=')));
    std::string target;
    std::string recommendation;
    if (query.find("target") != std::string_view::npos)
        target = value;
    else if (query.find("rec") != std::string_view::npos)
        recommendation = value;
    Log::Debug("target1 = " + Log::Outside(value, 64) + ", target2 = " + Log::Outside(target, 64) +
               ", target3 = " + Log::Outside(recommendation, 64));
    if (const auto number = DecimalInt(target); !target.empty() && number) deepLinkResponse = *number;
    if (const auto number = DecimalInt(recommendation); !recommendation.empty() && number)
        recommendationResponse = *number;
}

engine::Coroutine GameController::LoadAsyncProccess(std::string scene) {
    Log::Debug("Start to proccesee load scene : " + scene);
    auto operation = engine::LoadSceneAsync("Scenes/" + scene);
    if (!operation) {
        Log::Error("GameController: no scene registered at Scenes/" + scene);
        co_return;
    }
    operation->SetAllowSceneActivation(false);
    for (;;) {
        if (operation->isDone()) {
            if (FlowWorldPort* world = CurrentPort<FlowWorldPort>()) {
                world->MapInit();
                world->ForceAnimalSync();
            }
            if (FlowScreensPort* screens = CurrentPort<FlowScreensPort>()) screens->UIInit();
            SetGameState(GameState::Gameplay);
            co_return;
        }
        if (operation->progress() >= 0.9f) {
            // A restart throws this controller away with the old scenes; the
            // next loading scene creates a fresh one.
            if (gameState == GameState::Restart) engine::Destroy(&gameObject());
            operation->SetAllowSceneActivation(true);
        }
        co_await engine::NextFrame();
    }
}

// Refreshes only on gaining focus and only in play. During the start, the phases fetch the data
// themselves.
void GameController::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && gameState == GameState::Gameplay) ReLogin();
}

} // namespace atl::game
