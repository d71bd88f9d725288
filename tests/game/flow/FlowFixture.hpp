#pragma once

#include "backend/AppleAuthManager.hpp"
#include "backend/Auth.hpp"
#include "backend/Functions.hpp"
#include "backend/GoogleSignIn.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/flow/GameController.hpp"
#include "game/flow/LoadingSceneHandler.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "game/tables/TableController.hpp"
#include "game/wiring/WireGame.hpp"
#include "tests/support/FakeSignIn.hpp"
#include "tests/support/ScriptedTransport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

namespace atl::test {

/// The screens as the state machine sees them in a flow test: the screens
/// it shows (by name) go to `screens`, its result handler of play to
/// `generalErrorHandle`; no screen manager is made.
class FlowTestScreens final : public game::FlowScreensPort {
public:
    explicit FlowTestScreens(std::vector<std::string>& screens) : screens_(screens) {}
    std::function<void(const std::string&)> generalErrorHandle;
    void UIInit() override {}
    void GeneralErrorHandle(const std::string& result) override {
        if (generalErrorHandle) generalErrorHandle(result);
    }
    void ShowScreen(std::string_view screen) override { screens_.emplace_back(screen); }

private:
    std::vector<std::string>& screens_;
};

/// The real engine with the flow's scenes, the real gateway on a scripted
/// transport, prefs in a fresh folder, a fixed clock and the log captured.
/// The loading scene's real sign-in handlers run against a scripted Google
/// plug-in and a fake authentication service; each sign-in is held until the
/// test ends it (`FinishSignIn()`, `FailSignIn()`). `signIns` lists what was
/// started ("google-silent", "google", "credential:google.com", "anonymous").
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("atoll_flow_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::Paths::SetDataDirOverride(dataDir_);
        engine::Prefs::Reload();
        clock = std::make_shared<engine::ManualClock>(std::chrono::sys_days{std::chrono::year{2024} / 1 / 1});
        engine::Clock::Set(clock);
        game::DeviceLanguage::Set(game::SystemLanguage::English);
        backend::Functions::SetDefaultInstance(ScriptedTransport::MakeFunctions(transport));

        google->started = &signIns;
        auth->started = &signIns;
        backend::GoogleSignIn::SetDefaultInstance(google);
        backend::Auth::SetDefaultInstance(auth);
        backend::AppleAuthPlatform::SetCurrent(nullptr);
        game::LoadingSceneHandler::SetDeveloperSignIn(false);

        engine_ = std::make_unique<engine::Engine>();
        game::GameContext::Of(*engine_).Fill<game::FlowScreensPort>(screenPort);
        game::RegisterFlowScenes(*engine_);
        // The loading scene makes the managers, as the game's does.
        game::WireCrossSceneManagers(*engine_, {});
    }

    void TearDown() override {
        engine_.reset();
        backend::Functions::SetDefaultInstance(nullptr);
        backend::GoogleSignIn::SetDefaultInstance(nullptr);
        backend::Auth::SetDefaultInstance(nullptr);
        backend::AppleAuthPlatform::SetCurrent(nullptr);
        game::LoadingSceneHandler::SetDeveloperSignIn(false);
        engine::Clock::Set(nullptr);
        game::DeviceLanguage::Set(game::SystemLanguage::English);
        engine::Paths::SetDataDirOverride({});
        engine::Prefs::Reload();
        std::filesystem::remove_all(dataDir_);
        engine::Log::SetSink({});
    }

    engine::Engine& engine() { return *engine_; }

    void StartGame() { ASSERT_TRUE(engine_->LoadScene(game::kLoadingScenePath)); }

    void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) engine_->Step(dt);
    }

    /// Runs frames until `done` holds; fails after `limit` frames.
    template <class Pred>
    bool RunUntil(Pred done, int limit = 200, float dt = 0.25f) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine_->Step(dt);
        }
        return done();
    }

    game::GameController* controller() { return game::GameController::TryGet(); }
    game::GameState state() {
        auto* c = controller();
        return c ? c->GetGameState() : game::GameState::None;
    }
    game::LoadingSceneHandler* handler() { return engine::FindObjectOfType<game::LoadingSceneHandler>(); }
    game::UITextPopUpFacade* popup() { return engine::FindObjectOfType<game::UITextPopUpFacade>(true); }

    bool Active(const engine::Ref<engine::GameObject>& object) {
        return object.Get() != nullptr && object->activeInHierarchy();
    }
    template <class C>
    bool Active(const engine::Ref<C>& component) {
        return component.Get() != nullptr && component->gameObject().activeInHierarchy();
    }
    /// Presses the button `object` carries, as a click does.
    void Press(const engine::Ref<engine::GameObject>& object) {
        ASSERT_TRUE(object.Get());
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << object->name();
        button->Press();
    }
    /// The button named `name` under `root` (confirm buttons have no field).
    engine::Button* FindButton(engine::GameObject& root, const std::string& name) {
        std::vector<engine::Button*> buttons;
        root.GetComponentsInChildren(buttons, true);
        for (auto* b : buttons)
            if (b->gameObject().name() == name) return b;
        return nullptr;
    }

    /// Ends the running sign-in with success, step by step as the plug-in and
    /// the service would (each completion is acted on in a later frame): the
    /// Google sign-in yields an ID token and the hosted sign-in `userId`.
    void FinishSignIn() {
        bool any = false;
        for (int round = 0; round < 20; ++round) {
            const bool finished = EndPending(true);
            any = any || finished;
            if (!finished && any) break;
            engine_->Step(0.016f);
        }
        ASSERT_TRUE(any) << "no sign-in running";
    }
    /// Ends the running sign-in with failure: a silent Google sign-in faults
    /// (the interactive one follows 0.1 s later and is canceled), a hosted
    /// sign-in faults. Runs frames until it is over.
    void FailSignIn() {
        bool any = false;
        for (int round = 0; round < 12; ++round) {
            any = EndPending(false) || any;
            engine_->Step(0.05f);
        }
        ASSERT_TRUE(any) << "no sign-in running";
    }
    /// Sign-ins started but not ended.
    std::size_t PendingSignIns() const {
        std::size_t n = 0;
        for (const auto* list : {&google->silent, &google->interactive})
            for (const auto& t : *list) n += t->IsFinished() ? 0 : 1;
        for (const auto& t : auth->signIns) n += t->IsFinished() ? 0 : 1;
        return n;
    }

    /// Answers the pending call `index` with `text` and lets a frame drain it.
    void Answer(std::size_t index, const std::string& text) {
        transport->Finish(index, CallOutcome::Success(text));
    }
    /// Answers every pending call with a success envelope.
    void AnswerAllPending(const std::string& text = R"({"resultcode":1})") {
        for (std::size_t index : transport->PendingIndexes()) Answer(index, text);
    }

    bool Logged(const std::string& line) const {
        for (const auto& l : log)
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> StateLines() const {
        std::vector<std::string> lines;
        for (const auto& l : log)
            if (l.rfind("SetGameState: ", 0) == 0) lines.push_back(l);
        return lines;
    }

    /// Plays from start to the login request: terms confirmed, Google pressed,
    /// sign-in finished. The login is the last call.
    void PlayToLogin() {
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return handler() && handler()->loadingState == game::LoadingState::ChooseLogin; }));
        handler()->OnClickGoogleSignIn();
        FinishSignIn();
        ASSERT_EQ(state(), game::GameState::LoginRTDB);
    }

    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    std::shared_ptr<ScriptedGoogle> google = std::make_shared<ScriptedGoogle>();
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<engine::ManualClock> clock;
    /// The user a successful hosted sign-in signs in.
    std::optional<std::string> userId = std::string("user-42");
    std::vector<std::string> log;
    std::vector<std::string> signIns;
    std::vector<std::string> screens;
    FlowTestScreens screenPort{screens};
    /// The player record the flow handed to the player controller.
    static const game::PlayerData& Player() { return *game::PlayerController::Get().PlayerData; }

private:
    /// Ends every pending sign-in; true when there was one.
    bool EndPending(bool succeed) {
        bool ended = false;
        for (const auto& t : google->silent) {
            if (t->IsFinished()) continue;
            if (succeed) t->Complete({"player@example.com", "google-id-token"});
            else t->Fault("no earlier sign-in");
            ended = true;
        }
        for (const auto& t : google->interactive) {
            if (t->IsFinished()) continue;
            if (succeed) t->Complete({"player@example.com", "google-id-token"});
            else t->Cancel();
            ended = true;
        }
        for (std::size_t i = 0; i < auth->signIns.size(); ++i) {
            const auto& t = auth->signIns[i];
            if (t->IsFinished()) continue;
            if (succeed) {
                backend::User user{userId.value_or(""), {}};
                if (!auth->providers[i].empty()) user.providerData.push_back({auth->providers[i]});
                auth->user = user;
                t->Complete(user);
            } else {
                t->Fault("UNAVAILABLE: scripted");
            }
            ended = true;
        }
        return ended;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
};

inline backend::CallPayload Auth(const std::string& account) { return {{"authaccount", account}}; }

} // namespace atl::test
