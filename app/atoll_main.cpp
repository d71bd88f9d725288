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
#include "records/tables/DeviceLanguage.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/flow/FlowScenes.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/Platform.hpp"
#include "game/ui/APITester.hpp"
#include "server/core/TablesDir.hpp"
#include "server/embedded/EmbeddedServer.hpp"
#include "server/game/OpenGameService.hpp"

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

/// The command line, beside the settings it may override.
struct Options {
    bool headless = false;
    bool fast = false;
    std::optional<std::uint64_t> frames;
    std::optional<float> dt;
    std::string dataDir;
    std::string screenshot;
    std::string demo;
    bool apiTester = false;
    std::uint64_t serverSeed = 0;
    atl::game::SettingsOverrides overrides;
};

void AddOptions(CLI::App& cli, Options& o) {
    cli.add_flag("--headless", o.headless, "Run without a window or sound (tests, bots)");
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    cli.add_option("--dt", o.dt, "Fix every frame's duration, in seconds")->check(CLI::Range(0.0001, 10.0));
    cli.add_flag("--fast", o.fast, "Run frames back to back instead of 60 per second");
    cli.add_option("--data-dir", o.dataDir, "Keep prefs, saves and credentials under this folder");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame (--frames, or at quit) to this PNG file");
    auto& over = o.overrides;
    cli.add_option("--backend", over.backend, "The game server (an atoll-server), e.g. http://127.0.0.1:8080");
    cli.add_option("--sign-in", over.signIn, "Sign in this way without asking (taken as the remembered method)")
        ->check(CLI::IsMember({"google", "anonymous", "apple"}));
    cli.add_option("--account", over.account, "The desktop Google account (default: the OS user name)");
    cli.add_option("--timeout", over.timeoutSeconds, "Seconds a game server request may take");
    cli.add_option("--emulate-providers", over.emulateProviders,
                   "Desktop Google sign-in through the server's emulated provider (true/false)");
    cli.add_option("--google-web-client-id", over.googleWebClientId, "The game's Google web client identifier");
    cli.add_flag("--developer", over.developer, "Offer the developer sign-in");
    cli.add_option("--server-seed", o.serverSeed,
                   "The game's own server draws its chances (hatches, a new tile's look) from this seed, so that a "
                   "scripted run repeats them")
        ->check(CLI::PositiveNumber)
        ->option_text("N");
    auto* demo =
        cli.add_option("--demo", o.demo, "Open a demo scene instead of the game")->check(CLI::IsMember({"engine"}));
    cli.add_flag("--api-tester", o.apiTester,
                 "Open the developer's test screen of the game server instead of the game (signs in as the "
                 "settings' test account, [developer] test_account)")
        ->excludes(demo);
}

/// The API tester signs in as the test account: its sign-in is kept in a
/// store of its own beside the player's, so trying the server never signs
/// the player out of their own account.
std::filesystem::path TesterCredentialsFile() { return atl::engine::Paths::DataDir() / "api-tester-credentials.json"; }

/// The display, the player's data folder (a link for a game already running
/// on it goes to that game) and the log, then the settings file with the
/// command line over it into `settings`. -1 to go on; otherwise the status
/// to end with, the reason written: running with half of what the player
/// wrote would surprise more.
int PrepareSettings(const Options& o, atl::app::DeepLinkIntake& links, atl::game::GameSettings& settings) {
    using namespace atl::engine;
    if (!o.headless && !HasDisplay()) {
        std::cerr << "atoll: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or run it with --headless.\n";
        return 2;
    }
    if (!o.dataDir.empty()) {
        Paths::SetDataDirOverride(o.dataDir);
        if (std::string reason; !Paths::EnsureDir(o.dataDir, &reason)) {
            std::cerr << "atoll: cannot use the data folder: " << reason << "\n";
            return 2;
        }
    }
    if (const int rc = links.HandOff(); rc >= 0) return rc;
    atl::app::StartGameLog();
    std::string error;
    std::vector<std::string> warnings;
    if (!atl::game::LoadSettingsFile(Paths::ConfigDir() / "settings.toml", settings, error, warnings)) {
        std::cerr << "atoll: bad settings file: " << error << "\n";
        return 2;
    }
    for (const auto& warning : warnings) Log::Warning("atoll: " + warning);
    if (!atl::game::ApplyOverrides(settings, o.overrides, error)) {
        std::cerr << "atoll: " << error << "\n";
        return 2;
    }
    return -1;
}

/// Without a configured game server, starts opening the embedded one (on a
/// first start: creating its stores) while the engine and the renderer start.
std::future<EmbeddedStart> OpenEmbeddedServer(const atl::game::GameSettings& settings, std::uint64_t seed,
                                              atl::game::ScriptedPlay& play) {
    if (!settings.hosted.baseUrl.empty()) {
        if (seed != 0) atl::engine::Log::Warning("atoll: --server-seed has no effect against another game server (--backend)");
        return {};
    }
    // A script's run and the embedded server read the same clock, which
    // follows the game time (a --fast run waits out production timers).
    std::shared_ptr<const atl::engine::Clock> clock = play.UseGameClock();
    return std::async(std::launch::async, [clock, seed] {
        EmbeddedStart start;
        const auto opening = std::chrono::steady_clock::now();
        start.server = StartEmbeddedServer(clock, seed, start.error);
        start.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opening);
        return start;
    });
}

/// The engine's platform systems: the signals, input, sound, the interface's
/// pointer handling and the drawing (headless: the same frames on an
/// off-screen software surface). Null, with the reason written, when nothing
/// can be drawn.
atl::engine::RenderSystem* AddPlatformSystems(atl::engine::Engine& engine, const Options& o,
                                              const atl::game::GameSettings& settings) {
    using namespace atl::engine;
    engine.AddSystem(std::make_unique<StopOnSignal>(engine));
    engine.AddSystem(std::make_unique<InputSystem>(engine));
    engine.AddSystem(std::make_unique<AudioSystem>(o.headless ? AudioOutput::None : AudioOutput::Device));
    engine.AddSystem(std::make_unique<EventSystem>(engine));
    std::string renderError;
    auto renderer = SdlRenderer::Create(atl::app::RendererOptions(settings.window, o.headless), &renderError);
    if (!renderer) {
        std::cerr << "atoll: cannot draw: " << renderError << "\n";
        return nullptr;
    }
    auto& rendering = engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(renderer)));
    rendering.AddPass(std::make_unique<UiRenderPass>(engine));
    if (!o.screenshot.empty()) rendering.RequestScreenshot(o.screenshot, o.frames);
    return &rendering;
}

/// Connects the backend client to the game server: the configured one (false,
/// with the reason written, when it cannot be used), or the embedded one.
/// When the embedded one cannot start, `wiring` says so and the loading
/// scene tells the player instead of signing in.
bool ConnectGameServer(atl::engine::Engine& running, const atl::game::GameSettings& settings, std::future<EmbeddedStart>& starting,
                       std::unique_ptr<atl::server::EmbeddedServer>& embedded, atl::game::WiringSettings& wiring) {
    using namespace atl;
    std::string error;
    if (!settings.hosted.baseUrl.empty()) {
        if (backend::HostedService::Install(settings.hosted, &error)) return true;
        std::cerr << "atoll: " << error << "\n";
        return false;
    }
    EmbeddedStart start = starting.get();
    embedded = std::move(start.server);
    error = std::move(start.error);
    auto hosted = settings.hosted;
    hosted.baseUrl = server::EmbeddedServer::BaseUrl;
    hosted.emulateProviders = true;
    auto recorder = embedded ? std::make_shared<app::LoginRecorder>(embedded->sender()) : nullptr;
    if (embedded && backend::HostedService::Install(hosted, recorder, &error)) {
        // The dump shows the store beside the client's copy of it.
        app::RegisterServerDump(engine::StateDump::Of(running), embedded->game());
        app::RegisterReceivedDump(engine::StateDump::Of(running), recorder);
        engine::Log::Debug("atoll: embedded game server on " + engine::Paths::DataDir().string() + " (opened in " +
                           std::to_string(start.took.count()) + " ms)");
    } else {
        embedded.reset();
        wiring.noGameServer = "the embedded server cannot start: " + error;
    }
    return true;
}

/// What the game's parts take from the program's settings, and the start-up
/// facts they read: the remembered sign-in a --sign-in names, the device's
/// language.
atl::game::WiringSettings GameStart(const atl::game::GameSettings& settings) {
    using namespace atl;
    if (!settings.signIn.empty())
        engine::Prefs::SetString(game::GlobalDefine::LoginMethodName, *game::LoginMethodFor(settings.signIn));
    game::DeviceLanguage::Set(static_cast<game::SystemLanguage>(engine::Platform::SystemLanguage()));
    game::WiringSettings wiring;
    wiring.developerSignIn = settings.developer;
    wiring.developerAccount = settings.developerAccount;
    wiring.depositAddress = settings.depositAddress;
    wiring.eventUrl = settings.eventUrl;
    wiring.testAccount = settings.testAccount;
    // The check of the shipped art costs the start a skeleton's load: debug builds only.
    wiring.checkResources = game::kDebugBuild;
    return wiring;
}

} // namespace

int main(int argc, char** argv) {
    using namespace atl;
    engine::CrashHandler::Install();
    // The embedded store's memory statistics sit behind one global mutex;
    // nothing reads them.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

    CLI::App cli{"atoll, an island-farming game"};
    Options options;
    AddOptions(cli, options);
    game::ScriptedPlay play;
    play.AddOptions(cli);
    app::DeepLinkIntake links;
    links.AddOptions(cli);
    app::AddProgramOptions(cli, "atoll");
    CLI11_PARSE(cli, argc, argv);
    if (const int rc = play.Prepare(); rc != 0) return rc;
    game::GameSettings settings;
    if (const int rc = PrepareSettings(options, links, settings); rc >= 0) return rc;
    // Outlives the engine: the sign-in's client keeps writing to it until the end.
    std::optional<engine::CredentialStore> testerCredentials;
    if (options.apiTester) {
        testerCredentials.emplace(TesterCredentialsFile());
        settings.hosted.googleAccount = settings.testAccount;
        settings.hosted.credentials = &*testerCredentials;
    }
    std::future<EmbeddedStart> embeddedStarting = OpenEmbeddedServer(settings, options.serverSeed, play);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The desktop's screen-saver settings hold until the game asks otherwise
    // (SDL would hold the screen saver off as soon as a window opens).
    engine::Platform::SetSleepTimeout(engine::SleepTimeout::SystemSetting);

    engine::Engine engine;
    engine::Log::Debug("atoll: assets from " + engine.resources().assetRoot().string());
    engine::RenderSystem* rendering = AddPlatformSystems(engine, options, settings);
    if (!rendering) return 2;
    // Declared after the engine, so it stops (its last answers delivered or
    // failed) while the gateway that waits for them still exists.
    std::unique_ptr<server::EmbeddedServer> embedded;
    game::WiringSettings wiring = GameStart(settings);
    if (!ConnectGameServer(engine, settings, embeddedStarting, embedded, wiring)) return 2;
    if (!game::WireGame(engine, wiring)) return 2;
    if (options.demo == "engine") app::RegisterEngineDemo(engine);
    engine.LoadScene(options.demo == "engine" ? app::kEngineDemoScenePath
                     : options.apiTester        ? game::APITester::kScenePath
                                                : game::kLoadingScenePath);

    app::AddPlantedCrash(engine);
    play.Attach(engine);
    links.Attach(engine);
    const auto ran = engine.Run({.paced = !options.fast, .frameDuration = options.dt, .maxFrames = options.frames});
    const int played = play.Finish();
    links.Detach();
    app::RememberWindow(static_cast<const engine::SdlRenderer&>(rendering->renderer()), settings.window);
    engine::Prefs::Save();
    backend::HostedService::Uninstall();
    engine::StateDump::Of(engine).Unregister("server");
    engine::StateDump::Of(engine).Unregister("received");
    embedded.reset();
    if (!options.screenshot.empty() && !rendering->screenshotWritten()) {
        std::cerr << "atoll: no screenshot was written to " << options.screenshot << "\n";
        return 1;
    }
    engine::Log::Debug("atoll: stopped after " + std::to_string(ran) + " frames");
    return played;
}
