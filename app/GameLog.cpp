#include "app/GameLog.hpp"

#include "app/ProgramOptions.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/EngineSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace atl::app {
namespace {

/// Five files of a megabyte at most: this run's and the four before.
constexpr engine::LogFileOptions kLogFile{.maxBytes = std::size_t{1} << 20, .keep = 4};
constexpr std::uint64_t kCrashFrame = 10;

class CrashOnFrame final : public engine::EngineSystem {
public:
    explicit CrashOnFrame(engine::Engine& engine) : engine_(engine) {}
    void BeginFrame() override {
        if (engine_.frameCount() >= kCrashFrame) PlantedCrash();
    }

private:
    engine::Engine& engine_;
};

} // namespace

void StartGameLog() {
    using engine::Log;
    const auto dir = engine::Paths::StateDir();
    std::string reason;
    if (!engine::Paths::EnsureDir(dir, &reason)) {
        Log::Warning("atoll: no log file: " + reason);
    } else if (!Log::OpenFile(dir / "atoll.log", kLogFile, &reason)) {
        Log::Warning("atoll: no log file: " + reason);
    }
    Log::Debug(VersionText("atoll") + " starting");
}

void AddPlantedCrash(engine::Engine& engine) {
    const char* asked = std::getenv("ATOLL_TEST_CRASH");
    if (!asked || std::strcmp(asked, "1") != 0) return;
    engine::Log::Warning("atoll: ATOLL_TEST_CRASH=1: the game will crash on frame " + std::to_string(kCrashFrame));
    engine.AddSystem(std::make_unique<CrashOnFrame>(engine));
}

[[gnu::noinline]] void PlantedCrash() {
    // The pointer itself is volatile: a store through a null pointer the
    // optimiser can see is undefined, and it would drop the write.
    int* volatile nowhere = nullptr;
    *nowhere = 1;
}

} // namespace atl::app
