/*
 * Checks clip lengths, the play state of audio sources and their work with or without a sound
 * device. Clips are a small WAV written into a temporary directory and an Ogg file from the source
 * tree. Without a device a source advances its clip by the time given to Engine::Step, so those
 * tests need no waiting. Tests that use a device first select an SDL driver through the
 * environment, then create the engine and the audio system. Engines are local to the tests because
 * each needs its own choice of systems and driver.
 */
#include "engine/audio/AudioClipInfo.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

namespace atl::engine {
namespace {

namespace fs = std::filesystem;

// A real Ogg Vorbis stream; both the header reader and the device's decoder are checked against
// its length of 1.5 s.
const fs::path Ogg = fs::path(ATOLL_SOURCE_DIR) / "tests/engine/audio/data/tone-1.5s.ogg";

/// A mono 16-bit PCM WAV of `seconds` of a quiet tone.
fs::path WriteWav(const fs::path& file, double seconds, int rate = 8000) {
    // Fractions of a sample are cut off: 2.25 s at 22050 Hz is 49612.5 and becomes 49612. The loss
    // is about 0.00002 s, well inside the tolerance of the length test.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    // WAV numbers are little-endian. Shifting out the lowest byte first gives that order on any
    // host: 8000 is written as 40 1F 00 00 in hex.
    auto put32 = [](std::ofstream& o, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) o.put(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [](std::ofstream& o, std::uint16_t v) {
        o.put(static_cast<char>(v));
        o.put(static_cast<char>(v >> 8));
    };
    std::ofstream o(file, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and
    // 8 for the data chunk's header, plus two bytes per sample. Half a second at 8000 Hz has 4000
    // samples, so the value is 8036.
    put32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);  // PCM
    put16(o, 1);  // mono
    put32(o, static_cast<std::uint32_t>(rate));
    // Bytes per second: one channel of two-byte samples. The next two fields are the bytes per
    // sample frame and the bits per sample, and must agree with it.
    put32(o, static_cast<std::uint32_t>(rate) * 2);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The sine is negative half of the time. Going through a signed 16-bit value first keeps
        // the bit pattern, whereas converting a negative double straight to unsigned is undefined.
        put16(o, static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * std::sin(i * 0.3))));
    }
    // The stream closes as the function returns, so the caller gets the path of a complete file.
    return file;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time from sharing, and then
        // deleting, one directory.
        dir_ = fs::temp_directory_path() / ("atoll-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        halfSecond_ = std::make_shared<AudioClip>(AudioClip{"Audio/Half", WriteWav(dir_ / "half.wav", 0.5)});
    }
    void TearDown() override { fs::remove_all(dir_); }

    // An Engine must be alive in the calling test before this creates the object.
    AudioSource* NewSource() { return GameObject::Create("speaker")->AddComponent<AudioSource>(); }

    fs::path dir_;
    std::shared_ptr<const AudioClip> halfSecond_;
};

TEST_F(AudioTest, ClipLengthsFromFileHeaders) {
    const fs::path truncated = dir_ / "truncated.wav";
    {
        std::ifstream in(dir_ / "half.wav", std::ios::binary);
        // Thirty bytes end inside the format chunk, which runs up to byte 36. The file starts as a
        // proper WAV but never reaches its data chunk.
        std::vector<char> bytes(30);
        in.read(bytes.data(), 30);
        std::ofstream(truncated, std::ios::binary).write(bytes.data(), 30);
    }
    // Begins with the Ogg signature, so a reader that looked no further than the extension and the
    // first four bytes would be fooled.
    std::ofstream(dir_ / "noise.ogg", std::ios::binary) << "OggS but nothing of a real stream follows here";
    std::ofstream(dir_ / "text.wav") << "just some text, not a sound";

    const std::vector<std::pair<fs::path, std::optional<double>>> cases = {
        {dir_ / "half.wav", 0.5},
        {WriteWav(dir_ / "long.wav", 2.25, 22050), 2.25},
        {Ogg, 1.5},
        {truncated, std::nullopt},
        {dir_ / "noise.ogg", std::nullopt},
        {dir_ / "text.wav", std::nullopt},
        {dir_ / "missing.ogg", std::nullopt},
    };
    for (const auto& [file, expected] : cases) {
        const auto length = AudioClipInfo::Length(file);
        // Fatal, because the length is dereferenced below whenever one is expected.
        ASSERT_EQ(length.has_value(), expected.has_value()) << file;
        if (expected) {
            EXPECT_NEAR(*length, *expected, 1e-3) << file;
        }
    }
}

// No sound device at all (headless): the source still keeps its state.
TEST_F(AudioTest, SourceStateWithoutDevice) {
    Engine engine;
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::None));
    EXPECT_FALSE(audio.hasDevice());
    // SDL_WasInit returns the mask of the subsystems that are running, so zero means that audio
    // was never started.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // headless opens no sound device
    AudioSource* source = NewSource();

    source->Play();  // no clip: nothing plays
    EXPECT_FALSE(source->isPlaying());

    source->SetClip(halfSecond_);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    engine.Step(0.1f);
    engine.Step(0.1f);
    source->Pause();
    EXPECT_EQ(source->state(), AudioSourceState::Paused);
    EXPECT_FALSE(source->isPlaying());
    // Two seconds of frames, four times the clip's length. If paused time counted, the clip would
    // have run out.
    for (int i = 0; i < 20; ++i) engine.Step(0.1f);
    EXPECT_NEAR(source->time(), 0.2, 1e-6);  // a paused clip keeps its place
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    source->UnPause();  // twice changes nothing
    EXPECT_TRUE(source->isPlaying());

    // 0.2 s played; the rest of the half second takes three more frames.
    for (int i = 0; i < 2; ++i) engine.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    engine.Step(0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->state(), AudioSourceState::Stopped);

    source->Pause();  // pausing a stopped source does not make it paused
    EXPECT_EQ(source->state(), AudioSourceState::Stopped);

    source->SetLoop(true);
    source->Play();
    // Three seconds is six times the clip's length, so the position has to wrap for the source to
    // still be playing below 0.5 s.
    for (int i = 0; i < 30; ++i) engine.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.5);
    // Unlike Pause, Stop gives up the position: the time returns to 0.
    source->Stop();
    EXPECT_EQ(source->state(), AudioSourceState::Stopped);
    EXPECT_EQ(source->time(), 0);

    // A new clip stops the old one; disabling a source stops it too.
    source->Play();
    source->SetClip(std::make_shared<AudioClip>(AudioClip{"Audio/Tone", Ogg}));
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VolumeIsClamped) {
    Engine engine;
    AudioSource* source = NewSource();
    // NaN needs its own row because it compares false with both limits and would slip through a
    // plain range check; it has to become 0. No audio system is needed, as the source does the
    // clamping.
    const std::vector<std::pair<float, float>> cases = {
        {0.5f, 0.5f}, {-0.25f, 0.0f}, {1.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const auto& [given, kept] : cases) {
        source->SetVolume(given);
        EXPECT_EQ(source->volume(), kept) << given;
    }
}

TEST_F(AudioTest, NoAudioSystemStillTimesTheClip) {
    Engine engine;
    AudioSource* source = NewSource();
    source->SetClip(halfSecond_);
    source->Play();
    // Four frames reach 0.4 s of the 0.5 s clip; the fifth reaches the end and stops it. The
    // source must keep this time by itself here.
    for (int i = 0; i < 4; ++i) engine.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    engine.Step(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

class PlaysInUpdate final : public Component {
public:
    AudioSource* source = nullptr;

protected:
    void Update() override {
        // Frame 1 is the first Step after the engine is created. Update uses the source pointer
        // there, so the test has to assign it before stepping.
        if (Time::frameCount() == 1) source->Play();
    }
};

// A clip started during a frame has played none of that frame yet.
TEST_F(AudioTest, TheFrameThatStartsAClipDoesNotCount) {
    Engine engine;
    GameObject* go = GameObject::Create("speaker");
    auto* starter = go->AddComponent<PlaysInUpdate>();
    AudioSource* source = go->AddComponent<AudioSource>();
    starter->source = source;
    source->SetClip(halfSecond_);
    engine.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    // These bring the time to 0.4 s, since the starting frame gave nothing. The clip therefore
    // ends in the sixth frame, not in the fifth.
    for (int i = 0; i < 4; ++i) engine.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());
    engine.Step(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    Engine engine;
    GameObject* go = GameObject::Create("music");
    // The object stays inactive while the clip and the flag are set, so that activation finds both
    // in place.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(halfSecond_);
    source->SetPlayOnAwake(true);
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);
    // Activation alone starts the clip; no Step is needed.
    EXPECT_TRUE(source->isPlaying());
}

/// Puts SDL on a sound driver for one test: "dummy" stands in for a sound
/// card (there is none on CI).
class DummyAudioDriver {
public:
    explicit DummyAudioDriver(const char* driver = "dummy") {
        // The old value is copied into a string at once, because the pointer from getenv may not
        // stay valid after setenv.
        const char* v = std::getenv("SDL_AUDIODRIVER");
        if (v) saved_ = v;
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DummyAudioDriver() {
        // A variable that was unset before is removed again, which is different from leaving it
        // set to an empty value.
        if (saved_) {
            ::setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(AudioTest, SourceDrivesTheDeviceWithTheDummyDriver) {
    // Declared before the engine so that the driver is chosen before the device opens. Locals are
    // destroyed in reverse order, so the engine is gone before the variable is restored.
    DummyAudioDriver driver;
    Engine engine;
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::Device));
    ASSERT_TRUE(audio.hasDevice());
    const auto ogg = std::make_shared<AudioClip>(AudioClip{"Audio/Tone", Ogg});
    ASSERT_TRUE(audio.ClipLength(*ogg).has_value());  // SDL_mixer decodes Ogg Vorbis
    EXPECT_NEAR(*audio.ClipLength(*ogg), 1.5, 0.01);

    AudioSource* music = NewSource();
    AudioSource* effect = NewSource();
    music->SetClip(ogg);
    music->SetLoop(true);
    music->SetVolume(3);
    EXPECT_EQ(music->volume(), 1.0f);
    music->Play();
    effect->SetClip(halfSecond_);
    effect->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(effect->isPlaying());

    music->Pause();
    EXPECT_EQ(music->state(), AudioSourceState::Paused);
    music->UnPause();
    EXPECT_TRUE(music->isPlaying());

    // The device plays the half-second effect out in real time; the looping
    // music goes on. Frames are stepped while waiting (bounded).
    for (int i = 0; i < 500 && effect->isPlaying(); ++i) {
        // At most 500 sleeps of 10 ms allow at least 5 s for a half-second effect. If it never
        // ended, the check after the loop would fail instead of the test hanging.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine.Step(0.01f);
    }
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, ALoopOnTheDeviceKeepsItsTimeWithinTheClip) {
    DummyAudioDriver driver;
    Engine engine;
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::Device));
    ASSERT_TRUE(audio.hasDevice());
    AudioSource* music = NewSource();
    music->SetClip(std::make_shared<AudioClip>(AudioClip{"Audio/Tone", Ogg}));
    music->SetLoop(true);
    music->Play();
    // Nothing sleeps here, so the position has to follow the stepped time and not how much the
    // device has really played.
    for (int i = 0; i < 4; ++i) engine.Step(0.5f);
    ASSERT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.5, 1e-3);  // 2 s played of a 1.5 s loop
}

TEST_F(AudioTest, NoUsableDeviceFallsBackToSilence) {
    DummyAudioDriver driver("no-such-driver");
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    {
        // The inner scope destroys the engine while the sink is still set, so anything logged at
        // shutdown would be counted too.
        Engine engine;
        auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::Device));
        EXPECT_FALSE(audio.hasDevice());
        AudioSource* source = NewSource();
        source->SetClip(halfSecond_);
        source->Play();
        for (int i = 0; i < 4; ++i) engine.Step(0.1f);
        EXPECT_TRUE(source->isPlaying());
        engine.Step(0.1f);
        EXPECT_FALSE(source->isPlaying());
    }
    Log::SetSink({});
    // The sink takes every level, so this means that the fallback is reported once and that
    // playing the clip adds no further line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("playing silently"), std::string::npos);
}

TEST_F(AudioTest, UnreadableFileOnADeviceStaysSilentButKeepsState) {
    DummyAudioDriver driver;
    Engine engine;
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(AudioOutput::Device));
    ASSERT_TRUE(audio.hasDevice());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Play needs it.
    std::ofstream(dir_ / "broken.ogg", std::ios::binary) << "not a sound";
    AudioSource* source = NewSource();
    source->SetClip(std::make_shared<AudioClip>(AudioClip{"Audio/Broken", dir_ / "broken.ogg"}));
    source->Play();
    engine.Step(0.1f);
    EXPECT_TRUE(source->isPlaying());  // unknown length: plays until stopped
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

} // namespace
} // namespace atl::engine
