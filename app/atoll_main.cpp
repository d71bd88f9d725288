// atoll: the game. Parses the command line, sets up the engine and its
// platform systems, and runs the frame loop until the player closes the game
// (or, headless, until --frames have run).

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/flow/FlowConnections.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/tables/DeviceLanguage.hpp"
#include "engine/platform/Platform.hpp"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>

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

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

int main(int argc, char** argv) {
    using namespace atl::engine;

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
    cli.set_version_flag("--version", ATOLL_VERSION);
    CLI11_PARSE(cli, argc, argv);

    if (!headless && !HasDisplay()) {
        std::cerr << "atoll: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or run it with --headless.\n";
        return 2;
    }
    if (!dataDir.empty()) {
        Paths::SetDataDirOverride(dataDir);
        if (!Paths::EnsureDir(dataDir)) {
            std::cerr << "atoll: cannot create the data folder " << dataDir << "\n";
            return 2;
        }
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // The desktop's screen-saver settings hold until the game asks otherwise
    // (SDL would hold the screen saver off as soon as a window opens).
    Platform::SetSleepTimeout(SleepTimeout::SystemSetting);

    Engine engine;
    engine.AddSystem(std::make_unique<StopOnSignal>(engine));
    engine.AddSystem(std::make_unique<InputSystem>(engine));
    engine.AddSystem(std::make_unique<AudioSystem>(headless ? AudioOutput::None : AudioOutput::Device));
    engine.AddSystem(std::make_unique<EventSystem>(engine));

    // Headless draws the same frames on an off-screen software surface.
    std::string renderError;
    auto renderer = SdlRenderer::Create({.target = headless ? SdlTarget::Surface : SdlTarget::Window,
                                         .width = Screen::width(), .height = Screen::height()},
                                        &renderError);
    if (!renderer) {
        std::cerr << "atoll: cannot draw: " << renderError << "\n";
        return 2;
    }
    auto& rendering = engine.AddSystem(std::make_unique<RenderSystem>(engine, std::move(renderer)));
    rendering.AddPass(std::make_unique<UiRenderPass>(engine));
    if (!screenshot.empty()) rendering.RequestScreenshot(screenshot, frames);

    // No game-server transport is installed yet: the gateway stays
    // uninitialised, so the login answers "not initialised" at once and the
    // loading scene says that no game server is configured.
    atl::game::FlowConnections::Current().initGateway = [] {
        Log::Warning("atoll: no game server is configured; requests answer not initialised");
    };
    atl::game::DeviceLanguage::Set(static_cast<atl::game::SystemLanguage>(Platform::SystemLanguage()));
    atl::game::RegisterFlowScenes(engine);
    engine.LoadScene(atl::game::kLoadingScenePath);

    RunOptions run;
    run.paced = !fast;
    run.frameDuration = dt;
    run.maxFrames = frames;
    const auto ran = engine.Run(run);
    Prefs::Save();
    if (!screenshot.empty() && !rendering.screenshotWritten()) {
        std::cerr << "atoll: no screenshot was written to " << screenshot << "\n";
        return 1;
    }
    Log::Debug("atoll: stopped after " + std::to_string(ran) + " frames");
    return 0;
}
