#pragma once

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"
#include "game/audio/AudioController.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/wiring/WireGame.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace atl::game::testing {

/// An engine with no sound device (as `--headless` runs), a fresh data
/// folder for the preferences and the shipped clips under assets/.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("atoll-game-audio-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::Paths::SetDataDirOverride(dataDir_);
        engine::Prefs::Reload();
        engine_.emplace();
        engine_->AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioOutput::None));
        }
    void TearDown() override {
        engine_.reset();
            engine::Paths::SetDataDirOverride({});
        engine::Prefs::Reload();
        std::filesystem::remove_all(dataDir_);
    }

    /// Frames of `dt` seconds (a manual clock).
    void Run(int frames, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i)
            engine_->Step(dt);
    }
    /// The controller, made (as the main scene's load makes it) and through
    /// its first frame.
    AudioController& Controller() {
        AudioController& audio = GameContext::Of(*engine_).MakeCrossScene<AudioController>();
        engine_->Step(0.0f);
        return audio;
    }
    /// Forgets the in-memory preferences, as a restart does.
    static void Restart() { engine::Prefs::Reload(); }

    std::filesystem::path dataDir_;
    std::optional<engine::Engine> engine_;
};

} // namespace atl::game::testing
