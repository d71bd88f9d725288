// Playing scripts in a real engine: the input goes through the input system
// and the user interface's event system, as the mouse's does.

#include "engine/core/Clock.hpp"
#include "engine/script/ScriptRunner.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Screen.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/script/Script.hpp"
#include "engine/script/StateDump.hpp"
#include "engine/script/WaitConditions.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace atl::engine;

namespace {

/// Writes down, frame by frame, what the input state shows.
class InputProbe : public Component {
public:
    // One entry for each thing seen, starting with the frame number. The tests compare the whole
    // list, so an input too many, or one arriving a frame early or late, fails them.
    std::vector<std::string> seen;

protected:
    // Within one frame the order of entries is fixed: fingers by index, Escape down, Escape up,
    // text, wheel. Expected lists with several entries for a frame have to follow it.
    void Update() override {
        const std::string frame = std::to_string(Time::frameCount()) + " ";
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            static const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            std::ostringstream line;
            // The phase is used as an index into the names above, so they must stay in the order
            // of the enum. Positions are rounded to whole pixels to keep float noise out of the
            // comparison.
            line << frame << "finger " << t.fingerId << " " << phases[static_cast<int>(t.phase)] << " "
                 << std::lround(t.position.x) << "," << std::lround(t.position.y);
            // One test runs without an event system, so current() is checked before asking whether
            // the finger is over the interface.
            if (EventSystem::current() && EventSystem::IsPointerOverGameObject(t.fingerId))
                line << " over the UI";
            seen.push_back(line.str());
        }
        if (Input::GetKeyDown(Key::Escape)) seen.push_back(frame + "Escape down");
        if (Input::GetKeyUp(Key::Escape)) seen.push_back(frame + "Escape up");
        if (!Input::inputString().empty()) seen.push_back(frame + "text " + Input::inputString());
        // Only vertical scrolling is written down, and only in frames where there is some.
        if (const Vec2 s = Input::mouseScrollDelta(); s.y != 0) {
            std::ostringstream line;
            line << frame << "wheel " << s.y << " at " << std::lround(Input::mousePosition().x) << ","
                 << std::lround(Input::mousePosition().y);
            seen.push_back(line.str());
        }
    }
};

// Plays scripts in an engine stepped by hand. A test calls Play, which builds the engine if
// MakeEngine has not done so, then Frames, then reads the probes. The script starts at the end of
// frame 1 and what it sends reaches components in the next frame, so the first input in the
// expected lists is marked 2.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // At this size a script's reference pixels are the screen's pixels, one to one. Tests that
        // want scaling set another size before they build the engine.
        Screen::SetSize(1280, 720);
        Log::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
        // The process id and the test's name give each test a folder of its own, even when several
        // test processes run together.
        dir_ = std::filesystem::temp_directory_path() /
               ("atoll_script_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The function reads engine_ when a dump is made and not now, so it can be registered
        // before there is an engine.
        dump.Register("frame", 1, [this](atl::json::JsonBuilder& out) { out.UInt(engine_->frameCount()); });
        // Without a check any state name parses. What holds is read from the member state, so a
        // test moves the wait on by assigning to it.
        conditions.Register("state", {.check = {},
                                      .holds = [this](std::string_view name) { return name == state; },
                                      .describe = [this] { return "the state is " + state; }});
    }
    void TearDown() override {
        // The engine goes first, while the log, the dump and the conditions its systems were given
        // still exist. The sink writes into this fixture too, so it is taken out before the
        // fixture is destroyed.
        engine_.reset();
        Log::SetSink({});
        std::filesystem::remove_all(dir_);
        // The screen size outlives the engine, so a test that chose 2560 × 1440 would otherwise
        // pass it on to whatever runs next.
        Screen::SetSize(1280, 720);
    }

    /// The engine with its input, event and render systems, and a canvas
    /// with an "OK" button (200 × 80 at the centre) that counts its clicks.
    void MakeEngine(bool withEventSystem = true) {
        // The assignment would build the new engine before destroying an old one, which is why
        // tests that make a second engine call engine_.reset() first.
        engine_ = std::make_unique<Engine>();
        // AddSystem takes ownership and returns a reference; the pointer kept here is good only as
        // long as this engine.
        input_ = &engine_->AddSystem(std::make_unique<InputSystem>(*engine_));
        if (withEventSystem) engine_->AddSystem(std::make_unique<EventSystem>(*engine_));
        auto& render =
            engine_->AddSystem(std::make_unique<RenderSystem>(*engine_, std::make_unique<NullRenderer>()));
        render.AddPass(std::make_unique<UiRenderPass>(*engine_));
        probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        auto* ok = GameObject::Create("OkButton", &canvas->transform());
        auto* rt = ok->AddComponent<RectTransform>();
        // On the 1280 × 720 screen the button spans x 540 to 740 and y 320 to 400. At 2560 × 1440
        // it is drawn twice as large, x 1080 to 1480 and y 640 to 800. The "over the UI" marks in
        // the tests follow from these ranges.
        rt->SetSizeDelta({200, 80});
        ok->AddComponent<Image>();
        ok->AddComponent<Button>()->onClick().AddListener([this] { ++clicks; });
        auto* caption = GameObject::Create("Text", &ok->transform());
        caption->AddComponent<RectTransform>()->Stretch();
        // The label fills the button. As it is no raycast target, a tap on it reaches the button
        // behind, while tap-text can still find it by its words.
        caption->AddComponent<Text>("OK")->SetRaycastTarget(false);
        canvas_ = canvas;
    }

    /// Reads `text` as the script file "<dir>/test.script" and starts it.
    ScriptRunner& Play(const std::string& text) {
        // A test that needs a camera, another probe or no event system calls MakeEngine itself
        // beforehand, and that engine is kept.
        if (!engine_) MakeEngine();
        Script script;
        ScriptError error;
        // No such file is written: the text is parsed from memory, and the name serves for
        // messages and as the stem of the failure dump.
        const auto file = (dir_ / "test.script").string();
        EXPECT_TRUE(ParseScript(text, file, conditions, script, error)) << error.Message();
        // The script is moved into the runner and the runner into the engine, so the returned
        // reference ends with the engine.
        runner_ = &engine_->AddSystem(
            std::make_unique<ScriptRunner>(*engine_, std::move(script), dump, conditions));
        return *runner_;
    }

    void Frames(int n, float dt = 0.1f) {
        // Stops once the engine has been asked to quit, so a test may ask for more frames than are
        // left and then read the frame count for the real end.
        for (int i = 0; i < n && !engine_->quitRequested(); ++i)
            engine_->Step(dt);
    }

    bool Logged(std::string_view text) const {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Members are destroyed in reverse order, so without the reset in TearDown the engine would
    // outlive the dump, conditions and log declared below it.
    std::unique_ptr<Engine> engine_;
    // This and the pointers below own nothing. After engine_.reset() they dangle until MakeEngine
    // and Play set them again.
    InputSystem* input_ = nullptr;
    ScriptRunner* runner_ = nullptr;
    GameObject* canvas_ = nullptr;
    InputProbe* probe = nullptr;
    StateDump dump;
    WaitConditions conditions;
    std::string state = "Init";
    int clicks = 0;
    std::vector<std::string> log;
    std::filesystem::path dir_;
};

// Follows one tap frame by frame: the command runs at the end of frame 1, the press arrives in
// frame 2, the release in frame 3, and the click comes with the release.
TEST_F(ScriptRunnerTest, TapTextClicksTheButtonThroughTheInputQueue) {
    Play("tap-text \"OK\"\n");
    EXPECT_EQ(input_->pendingScriptedEvents(), 0u) << "the script starts at the end of the first frame";
    Frames(1);
    EXPECT_EQ(input_->pendingScriptedEvents(), 2u) << "a press and a release wait in the input system";
    // Both events were queued together, yet the input system hands out only the press in this
    // frame. Delivered at once, they would leave no frame in which the finger is down.
    Frames(1);
    EXPECT_EQ(clicks, 0) << "the press alone does not click";
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(runner_->finished());
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"2 finger 0 Began 640,360 over the UI",
                                                     "3 finger 0 Ended 640,360 over the UI"}));
    // Each command is logged when it runs, with file, line and source, so a log shows how far a
    // script got.
    EXPECT_TRUE(Logged("script: " + (dir_ / "test.script").string() + ":1: tap-text \"OK\""));
}

TEST_F(ScriptRunnerTest, WithoutTheEventSystemTheTapReachesNoButton) {
    // The click comes from the routing of the input, not from the runner.
    MakeEngine(/*withEventSystem=*/false);
    Play("tap-text \"OK\"\n");
    // The press comes in frame 2 and the release in frame 3, so by frame 4 a click would have been
    // counted.
    Frames(4);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(probe->seen.size(), 2u) << "the input state still saw the press and the release";
}

// The screen is twice the 1280 × 720 reference each way, so 100,50 lands on 200,100 and 640,360 on
// 1280,720. The second tap's press comes in frame 4, the frame after the first one's release.
TEST_F(ScriptRunnerTest, TapTakesReferencePixelsScaledToTheScreen) {
    Screen::SetSize(2560, 1440);
    Play("tap 100 50\ntap 640 360\n");
    Frames(5);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"2 finger 0 Began 200,100", "3 finger 0 Ended 200,100",
                                                     "4 finger 0 Began 1280,720 over the UI",
                                                     "5 finger 0 Ended 1280,720 over the UI"}));
    EXPECT_EQ(clicks, 1) << "the centre of the reference canvas is the button on any screen";
}

// World input asks the event system whether a pointer is over the
// interface and leaves such pointers alone; a scripted tap answers it as the
// mouse does.
TEST_F(ScriptRunnerTest, ATapOnTheInterfaceIsOverItForWhatLiesBehind) {
    Play("tap 640 360\ntap 100 100\n");
    Frames(5);
    // The point 100,100 is on the canvas but outside the button, and the canvas itself has nothing
    // there to hit, so that tap is free for the world behind.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{
                               "2 finger 0 Began 640,360 over the UI", "3 finger 0 Ended 640,360 over the UI",
                               "4 finger 0 Began 100,100", "5 finger 0 Ended 100,100"}));
}

TEST_F(ScriptRunnerTest, TapWorldAimsThroughTheMainCamera) {
    MakeEngine();
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({10, 20, -10});
    eye->AddComponent<Camera>()->SetOrthographicSize(3.6f); // 100 pixels per unit on 720 rows
    // The target is 2 units right of the camera and 1 below. At 100 pixels a unit from the centre
    // 640,360 that gives 640 + 200 = 840 and 360 - 100 = 260; y grows upwards.
    Play("tap-world 12 19\n");
    Frames(3);
    EXPECT_EQ(probe->seen,
              (std::vector<std::string>{"2 finger 0 Began 840,260", "3 finger 0 Ended 840,260"}));
}

// The line parses well; that a camera is missing can only show when the command runs, at the end
// of frame 1.
TEST_F(ScriptRunnerTest, TapWorldWithoutACameraFails) {
    ScriptRunner& runner = Play("tap-world 1 2\n");
    Frames(1);
    EXPECT_EQ(runner.failure(), (dir_ / "test.script").string() + ":1: tap-world: there is no main camera");
}

// An object that moves is tapped where it is when the command runs: the
// program's locator names it, the main camera aims.
TEST_F(ScriptRunnerTest, TapObjectTapsWhereTheLocatorFindsItNow) {
    MakeEngine();
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({10, 20, -10});
    eye->AddComponent<Camera>()->SetOrthographicSize(3.6f); // 100 pixels per unit on 720 rows
    ScriptRunner& runner = Play("wait 0.1\ntap-object \"animal:6\"\n");
    Vec2 where{12, 19};
    std::vector<std::string> asked;
    // Captures by reference, so it answers with the value of where at the moment it is asked. The
    // changed position below is what it must return.
    runner.SetObjectLocator([&](std::string_view name, std::string&) -> std::optional<Vec2> {
        asked.emplace_back(name);
        return where;
    });
    where = {9, 21}; // moved before the command runs
    Frames(8);
    EXPECT_EQ(asked, (std::vector<std::string>{"animal:6"}));
    // Has to stop the test if it fails: with fewer than two entries, size() - 2 would wrap around
    // and index far outside the list.
    ASSERT_GE(probe->seen.size(), 2u);
    // The second to last entry is the press; its frame number is cut off since only the place
    // matters here. World 9,21 is one unit left of the camera and one above, so 640 - 100 = 540
    // and 360 + 100 = 460.
    EXPECT_EQ(probe->seen[probe->seen.size() - 2].substr(probe->seen[probe->seen.size() - 2].find(' ') + 1),
              "finger 0 Began 540,460");
    EXPECT_FALSE(runner.failed()) << runner.failure();
}

// Without a locator the runner gives its own reason; with one that returns nothing, the text it
// left in why follows the object's name in the failure.
TEST_F(ScriptRunnerTest, TapObjectFailsWithTheLocatorsReason) {
    struct Case {
        bool withLocator;
        const char* failure;
    };
    for (const Case& c : {Case{false, ":1: tap-object: this program names no objects"},
                          Case{true, ":1: tap-object: \"bubble:2\": no bubble is up"}}) {
        // The first case's engine must be gone before the second is built, and Play adds a runner
        // to whatever engine is there.
        engine_.reset();
        MakeEngine();
        auto* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->AddComponent<Camera>();
        ScriptRunner& runner = Play("tap-object bubble:2\n");
        if (c.withLocator) {
            runner.SetObjectLocator([](std::string_view, std::string& why) -> std::optional<Vec2> {
                why = "no bubble is up";
                return std::nullopt;
            });
        }
        Frames(2);
        EXPECT_TRUE(runner.failed());
        EXPECT_EQ(runner.failure(), (dir_ / "test.script").string() + c.failure);
        // The failure comes before anything is queued, so no finger is seen at all.
        EXPECT_TRUE(probe->seen.empty());
    }
}

TEST_F(ScriptRunnerTest, TapTextOnAHiddenOrMissingTextFails) {
    MakeEngine();
    // Child 0 is the button. Switching it off hides its label as well, which leaves no visible
    // text for tap-text to find.
    canvas_->transform().GetChild(0).gameObject().SetActive(false);
    ScriptRunner& runner = Play("wait 0.1\ntap-text \"OK\"\n");
    // The wait ends in frame 2 and tap-text fails there; the engine is asked to quit in frame 3,
    // which is why the third frame is needed.
    Frames(3);
    EXPECT_TRUE(runner.failed());
    EXPECT_EQ(runner.exitStatus(), ScriptRunner::kFailedStatus);
    EXPECT_EQ(runner.failure(),
              (dir_ / "test.script").string() + ":2: tap-text: no visible button or label shows \"OK\"");
    EXPECT_TRUE(engine_->quitRequested());
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, AWaitForThatTimesOutFailsWithTheLineAndADump) {
    ScriptRunner& runner = Play("wait-for state Gameplay timeout 0.45\nquit\n");
    // The wait begins at the end of frame 1, so five frames hold 4 × 0.1 = 0.4 s of it. The sixth
    // makes 0.5 s, past the limit of 0.45.
    Frames(5);
    EXPECT_FALSE(runner.failed()) << "0.4 s of game time since the end of frame 1 is not yet the timeout";
    Frames(1);
    ASSERT_TRUE(runner.failed());
    EXPECT_EQ(runner.exitStatus(), 3);
    EXPECT_FALSE(runner.quitByScript());
    const std::string file = (dir_ / "test.script").string();
    // The failure names file and line, the command, the limit, and in brackets what describe
    // answers, so the reader learns which state the program was in instead.
    EXPECT_EQ(runner.failure(),
              file + ":1: wait-for state Gameplay timed out after 0.45 s of game time (the state is Init)");
    EXPECT_TRUE(Logged(runner.failure()));
    EXPECT_EQ(runner.failureDumpFile(), file + ".failed.json");
    std::ifstream in(runner.failureDumpFile());
    // With false as the last argument the JSON library returns a discarded value on bad input
    // instead of throwing, and is_object() then reports it as a plain test failure.
    const auto written = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(written.is_object());
    EXPECT_EQ(written["frame"], 6);
    // The failure itself doesn't quit at once: the request comes in frame 7, so Frames(3) runs
    // only that one.
    EXPECT_FALSE(engine_->quitRequested());
    Frames(3);
    EXPECT_TRUE(engine_->quitRequested());
    EXPECT_EQ(engine_->frameCount(), 7u) << "the frame after the failure is the last";
}

TEST_F(ScriptRunnerTest, ATextThatDoesNotComeIsReportedWithTheLabelsOnShow) {
    ScriptRunner& runner = Play("wait-for text \"Cancel\" timeout 0.2\n");
    // Frames 2 and 3 make up the 0.2 s. The text kind is not registered in the fixture, and its
    // report lists the labels that are on show.
    Frames(3);
    EXPECT_EQ(runner.failure(),
              (dir_ / "test.script").string() +
                  ":1: wait-for text \"Cancel\" timed out after 0.2 s of game time (visible: \"OK\")");
}

TEST_F(ScriptRunnerTest, AWaitForEndsInTheFrameItsConditionHolds) {
    // The dump at the end records the frame in which the second wait was over.
    ScriptRunner& runner =
        Play("wait-for state Gameplay\nwait-for text \"Later\"\ndump " + (dir_ / "at.json").string() + "\n");
    Frames(3);
    state = "Gameplay";
    // The state was changed after frame 3, so the end of frame 4 is the first time the runner can
    // see it.
    Frames(1);
    EXPECT_EQ(runner.current()->line, 2) << "the state holds from frame 4";
    // A label that becomes visible (here: one added to the canvas).
    auto* later = GameObject::Create("Later", &canvas_->transform());
    later->AddComponent<RectTransform>();
    later->AddComponent<Text>("Later");
    Frames(1);
    EXPECT_TRUE(runner.finished());
    std::ifstream in(dir_ / "at.json");
    // The dump runs in the same frame in which the text wait ends: a condition that is met costs
    // no extra frame before the next command.
    EXPECT_EQ(nlohmann::json::parse(in, nullptr, false)["frame"], 5);
}

TEST_F(ScriptRunnerTest, WaitCountsGameTimeAndQuitStopsTheLoop) {
    ScriptRunner& runner = Play("wait 0.5\nquit\nwait 1\n");
    // Five frames give the wait 0.4 s, counted from the end of frame 1; frame 6 completes the 0.5
    // s and runs quit straight after it.
    Frames(5);
    EXPECT_FALSE(runner.quitByScript());
    Frames(1);
    EXPECT_TRUE(runner.quitByScript()) << "the wait ends in frame 6";
    EXPECT_FALSE(engine_->quitRequested());
    Frames(3);
    EXPECT_TRUE(engine_->quitRequested()) << "asked at the start of frame 7, the last";
    EXPECT_EQ(engine_->frameCount(), 7u);
    EXPECT_FALSE(runner.failed());
    // The runner stays on the command after quit, which shows it was reached but not started.
    EXPECT_EQ(runner.current()->line, 3) << "nothing after quit runs";
}

TEST_F(ScriptRunnerTest, TheClockFollowsTheGameTimeAndAdvanceClockJumpsItAhead) {
    using namespace std::chrono;
    // A fixed start, so the result doesn't depend on the machine's own clock.
    const auto start = sys_days{2026y / 12 / 24} + 10h;
    GameTimeClock clock(start);
    // Seconds since the start; frames of 0.1f add up with float rounding.
    const auto ran = [&] { return duration<double>(clock.UtcNow() - start).count(); };
    ScriptRunner& runner = Play("wait 1\nadvance-clock 600\nwait 0.5\nadvance-clock 0.25\n");
    // Without this the runner has no clock it may move, and advance-clock fails, as the next test
    // shows.
    runner.SetClock(&clock);
    Frames(5);  // 0.5 s of game time, read at the start of each frame
    EXPECT_NEAR(ran(), 0.5, 1e-4);
    Frames(6);  // the wait ends in frame 10, the jump runs at its end
    // Eleven frames of 0.1 s are 1.1 s of game time, with the jump of 600 s on top.
    EXPECT_NEAR(ran(), 1.1 + 600, 1e-4);
    Frames(10);
    EXPECT_TRUE(runner.finished());
    EXPECT_FALSE(runner.failed());
    // The jumps are summed apart from the game time: 600 s + 0.25 s is exactly 600250 ms, with
    // none of the frames' float rounding in it.
    EXPECT_EQ(clock.advanced(), 600250ms);
    // Altogether 5 + 6 + 10 = 21 frames have run, so 2.1 s of game time plus both jumps.
    EXPECT_NEAR(ran(), 2.1 + 600.25, 1e-4) << "the jumps stay while the game time goes on";
}

TEST_F(ScriptRunnerTest, AdvanceClockWithoutAMovableClockFails) {
    ScriptRunner& runner = Play("advance-clock 60\n");
    Frames(3);
    EXPECT_TRUE(runner.failed());
    EXPECT_NE(runner.failure().find("advance-clock: this run's clock is the server's own"), std::string::npos)
        << runner.failure();
}

TEST_F(ScriptRunnerTest, QuitAsTheFirstCommandMakesTheSecondFrameTheLast) {
    Play("quit\n");
    RunOptions options;
    options.paced = false;
    // A limit for the case that quit does not work: the loop would then end with 5 frames and fail
    // the comparison instead of running on.
    options.maxFrames = 5;
    // The command runs at the end of frame 1, and the request it makes in frame 2 lets that frame
    // finish as the last.
    EXPECT_EQ(engine_->Run(options), 2u);
}

TEST_F(ScriptRunnerTest, KeysTextAndTheWheelArriveAsInputEvents) {
    Play("key Escape\ntype \"héllo wörld, this text is longer than one SDL text event\"\nwheel 320 180 2\n");
    Frames(8);
    // The long text shows up as one entry in one frame, so however many SDL events carry it, a
    // component reads it whole. The é and ö take two bytes each and must not be broken on the way.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{
                               "2 Escape down",
                               "3 Escape up",
                               "4 text héllo wörld, this text is longer than one SDL text event",
                               "6 wheel 2 at 320,180",
                           }));
}

/// Writes down each focus change it is told of, with the frame.
class FocusProbe : public Component {
public:
    std::vector<std::string> seen;

protected:
    // Called by the engine and not polled, so an entry here is one call; a second call for the
    // same change would show as an extra entry.
    void OnApplicationFocus(bool hasFocus) override {
        seen.push_back(std::to_string(Time::frameCount()) + (hasFocus ? " gained" : " lost"));
    }
};

// The window's focus as another window takes it and gives it back: every
// component hears both, one frame apart, and a finger held down when the
// focus went is let go (its release may never come to this window).
TEST_F(ScriptRunnerTest, FocusLostAndGainedReachEveryComponentAndLetGoOfTheFinger) {
    MakeEngine();
    auto* focus = GameObject::Create("Focus")->AddComponent<FocusProbe>();
    // The script never releases the finger, so only the loss of focus can end the touch. The
    // closing wait gives the changes frames to arrive in.
    Play("press 100 100\nfocus lost\nfocus gained\nwait 0.3\n");
    Frames(6);
    EXPECT_EQ(focus->seen, (std::vector<std::string>{"2 lost", "3 gained"}));
    // The press and the focus loss both arrive in frame 2, and the finger ends in frame 3 as
    // Canceled, not Ended, so it does not count as a completed tap.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"2 finger 0 Began 100,100", "3 finger 0 Canceled 100,100"}));
    EXPECT_EQ(Input::touchCount(), 0);
}

// At 0.1 s a frame the 0.3 s make three steps after the press: x goes 100, 167, 233, 300 and y
// 100, 133, 167, 200. The last step is the release itself, made at the end point.
TEST_F(ScriptRunnerTest, DragMovesOneFingerFromStartToEnd) {
    Play("drag 100 100 300 200 0.3\n");
    Frames(6);
    EXPECT_EQ(probe->seen,
              (std::vector<std::string>{"2 finger 0 Began 100,100", "3 finger 0 Moved 167,133",
                                        "4 finger 0 Moved 233,167", "5 finger 0 Ended 300,200"}));
    EXPECT_TRUE(runner_->finished());
}

// A drag that starts on something that moves starts where it is when the
// command runs, and goes on by the reference pixels given, scaled to the
// screen as every other point of a script.
TEST_F(ScriptRunnerTest, DragObjectPressesWhereTheLocatorFindsItAndMovesByTheOffset) {
    Screen::SetSize(2560, 1440);
    MakeEngine();
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({10, 20, -10});
    eye->AddComponent<Camera>()->SetOrthographicSize(7.2f); // 100 pixels per unit on 1440 rows
    // The offset is in reference pixels and the screen is twice that size, so -150,30 becomes
    // -300,60 on the screen.
    ScriptRunner& runner = Play("wait 0.1\ndrag-object \"animal:6\" -150 30 0.2\n");
    Vec2 where{12, 19};
    std::vector<std::string> asked;
    runner.SetObjectLocator([&](std::string_view name, std::string&) -> std::optional<Vec2> {
        asked.emplace_back(name);
        return where;
    });
    where = {9, 21}; // moved before the command runs: pixel (1180, 820)
    Frames(8);
    EXPECT_EQ(asked, (std::vector<std::string>{"animal:6"})) << "asked once, when the press is made";
    // From 1180,820 the finger ends at 880,880, and 0.2 s is two steps, so the move between them
    // is half way, at 1030,850.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"3 finger 0 Began 1180,820", "4 finger 0 Moved 1030,850",
                                                     "5 finger 0 Ended 880,880"}));
    EXPECT_FALSE(runner.failed()) << runner.failure();
    EXPECT_TRUE(runner.finished());
}

// A tile dragged in move mode goes to a cell: the end is a world point, put
// on the screen through the camera as it is when the finger goes down.
TEST_F(ScriptRunnerTest, DragObjectToEndsOnTheWorldPointGiven) {
    Screen::SetSize(2560, 1440);
    MakeEngine();
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({10, 20, -10});
    eye->AddComponent<Camera>()->SetOrthographicSize(7.2f); // 100 pixels per unit on 1440 rows
    // Unlike drag-object the two numbers are a world point: 12,18 is 2 units right of the camera
    // and 2 below, so 1280 + 200 = 1480 and 720 - 200 = 520, with no scaling of reference pixels.
    ScriptRunner& runner = Play("wait 0.1\ndrag-object-to tile:3 12 18 0.2\n");
    runner.SetObjectLocator([](std::string_view, std::string&) -> std::optional<Vec2> { return Vec2{9, 21}; });
    Frames(8);
    // The middle point 1330,670 lies within the button, which spans y 640 to 800 on this screen.
    // The start at 820 and the end at 520 are outside.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"3 finger 0 Began 1180,820", "4 finger 0 Moved 1330,670 over the UI",
                                                     "5 finger 0 Ended 1480,520"}));
    EXPECT_FALSE(runner.failed()) << runner.failure();
}

TEST_F(ScriptRunnerTest, DragObjectWithNothingOfThatNameFailsAndPressesNothing) {
    MakeEngine();
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    ScriptRunner& runner = Play("drag-object trash:3 100 0 0.5\n");
    runner.SetObjectLocator([](std::string_view, std::string& why) -> std::optional<Vec2> {
        why = "no such trash lies on the island";
        return std::nullopt;
    });
    Frames(3);
    EXPECT_TRUE(runner.failed());
    EXPECT_EQ(runner.failure(),
              (dir_ / "test.script").string() + ":1: drag-object: \"trash:3\": no such trash lies on the island");
    // The locator is asked before the press is queued, so a failed drag leaves no finger down.
    EXPECT_TRUE(probe->seen.empty());
}

TEST_F(ScriptRunnerTest, PinchSpreadsTwoFingersAboutTheCentre) {
    // The fingers start 100 pixels to either side of the centre. The factor 2 takes them to 200
    // over two steps, with 150 half way.
    Play("pinch 640 360 2 0.2\n");
    Frames(5);
    // Both fingers start on an edge of the button, which spans 540 to 740: the left edge counts as
    // inside, the right one does not.
    EXPECT_EQ(probe->seen,
              (std::vector<std::string>{"2 finger 0 Began 540,360 over the UI", "2 finger 1 Began 740,360",
                                        "3 finger 0 Moved 490,360", "3 finger 1 Moved 790,360",
                                        "4 finger 0 Ended 440,360", "4 finger 1 Ended 840,360"}));
}

TEST_F(ScriptRunnerTest, AScreenshotThatCannotBeWrittenFailsTheScript) {
    // The null renderer keeps no pixels.
    ScriptRunner& runner = Play("screenshot " + (dir_ / "shot.png").string() + "\n");
    // A screenshot needs a frame drawn after the command ran, so it can't fail before frame 2,
    // whereas a dump is written at once.
    Frames(1);
    EXPECT_FALSE(runner.failed()) << "the next frame is the one to save";
    Frames(1);
    EXPECT_TRUE(runner.failed());
    EXPECT_NE(runner.failure().find(":1: screenshot: cannot write"), std::string::npos) << runner.failure();
}

TEST_F(ScriptRunnerTest, ADumpThatCannotBeWrittenFailsTheScript) {
    // The folder is missing and the runner does not create it, so the write fails in the very
    // frame the command runs.
    ScriptRunner& runner = Play("dump " + (dir_ / "no-such-folder" / "d.json").string() + "\n");
    Frames(1);
    EXPECT_TRUE(runner.failed());
    EXPECT_NE(runner.failure().find(":1: dump: cannot write"), std::string::npos) << runner.failure();
}

} // namespace

namespace {

/// What a text field sees: the modifiers with the keys, and the composition.
class KeyProbe : public Component {
public:
    std::vector<std::string> seen;

protected:
    void Update() override {
        const std::string frame = std::to_string(Time::frameCount()) + " ";
        // Put in front of a key's entry, so it shows which modifiers were already down in the
        // frame the key went down.
        const std::string held = std::string(Input::GetKey(Key::Control) ? "ctrl " : "") +
                                 (Input::GetKey(Key::Shift) ? "shift " : "");
        for (const auto& [key, name] : {std::pair{Key::V, "V"}, {Key::Home, "Home"}})
            if (Input::GetKeyDown(key)) seen.push_back(frame + held + name + " down");
        if (Input::GetKeyUp(Key::Control)) seen.push_back(frame + "ctrl up");
        if (Input::GetKeyUp(Key::Shift)) seen.push_back(frame + "shift up");
        // Only a change is written down; a composition that stays the same for several frames
        // gives one entry.
        if (Input::compositionString() != composition_) {
            composition_ = Input::compositionString();
            seen.push_back(frame + "composing \"" + composition_ + "\" at " +
                           std::to_string(Input::compositionCursor()));
        }
        if (!Input::inputString().empty()) seen.push_back(frame + "text " + Input::inputString());
    }

private:
    // The composition as last written down, for comparison in the next frame.
    std::string composition_;
};

TEST_F(ScriptRunnerTest, AChordHoldsItsModifiersAroundTheKeyAndAnInputMethodComposesThenCommits) {
    MakeEngine();
    auto* keys = GameObject::Create("Keys")->AddComponent<KeyProbe>();
    // Each chord takes two frames: modifiers and key go down together in one and are let go in the
    // next, so Ctrl+V fills frames 2 and 3.
    Play("key Ctrl+V\nkey Ctrl+Shift+Home\ncompose \"にほ\"\ncompose \"にほん\"\ntype \"日本\"\n");
    Frames(9);
    // The cursor is counted in characters, not bytes: two kana give 2, though they take six bytes
    // in UTF-8. In frame 8 the emptied composition comes before the text because the probe looks
    // at it first.
    EXPECT_EQ(keys->seen, (std::vector<std::string>{
                              "2 ctrl V down",
                              "3 ctrl up",
                              "4 ctrl shift Home down",
                              "5 ctrl up",
                              "5 shift up",
                              "6 composing \"にほ\" at 2",
                              "7 composing \"にほん\" at 3",
                              // The committed text ends the composition.
                              "8 composing \"\" at 0",
                              "8 text 日本",
                          }));
}

TEST_F(ScriptRunnerTest, ClipboardPutsTheTextThereAndWaitForFileWaitsForAnotherProgram) {
    const auto flag = dir_ / "sent.flag";
    ScriptRunner& runner = Play("clipboard \"0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed\"\nwait-for file " +
                                flag.string() + " timeout 5\nquit\n");
    // After these frames the clipboard is filled and the script is held by the wait, as the file
    // does not exist yet.
    Frames(3);
    EXPECT_EQ(Platform::ClipboardText(), "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    EXPECT_FALSE(runner.finished());
    // The temporary stream closes the file at the end of this line, so it is there, with its
    // content, before the next frame looks for it.
    std::ofstream(flag) << "done";
    Frames(3);
    EXPECT_TRUE(runner.quitByScript());
    EXPECT_FALSE(runner.failed());

    // A file that never comes fails the wait with what was missing.
    engine_.reset();
    // The old engine is gone, so Play builds a new one. From here on runner refers to a destroyed
    // object and must not be used.
    ScriptRunner& late = Play("wait-for file " + (dir_ / "never").string() + " timeout 0.5\n");
    // The 0.5 s run out in frame 6; the remaining frames only let the engine come to its end.
    Frames(8);
    EXPECT_TRUE(late.failed());
    EXPECT_NE(late.failure().find("wait-for file " + (dir_ / "never").string() + " timed out"), std::string::npos)
        << late.failure();
    EXPECT_NE(late.failure().find("(there is no such file)"), std::string::npos) << late.failure();
}

} // namespace
