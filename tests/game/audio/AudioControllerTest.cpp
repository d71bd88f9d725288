/*
 * Drives the audio controller on an engine with no sound device and checks the outcome in its two
 * channels, in the stored preferences and in the state dump. The controller reads its switches
 * when it is made, so a test stores preferences before it calls Controller(). Time moves only
 * through Run, in frames of 0.05 s, and a fade lasts 2 s, which is 40 frames. Writing a dump
 * empties the list of played effects, so the number and order of dumps matter. The scene tests at
 * the end let the wiring make the controller on a scene load.
 */
#include "AudioFixture.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Scene.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/audio/AudioDump.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace atl::game::testing {
namespace {

using engine::AudioSourceState;

std::shared_ptr<const engine::AudioClip> Clip(std::string_view path) {
    return engine::Resources::Load<engine::AudioClip>(path);
}

// Registers the audio section alone in a fresh dump and gives a null value when the section was
// not written. Each call takes the played effects with it, so a test that checks several of them
// keeps the result of one call.
nlohmann::json AudioDump() {
    engine::StateDump dump;
    dump.Register("audio", engine::DumpRank::Audio, WriteAudioSection);
    const auto all = nlohmann::json::parse(dump.Text());
    return all.contains("audio") ? all["audio"] : nlohmann::json();
}

TEST_F(AudioFixture, SwitchesReadFromStoredPreferences) {
    struct Case {
        std::optional<int> bgm, se;
        bool bgmOn, seOn;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, true, true},
        {0, std::nullopt, false, true},
        {std::nullopt, 0, true, false},
        {1, 0, true, false},
        {0, 1, false, true},
        {2, -1, false, false}, // only 1 means on
    };
    for (const auto& c : cases) {
        // Clears what the case before stored, so that an empty optional really means a missing
        // key.
        engine::Prefs::DeleteAll();
        if (c.bgm) engine::Prefs::SetInt("BGM", *c.bgm);
        if (c.se) engine::Prefs::SetInt("SE", *c.se);
        AudioController& audio = Controller();
        // The 99 only marks a missing key in the failure message; no case stores it.
        EXPECT_EQ(audio.IsBGMOn, c.bgmOn) << "BGM " << c.bgm.value_or(99);
        EXPECT_EQ(audio.IsSEOn, c.seOn) << "SE " << c.se.value_or(99);
        // A live controller would be handed out again with its old switches. Destroying it at once
        // makes the next case build a new one that reads the preferences afresh.
        engine_->DestroyImmediate(&audio.gameObject());
    }
}

// The theme rises from silence when the controller starts: playing, looping,
// full volume after the fade time and not before.
TEST_F(AudioFixture, MainThemeFadesInAtStart) {
    AudioController& audio = Controller();
    engine::AudioSource& music = *audio.BackgroundMusic;
    ASSERT_TRUE(music.clip());
    EXPECT_EQ(music.clip()->path, "Audio/MainScene");
    EXPECT_FALSE(music.clip()->file.empty());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.loop());
    // Controller() steps one frame of 0 s, so the fade has begun but has not yet raised the
    // volume.
    EXPECT_FLOAT_EQ(music.volume(), 0);
    Run(20); // 1 s
    EXPECT_NEAR(music.volume(), 0.5f, 0.03f);
    // 39 frames make 1.95 s, just short of the 2 s fade.
    Run(19);
    EXPECT_LT(music.volume(), 1.0f);
    EXPECT_EQ(audio.fadesIn(), 1);
    Run(3); // the fade ends in the frame after it reaches the target
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    EXPECT_EQ(audio.fadesIn(), 0);
}

TEST_F(AudioFixture, MusicOffStaysSilentWhileTheFadeStillRaisesTheVolume) {
    engine::Prefs::SetInt("BGM", 0);
    AudioController& audio = Controller();
    engine::AudioSource& music = *audio.BackgroundMusic;
    ASSERT_TRUE(music.clip());
    EXPECT_EQ(music.clip()->path, "Audio/MainScene");
    EXPECT_EQ(music.state(), AudioSourceState::Stopped);
    // 41 frames are 2.05 s, past the end of the fade. The fade works on the volume alone, so it
    // gets to 1 although the channel is stopped.
    Run(41);
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    EXPECT_FALSE(music.isPlaying());
}

// A change of music: the old clip sinks to 0 within the fade time (by equal
// steps of the starting volume), then the new one is put on and climbs back.
TEST_F(AudioFixture, ChangeFadesOutToZeroThenTheNewClipBackUp) {
    AudioController& audio = Controller();
    Run(45); // past the theme's own fade-in at start
    ASSERT_EQ(audio.fadesIn(), 0);
    engine::AudioSource& music = *audio.BackgroundMusic;
    // A clip other than the theme, so that the loop below can tell the frame in which the clips
    // are exchanged.
    const auto other = Clip("Audio/Win");
    music.SetClip(other);
    music.SetVolume(0.8f);
    music.Play();
    audio.MainTheme = Clip("Audio/MainScene");
    audio.ChangeAudio(Audio::MainTheme); // the first step is this frame's

    std::vector<float> volumes;
    int framesToSilence = 0;
    // The cap of 100 frames turns a fade that does not end into a failed check instead of a hang.
    while (music.clip() == other && framesToSilence < 100) {
        volumes.push_back(music.volume());
        Run(1);
        ++framesToSilence;
    }
    // 2 s of 0.05 s frames: 40 steps of 0.02 (one more for rounding).
    EXPECT_GE(framesToSilence, 39);
    EXPECT_LE(framesToSilence, 41);
    for (std::size_t i = 1; i < volumes.size(); ++i)
        EXPECT_LT(volumes[i], volumes[i - 1]) << i;
    // ChangeAudio already made one step before volumes[0] was taken, so that entry is 0.78 and
    // entry 10 is 11 steps down: 0.8 - 0.22 = 0.58.
    EXPECT_NEAR(volumes[10], 0.8f - 11 * 0.02f, 1e-3f);
    EXPECT_EQ(music.clip()->path, "Audio/MainScene");
    EXPECT_TRUE(music.isPlaying());
    // The fade back up belongs to the same change: the dump reports it as soon as the new clip is
    // on, with no frame run in between.
    EXPECT_EQ(AudioDump()["fade"], "in");

    // The climb from 0 to 1 also takes 2 s, about 40 frames of 0.025 each, whatever volume the old
    // clip had started from.
    int framesToFull = 0;
    while (music.volume() < 1.0f && framesToFull < 100) {
        Run(1);
        ++framesToFull;
    }
    EXPECT_GE(framesToFull, 39);
    EXPECT_LE(framesToFull, 41);
    // The fade is closed in the frame after the volume arrives, so the dump needs one more frame
    // before it says none.
    Run(1);
    EXPECT_EQ(AudioDump()["fade"], "none");
}

// With the volume at 0 there is nothing to fade out. No frame is run after either call, so the
// exchange of clips must happen inside ChangeAudio itself.
TEST_F(AudioFixture, FadeOutFromSilenceChangesTheClipAtOnce) {
    AudioController& audio = Controller();
    engine::AudioSource& music = *audio.BackgroundMusic;
    music.SetClip(Clip("Audio/Win"));
    music.SetVolume(0);
    audio.ChangeAudio(Audio::None); // no clip for None: the channel goes empty
    EXPECT_FALSE(music.clip());
    audio.ChangeAudio(Audio::MainTheme);
    ASSERT_TRUE(music.clip());
    EXPECT_EQ(music.clip()->path, "Audio/MainScene");
}

// A target above what the channel holds still ends the fade.
TEST_F(AudioFixture, FadeInEndsAtTheChannelsLimit) {
    AudioController& audio = Controller();
    // The channel holds a volume of at most 1, so a fade that waited to read back 3 would go on
    // for ever.
    audio.TargetVolume = 3;
    audio.BackgroundMusic->SetVolume(0);
    audio.ChangeAudio(Audio::MainTheme);
    Run(60);
    EXPECT_FLOAT_EQ(audio.BackgroundMusic->volume(), 1.0f);
    // The count takes in the theme's fade from the start as well as this one, so both must have
    // ended.
    EXPECT_EQ(audio.fadesIn(), 0);
    EXPECT_EQ(audio.fadesOut(), 0);
}

TEST_F(AudioFixture, SwitchMusicTwiceStoresOffThenOnAndKeepsPlaying) {
    AudioController& audio = Controller();
    engine::AudioSource& music = *audio.BackgroundMusic;
    audio.SwitchMusic();
    EXPECT_FALSE(audio.IsBGMOn);
    EXPECT_EQ(music.state(), AudioSourceState::Stopped);
    Restart(); // stored, not only held in memory
    // The default of -1 tells a key that was never stored from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("BGM", -1), 0);
    // Restart reloads only the preferences. The controller is still the same one with its music
    // off, so this call turns it on again.
    audio.SwitchMusic();
    EXPECT_TRUE(audio.IsBGMOn);
    EXPECT_TRUE(music.isPlaying());
    Restart();
    EXPECT_EQ(engine::Prefs::GetInt("BGM", -1), 1);
    EXPECT_EQ(AudioDump()["music"]["state"], "Playing");
}

// While effects are off, PlaySE still puts the clip on the channel and records the effect, but as
// not started.
TEST_F(AudioFixture, MutedEffectIsLoadedButNotStartedUntilEffectsComeOn) {
    engine::Prefs::SetInt("SE", 0);
    AudioController& audio = Controller();
    engine::AudioSource& channel = *audio.SoundEffect;
    audio.PlaySE(SoundEffect::Jump);
    ASSERT_TRUE(channel.clip());
    EXPECT_EQ(channel.clip()->path, "Audio/Jump");
    EXPECT_FALSE(channel.isPlaying());

    const auto muted = AudioDump();
    ASSERT_EQ(muted["effects"].size(), 1u);
    EXPECT_EQ(muted["effects"][0]["name"], "Jump");
    EXPECT_EQ(muted["effects"][0]["started"], false);
    EXPECT_EQ(muted["seOn"], false);

    // No PlaySE comes in between, so what starts here is the clip that was loaded while muted.
    audio.SwitchSE();
    EXPECT_TRUE(channel.isPlaying());
    Restart();
    EXPECT_EQ(engine::Prefs::GetInt("SE", -1), 1);
    audio.SwitchSE();
    EXPECT_EQ(channel.state(), AudioSourceState::Stopped);
    EXPECT_EQ(engine::Prefs::GetInt("SE", -1), 0);
}

// Every effect has its shipped clip under Audio/, named after the member.
TEST_F(AudioFixture, EveryEffectPlaysItsOwnClip) {
    AudioController& audio = Controller();
    engine::AudioSource& channel = *audio.SoundEffect;
    // Goes through the enum by value up to Levelup, so a member added after Levelup would not be
    // covered. None lies outside this range and is checked separately below.
    for (int value = 1; value <= static_cast<int>(SoundEffect::Levelup); ++value) {
        const auto se = static_cast<SoundEffect>(value);
        const std::string name(SoundEffectName(se));
        EXPECT_EQ(SoundEffectFromName(name), se);
        audio.PlaySE(se);
        ASSERT_TRUE(channel.clip()) << name;
        EXPECT_EQ(channel.clip()->path, "Audio/" + name);
        EXPECT_TRUE(std::filesystem::is_regular_file(channel.clip()->file)) << name;
        EXPECT_TRUE(channel.isPlaying()) << name;
    }
    EXPECT_EQ(SoundEffectName(SoundEffect::Levelup), "Levelup");
    // Names are matched with their case: "LevelUp" is not "Levelup" and gives no effect.
    EXPECT_EQ(SoundEffectFromName("LevelUp"), std::nullopt);
    // No clip for None: nothing plays, and the dump says so.
    audio.PlaySE(SoundEffect::None);
    EXPECT_FALSE(channel.clip());
    EXPECT_FALSE(channel.isPlaying());
    const auto effects = AudioDump()["effects"];
    // The loop played 10 effects and None was the eleventh. Entries stand in the order of the
    // calls, so index 7 is value 8 and index 10 is None, which is recorded even though nothing
    // plays.
    ASSERT_EQ(effects.size(), 11u);
    EXPECT_EQ(effects[7]["name"], "Bling");
    EXPECT_EQ(effects[7]["started"], true);
    EXPECT_EQ(effects[10]["started"], false);
}

TEST_F(AudioFixture, ANewEffectReplacesThePlayingOne) {
    AudioController& audio = Controller();
    audio.PlaySE(SoundEffect::Bling);
    // Lets 0.1 s pass first, so that a time of 0 afterwards shows the new clip starting from its
    // beginning.
    Run(2);
    audio.PlaySE(SoundEffect::Born);
    EXPECT_EQ(audio.SoundEffect->clip()->path, "Audio/Born");
    EXPECT_TRUE(audio.SoundEffect->isPlaying());
    EXPECT_DOUBLE_EQ(audio.SoundEffect->time(), 0);
}

TEST_F(AudioFixture, TeaserPausesTheMusicAndResumesWhereItWas) {
    AudioController& audio = Controller();
    engine::AudioSource& music = *audio.BackgroundMusic;
    Run(10);
    audio.SetToTeaser(true);
    EXPECT_EQ(music.state(), AudioSourceState::Paused);
    // Read after the pause, so the 10 frames that follow must add nothing; resuming has to give
    // exactly this position again.
    const double at = music.time();
    Run(10);
    audio.SetToTeaser(false);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_DOUBLE_EQ(music.time(), at);

    audio.SetToTeaser(true);
    // Ending the teaser must respect the switch as it is now, not as it was when the music was
    // paused.
    audio.SwitchMusic(); // off during the teaser: it stays silent after it
    audio.SetToTeaser(false);
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioFixture, DumpListsEffectsSinceTheLastDumpOnly) {
    EXPECT_TRUE(AudioDump().is_null()); // no controller: no section, none made
    EXPECT_EQ(AudioController::TryGet(), nullptr);
    EXPECT_TRUE(engine_->FindObjectsOfType<AudioController>().empty());

    AudioController& audio = Controller();
    audio.PlaySE(SoundEffect::OpenUIButtonSE);
    // Three frames of 0.05 s set the two effects 0.15 s apart, which the recorded times must show.
    Run(3);
    audio.PlaySE(SoundEffect::CloseUISE);
    auto first = AudioDump();
    EXPECT_EQ(first["bgmOn"], true);
    EXPECT_EQ(first["music"]["clip"], "Audio/MainScene");
    EXPECT_EQ(first["effectChannel"]["clip"], "Audio/CloseUISE");
    ASSERT_EQ(first["effects"].size(), 2u);
    EXPECT_EQ(first["effects"][0]["name"], "OpenUIButtonSE");
    EXPECT_EQ(first["effects"][1]["name"], "CloseUISE");
    EXPECT_NEAR(first["effects"][1]["time"].get<double>() - first["effects"][0]["time"].get<double>(), 0.15,
                1e-6);
    EXPECT_TRUE(AudioDump()["effects"].empty());

    // A long run with no dump keeps the newest effects and counts the rest.
    for (std::size_t i = 0; i < AudioController::kPlayedEffectsKept + 5; ++i)
        audio.PlaySE(SoundEffect::Bling);
    const auto many = AudioDump();
    EXPECT_EQ(many["effects"].size(), AudioController::kPlayedEffectsKept);
    EXPECT_EQ(many["effectsDropped"], 5);
}

TEST_F(AudioFixture, ConnectedSlotsReachTheController) {
    WireSoundToAudio(GameContext::Of(*engine_));
    WireCrossSceneManagers(*engine_, {});
    // The scenes are registered with empty builders, so a controller found after a load can only
    // come from the wiring.
    engine_->RegisterScene("Scenes/LoadingScene", [](engine::Scene&) {});
    engine_->RegisterScene("Scenes/MainScene", [](engine::Scene&) {});
    ASSERT_TRUE(engine_->LoadScene("Scenes/LoadingScene"));
    EXPECT_TRUE(engine_->FindObjectsOfType<AudioController>().empty()); // no music while signing in

    ASSERT_TRUE(engine_->LoadScene("Scenes/MainScene"));
    // Takes the controller through its first frame, as Controller() does in the other tests.
    Run(1);
    auto found = engine_->FindObjectsOfType<AudioController>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.front()->BackgroundMusic->isPlaying());

    CurrentPort<SoundPort>()->PlaySE("Jump");
    EXPECT_EQ(found.front()->SoundEffect->clip()->path, "Audio/Jump");
    CurrentPort<SoundPort>()->PlaySE("Jumping"); // no such effect: nothing changes
    EXPECT_EQ(found.front()->SoundEffect->clip()->path, "Audio/Jump");
    // Only the first call is recorded: an unknown name does not reach the played effects at all,
    // unlike None, which leaves an entry.
    EXPECT_EQ(found.front()->playedEffects().size(), 1u);

    // Kept across scene changes, the same one.
    ASSERT_TRUE(engine_->LoadScene("Scenes/LoadingScene"));
    ASSERT_TRUE(engine_->LoadScene("Scenes/MainScene"));
    // The lists hold pointers, so equality means the very same object and not just one of the same
    // type.
    EXPECT_EQ(engine_->FindObjectsOfType<AudioController>(), found);
}

} // namespace
} // namespace atl::game::testing

namespace atl::game::testing {
namespace {

// A controller that went away comes back with the next main scene, a new one
// whose switches come back from the preferences.
TEST_F(AudioFixture, TheNextMainSceneBringsTheControllerBack) {
    WireSoundToAudio(GameContext::Of(*engine_));
    WireCrossSceneManagers(*engine_, {});
    engine_->RegisterScene("Scenes/MainScene", [](engine::Scene&) {});
    AudioController& first = Controller();
    // Turns effects off and stores it. Missing preferences read as on, so the false found later
    // can only come from the stored value.
    first.SwitchSE();
    engine_->DestroyImmediate(&first.gameObject());
    EXPECT_TRUE(GameContext::Of(*engine_).QuitGuardSet<AudioController>());
    EXPECT_EQ(AudioController::TryGet(), nullptr);

    // The quit guard is still set at this point; the main scene's load makes a new controller all
    // the same.
    ASSERT_TRUE(engine_->LoadScene("Scenes/MainScene"));
    AudioController* again = AudioController::TryGet();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsSEOn);
    EXPECT_TRUE(again->IsBGMOn);
}

} // namespace
} // namespace atl::game::testing
