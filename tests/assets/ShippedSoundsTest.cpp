// The shipped sounds, decoded the way the game decodes them: one clip per
// sound effect, short, at the level the generator promises, ending in
// silence; the island music long enough to loop, and its loop point without a
// jump from the last sample back to the first.

#include "AssetFiles.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace atl::assets_test;

namespace {

/// Mono samples in [-1, 1] at `rate` per second.
struct Pcm {
    std::vector<float> samples;
    int rate = 0;
    [[nodiscard]] double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

class ShippedSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static Pcm Decode(const std::string& name) {
        Pcm pcm;
        const auto file = (AssetRoot() / "Audio" / (name + ".ogg")).string();
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) {
            ADD_FAILURE() << file << ": " << Mix_GetError();
            return pcm;
        }
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        EXPECT_EQ(format, AUDIO_S16SYS);
        pcm.rate = rate;
        const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        const std::size_t frames = chunk->alen / (2u * static_cast<unsigned>(channels));
        pcm.samples.resize(frames);
        for (std::size_t i = 0; i < frames; ++i) pcm.samples[i] = s[i * static_cast<std::size_t>(channels)] / 32768.0f;
        Mix_FreeChunk(chunk);
        return pcm;
    }
};

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

double Db(float v) { return 20.0 * std::log10(std::max(v, 1e-9f)); }

TEST_F(ShippedSounds, EverySoundEffectIsShortNormalisedAndEndsInSilence) {
    // The effect names are the clip names the audio controller loads.
    const char* effects[] = {"OpenUIButtonSE", "CloseUISE", "GainSeed", "Jump",  "GameOver",
                             "Win",            "GainReward", "Bling",   "Born",  "Levelup"};
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        const Pcm pcm = Decode(name);
        ASSERT_FALSE(pcm.samples.empty());
        EXPECT_GT(pcm.seconds(), 0.05);
        EXPECT_LT(pcm.seconds(), 1.0);
        // Normalised to -1 dBFS; the encoder may move a peak a little.
        EXPECT_NEAR(Db(Peak(pcm.samples)), -1.0, 1.0);
        const auto clipped = std::count_if(pcm.samples.begin(), pcm.samples.end(),
                                           [](float v) { return std::abs(v) > 0.999f; });
        EXPECT_EQ(clipped, 0);
        // The last 10 ms fade out: a clip cut off mid-sound clicks.
        const std::size_t tail = static_cast<std::size_t>(pcm.rate / 100);
        EXPECT_LT(Peak(pcm.samples, pcm.samples.size() - tail), 0.03f);
    }
}

TEST_F(ShippedSounds, TheIslandMusicLoopsWithoutAJumpAtItsLoopPoint) {
    const Pcm pcm = Decode("MainScene");
    ASSERT_GT(pcm.samples.size(), 1000u);
    EXPECT_GE(pcm.seconds(), 20.0);
    EXPECT_LE(pcm.seconds(), 40.0);
    EXPECT_NEAR(Db(Peak(pcm.samples)), -6.0, 1.0);

    // The loop point: the player hears the last sample followed by the
    // first. They must meet (a gap of 0.005 is -46 dBFS, below a click), and
    // the wave must not bend sharply there either: the first sample lies on
    // the line through the last two. A loop cut in a sounding note fails both.
    const std::size_t n = pcm.samples.size();
    const auto& x = pcm.samples;
    const std::size_t window = static_cast<std::size_t>(pcm.rate / 200);
    EXPECT_LE(std::abs(x[0] - x[n - 1]), 0.005f) << "first and last samples are " << x[0] << " and " << x[n - 1];
    EXPECT_LE(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), 0.005f) << "the wave bends at the loop point";
    // And the music is not silent where it loops: the seam check means something.
    EXPECT_GT(Peak(x, 0, window) + Peak(x, n - window), 0.02f);
}

} // namespace
