// atoll: the game. Parses the command line, sets up the engine and its
// platform systems, and runs the frame loop until the player closes the game
// (or, headless, until --frames have run).

#include "app/DeepLinks.hpp"
#include "app/GameLog.hpp"
#include "app/ReceivedCalls.hpp"
#include "app/ReceivedDump.hpp"
#include "app/GameSettings.hpp"
#include "app/GameWindow.hpp"
#include "app/ProgramOptions.hpp"
#include "app/demo/EngineDemo.hpp"
#include "app/ScriptedPlay.hpp"
#include "app/ServerDump.hpp"
#include "backend/HostedService.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/CrashHandler.hpp"
#include "engine/core/Engine.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/audio/AudioController.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/flow/FlowConnections.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/flow/GameController.hpp"
#include "game/flow/LoadingSceneHandler.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/ui/ScreenConnections.hpp"
#include "game/ui/UIEventPopup.hpp"
#include "game/ui/UIPurchasePopup.hpp"
#include "game/world/WorldSetup.hpp"
#include "app/ScreenWorldLinks.hpp"
#include "game/input/InputConnections.hpp"
#include "engine/platform/Platform.hpp"
#include "server/core/TablesDir.hpp"
#include "server/embedded/EmbeddedServer.hpp"
#include "server/game/GameService.hpp"

#include <CLI/CLI.hpp>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <future>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

/// Ends the loop when the process is asked to stop (Ctrl-C, SIGTERM).
class StopOnSignal final : public atl::engine::EngineSystem {
public:
    explicit StopOnSignal(atl::engine::Engine& engine) : engine_(engine) {}
    void BeginFrame() override {
        if (g_stop) engine_.Quit();
    }

private:
    atl::engine::Engine& engine_;
};

/// The game server in this process, on the player's data folder: the game
/// store, the sign-in service (with the emulated providers, so the desktop
/// Google sign-in works) and the design tables. Null with `error` set when it
/// cannot start.
std::unique_ptr<atl::server::EmbeddedServer> StartEmbeddedServer(std::shared_ptr<const atl::engine::Clock> clock,
                                                                  std::uint64_t randomSeed, std::string& error) {
    using namespace atl;
    const auto dataDir = engine::Paths::DataDir();
    if (!engine::Paths::EnsureDir(dataDir)) {
        error = "cannot create the data folder " + dataDir.string();
        return nullptr;
    }
    server::GameServiceSettings settings;
    settings.dataDir = dataDir;
    settings.tablesDir = server::DefaultTablesDir();
    settings.clock = std::move(clock);
    settings.randomSeed = randomSeed;
    return server::EmbeddedServer::Start(
        dataDir, [settings](std::string* why) { return server::OpenGameService(settings, why); }, &error);
}

/// The embedded server being opened while the engine and the renderer start.
struct EmbeddedStart {
    std::unique_ptr<atl::server::EmbeddedServer> server;
    std::string error;
    std::chrono::milliseconds took{};
};

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv) {
    using namespace atl::engine;
    CrashHandler::Install();
    // The embedded store's memory statistics sit behind one global mutex;
    // nothing reads them.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

    CLI::App cli{"atoll, an island-farming game"};
    bool headless = false;
    bool fast = false;
    std::optional<std::uint64_t> frames;
    std::optional<float> dt;
    std::string dataDir;
    std::string screenshot;
    cli.add_flag("--headless", headless, "Run without a window or sound (tests, bots)");
    cli.add_option("--frames", frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    cli.add_option("--dt", dt, "Fix every frame's duration, in seconds")->check(CLI::Range(0.0001, 10.0));
    cli.add_flag("--fast", fast, "Run frames back to back instead of 60 per second");
    cli.add_option("--data-dir", dataDir, "Keep prefs, saves and credentials under this folder");
    cli.add_option("--screenshot", screenshot, "Write the last frame (--frames, or at quit) to this PNG file");
    atl::game::SettingsOverrides overrides;
    cli.add_option("--backend", overrides.backend, "The game server (an atoll-server), e.g. http://127.0.0.1:8080");
    cli.add_option("--sign-in", overrides.signIn, "Sign in this way without asking (taken as the remembered method)")
        ->check(CLI::IsMember({"google", "anonymous", "apple"}));
    cli.add_option("--account", overrides.account, "The desktop Google account (default: the OS user name)");
    cli.add_option("--timeout", overrides.timeoutSeconds, "Seconds a game server request may take");
    cli.add_option("--emulate-providers", overrides.emulateProviders,
                   "Desktop Google sign-in through the server's emulated provider (true/false)");
    cli.add_option("--google-web-client-id", overrides.googleWebClientId, "The game's Google web client identifier");
    cli.add_flag("--developer", overrides.developer, "Offer the developer sign-in");
    std::uint64_t serverSeed = 0;
    cli.add_option("--server-seed", serverSeed,
                   "The game's own server draws its chances (hatches, a new tile's look) from this seed, so that a "
                   "scripted run repeats them")
        ->check(CLI::PositiveNumber)
        ->option_text("N");
    std::string demo;
    cli.add_option("--demo", demo, "Open a demo scene instead of the game")->check(CLI::IsMember({"engine"}));
    atl::game::ScriptedPlay play;
    play.AddOptions(cli);
    atl::app::DeepLinkIntake links;
    links.AddOptions(cli);
    atl::app::AddProgramOptions(cli, "atoll");
    CLI11_PARSE(cli, argc, argv);
    if (const int rc = play.Prepare(); rc != 0) return rc;

    if (!headless && !HasDisplay()) {
        std::cerr << "atoll: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or run it with --headless.\n";
        return 2;
    }
    if (!dataDir.empty()) {
        Paths::SetDataDirOverride(dataDir);
        if (std::string reason; !Paths::EnsureDir(dataDir, &reason)) {
            std::cerr << "atoll: cannot use the data folder: " << reason << "\n";
            return 2;
        }
    }
    // A link for a game already running on this data folder goes to it.
    if (const int rc = links.HandOff(); rc >= 0) return rc;
    atl::app::StartGameLog();

    // The settings file, then the command line over it. A bad file stops the
    // game: running with half of what the player wrote would surprise more.
    atl::game::GameSettings settings;
    {
        std::string error;
        std::vector<std::string> warnings;
        const auto file = Paths::ConfigDir() / "settings.toml";
        if (!atl::game::LoadSettingsFile(file, settings, error, warnings)) {
            std::cerr << "atoll: bad settings file: " << error << "\n";
            return 2;
        }
        for (const auto& warning : warnings) Log::Warning("atoll: " + warning);
        if (!atl::game::ApplyOverrides(settings, overrides, error)) {
            std::cerr << "atoll: " << error << "\n";
            return 2;
        }
    }

    // The embedded server opens its stores (on a first start: creates them)
    // while the engine and the renderer start.
    std::future<EmbeddedStart> embeddedStarting;
    if (settings.hosted.baseUrl.empty()) {
        // A script's run and the embedded server read the same clock, which
        // follows the game time (a --fast run waits out production timers).
        std::shared_ptr<const Clock> clock = play.UseGameClock();
        embeddedStarting = std::async(std::launch::async, [clock, serverSeed] {
            EmbeddedStart start;
            const auto opening = std::chrono::steady_clock::now();
            start.server = StartEmbeddedServer(clock, serverSeed, start.error);
            start.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opening);
            return start;
        });
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // The desktop's screen-saver settings hold until the game asks otherwise
    // (SDL would hold the screen saver off as soon as a window opens).
    Platform::SetSleepTimeout(SleepTimeout::SystemSetting);

    Engine engine;
    Log::Debug("atoll: assets from " + engine.resources().assetRoot().string());
    engine.AddSystem(std::make_unique<StopOnSignal>(engine));
    engine.AddSystem(std::make_unique<InputSystem>(engine));
    engine.AddSystem(std::make_unique<AudioSystem>(headless ? AudioOutput::None : AudioOutput::Device));
    engine.AddSystem(std::make_unique<EventSystem>(engine));

    // Headless draws the same frames on an off-screen software surface.
    std::string renderError;
    auto renderer = SdlRenderer::Create(atl::app::RendererOptions(settings.window, headless), &renderError);
    const SdlRenderer* drawing = renderer.get();
    if (!renderer) {
        std::cerr << "atoll: cannot draw: " << renderError << "\n";
        return 2;
    }
    auto& rendering = engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(renderer)));
    rendering.AddPass(std::make_unique<UiRenderPass>(engine));
    if (!screenshot.empty()) rendering.RequestScreenshot(screenshot, frames);

    // Declared after the engine, so it stops (its last answers delivered or
    // failed) while the gateway that waits for them still exists.
    std::unique_ptr<atl::server::EmbeddedServer> embedded;
    if (!settings.hosted.baseUrl.empty()) {
        if (serverSeed != 0) Log::Warning("atoll: --server-seed has no effect against another game server (--backend)");
        std::string error;
        if (!atl::backend::HostedService::Install(settings.hosted, &error)) {
            std::cerr << "atoll: " << error << "\n";
            return 2;
        }
    } else {
        EmbeddedStart start = embeddedStarting.get();
        embedded = std::move(start.server);
        std::string error = std::move(start.error);
        auto hosted = settings.hosted;
        hosted.baseUrl = atl::server::EmbeddedServer::BaseUrl;
        hosted.emulateProviders = true;
        auto recorder = embedded ? std::make_shared<atl::app::LoginRecorder>(embedded->sender()) : nullptr;
        if (embedded && atl::backend::HostedService::Install(hosted, recorder, &error)) {
            // The dump shows the store beside the client's copy of it.
            atl::app::RegisterServerDump(StateDump::Of(engine), embedded->game());
            atl::app::RegisterReceivedDump(StateDump::Of(engine), recorder);
            Log::Debug("atoll: embedded game server on " + Paths::DataDir().string() + " (opened in " +
                       std::to_string(start.took.count()) + " ms)");
        } else {
            // The gateway stays uninitialised and the loading scene says that
            // no game server is configured instead of signing in.
            embedded.reset();
            atl::game::FlowConnections::Current().initGateway = [error] {
                Log::Warning("atoll: no game server is configured: the embedded server cannot start: " + error);
            };
        }
    }
    if (!settings.signIn.empty())
        Prefs::SetString(atl::game::GlobalDefine::LoginMethodName, *atl::game::LoginMethodFor(settings.signIn));
    atl::game::LoadingSceneHandler::SetDeveloperSignIn(settings.developer);
    atl::game::GameController::EditorAcount = settings.developerAccount;
    atl::game::DeviceLanguage::Set(static_cast<atl::game::SystemLanguage>(Platform::SystemLanguage()));
    // The island first: the flow registers an empty main scene only when none is there.
    atl::game::RegisterWorld(engine);
    atl::game::ConnectWorld();
    atl::game::RegisterFlowScenes(engine);
    atl::game::ConnectScreens(engine);
    if (!settings.depositAddress.empty()) atl::game::UIPurchasePopup::SetDepositAddress(settings.depositAddress);
    if (!settings.eventUrl.empty()) atl::game::UIEventPopup::SetCampaignPage(engine.resources(), settings.eventUrl);
    atl::game::ConnectInput(engine);
    atl::game::ConnectAudio(engine);
    atl::app::ConnectScreensToWorld();
    atl::game::RegisterEffectTemplates(engine.resources());
    if (demo == "engine") {
        atl::app::RegisterEngineDemo(engine);
        engine.LoadScene(atl::app::kEngineDemoScenePath);
    } else {
        engine.LoadScene(atl::game::kLoadingScenePath);
    }

    atl::app::AddPlantedCrash(engine);
    play.Attach(engine);
    links.Attach(engine);
    RunOptions run;
    run.paced = !fast;
    run.frameDuration = dt;
    run.maxFrames = frames;
    const auto ran = engine.Run(run);
    const int played = play.Finish();
    links.Detach();
    atl::app::RememberWindow(*drawing, settings.window);
    Prefs::Save();
    atl::backend::HostedService::Uninstall();
    StateDump::Of(engine).Unregister("server");
    StateDump::Of(engine).Unregister("received");
    embedded.reset();
    if (!screenshot.empty() && !rendering.screenshotWritten()) {
        std::cerr << "atoll: no screenshot was written to " << screenshot << "\n";
        return 1;
    }
    Log::Debug("atoll: stopped after " + std::to_string(ran) + " frames");
    return played;
}
