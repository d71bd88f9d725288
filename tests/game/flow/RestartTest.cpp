// The restart after an account deletion: the restart scene's sequence (what
// it destroys, in which order, the preference it forgets, the load it holds
// until 0.9) and the whole way from play back to a new sign-in.

#include "engine/core/Prefs.hpp"
#include "game/audio/AudioController.hpp"
#include "game/flow/RestartController.hpp"
#include "game/ui/FontController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "tests/game/flow/FlowFixture.hpp"
#include "tests/game/flow/TableAnswer.hpp"

#include <gmock/gmock.h>

#include <optional>

using namespace atl;
using namespace atl::game;
using ::testing::ElementsAre;

namespace {

/// Notes the end of the object it sits on, under `name`.
class DestroyProbe final : public engine::Component {
public:
    std::vector<std::string>* order = nullptr;
    std::string name;

protected:
    void OnDestroy() override {
        if (order) order->push_back(name);
    }
};

/// Looks, late in each frame, whether the restart has begun its load yet.
class LoadProbe final : public engine::Component {
public:
    engine::Ref<RestartController> restart;
    std::optional<bool> loadBegunLate;

protected:
    void LateUpdate() override {
        if (const RestartController* r = restart.Get()) loadBegunLate = r->asyncLoad != nullptr;
    }
};

class RestartTest : public test::FlowTest {
protected:
    void Probe(engine::Component* manager, const std::string& name) {
        ASSERT_NE(manager, nullptr) << name;
        auto* probe = manager->gameObject().AddComponent<DestroyProbe>();
        probe->order = &destroyed;
        probe->name = name;
    }

    /// From the first start to play: terms confirmed, Google, the login and
    /// every start-up call answered, the main scene in.
    void PlayToGameplay() {
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return handler() && handler()->loadingState == LoadingState::ChooseLogin; }));
        engine::Button* confirm = FindButton(handler()->gameObject(), "ConfirmButton");
        ASSERT_NE(confirm, nullptr);
        confirm->Press();
        Press(handler()->GoogleSignInButton);
        FinishSignIn();
        ASSERT_EQ(state(), GameState::LoginRTDB);
        AnswerAllPending(R"({"resultcode":1,"data":{"playerinfo":{"amber":7,"istutorialdisplayed":true}}})");
        ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitPlayerData; }, 4));
        AnswerAllPending(R"({"resultcode":1,"data":{}})");
        ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitTable; }, 8));
        AnswerAllPending(test::TableAnswer());
        ASSERT_TRUE(RunUntil([&] { return state() == GameState::Gameplay; }, 12));
        ASSERT_EQ(engine().activeScene().path(), kMainScenePath);
    }

    std::vector<std::string> destroyed;
};

} // namespace

TEST_F(RestartTest, DeletingTheAccountGoesThroughTheRestartSceneBackToTheSignInButtons) {
    PlayToGameplay();
    ASSERT_EQ(engine::Prefs::GetString(GlobalDefine::LoginMethodName), "Google");
    AudioController& audio = AudioController::Get();
    audio.SwitchMusic();
    audio.SwitchSE();
    ASSERT_FALSE(audio.IsBGMOn);

    GameContext& context = GameContext::Current();
    engine::Ref<GameController> oldController(&GameController::Get());
    engine::Ref<RTDBConnection> oldGateway(&RTDBConnection::Get());
    engine::Ref<PlayerController> oldPlayer(&PlayerController::Get());
    engine::Ref<TableController> oldTables(&TableController::Get());
    engine::Ref<FontController> oldFonts(&FontController::Get());
    engine::Ref<AudioController> keptAudio(&audio);
    Probe(oldController.Get(), "GameController");
    Probe(oldFonts.Get(), "FontController");
    Probe(oldPlayer.Get(), "PlayerController");
    Probe(oldGateway.Get(), "RTDBConnection");
    Probe(oldTables.Get(), "TableController");

    // A call still out when the account goes: its answer must reach nobody.
    bool lateAnswerDelivered = false;
    AnswerAllPending(R"({"resultcode":1,"data":{}})");
    Frames(1);
    oldGateway->GetServerTime([&](RTDBConnection*, const GeneralEventArgs&) { lateAnswerDelivered = true; });
    const std::vector<std::size_t> outstanding = transport->PendingIndexes();
    ASSERT_EQ(outstanding.size(), 1u);
    const std::size_t callsBefore = transport->Calls().size();
    const std::size_t signInsBefore = signIns.size();

    GameController::Get().ResetGame();
    EXPECT_EQ(state(), GameState::Restart);
    EXPECT_TRUE(Logged("Start to proccesee load scene : Restart"));

    // Frame by frame: the scene shown, and whether the restart's load of
    // the loading scene was seen at 0.9 while the restart scene was up.
    std::vector<std::string> scenes;
    bool heldAtNinety = false;
    for (int frame = 0; frame < 12 && engine().activeScene().path() != kLoadingScenePath; ++frame) {
        engine().Step(0.05f);
        scenes.push_back(engine().activeScene().path());
        if (auto* restart = engine::FindObjectOfType<RestartController>(); restart && restart->asyncLoad) {
            EXPECT_EQ(engine().activeScene().path(), kRestartScenePath);
            if (restart->asyncLoad->progress() >= 0.9f && !restart->asyncLoad->isDone()) heldAtNinety = true;
        }
        if (engine().activeScene().path() == kRestartScenePath) {
            EXPECT_FALSE(engine::Prefs::HasKey(GlobalDefine::LoginMethodName)) << "frame " << frame;
        }
    }
    ASSERT_EQ(engine().activeScene().path(), kLoadingScenePath);
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), kRestartScenePath), scenes.end());
    EXPECT_TRUE(heldAtNinety) << "the loading scene was let in before its load reached 0.9";
    // The controller goes on the way to the restart scene, then the four in order.
    EXPECT_THAT(destroyed,
                ElementsAre("GameController", "FontController", "PlayerController", "RTDBConnection", "TableController"));

    // The new game: one controller, new and at its start; a new gateway; no
    // player, tables or fonts until the login and the main scene make them.
    Frames(1);
    EXPECT_EQ(engine::FindObjectsOfType<GameController>(true).size(), 1u);
    ASSERT_NE(controller(), nullptr);
    EXPECT_EQ(oldController.Get(), nullptr);
    EXPECT_EQ(state(), GameState::Init);
    EXPECT_EQ(context.MadeCount<GameController>(), 2);
    ASSERT_NE(RTDBConnection::TryGet(), nullptr);
    EXPECT_EQ(oldGateway.Get(), nullptr);
    EXPECT_TRUE(RTDBConnection::Get().isInit);
    EXPECT_FALSE(RTDBConnection::Get().AuthAccount.has_value());
    EXPECT_EQ(engine::FindObjectsOfType<RTDBConnection>(true).size(), 1u);
    for (const auto* gone : {static_cast<const void*>(oldPlayer.Get()), static_cast<const void*>(oldTables.Get()),
                             static_cast<const void*>(oldFonts.Get())})
        EXPECT_EQ(gone, nullptr);
    EXPECT_EQ(PlayerController::TryGet(), nullptr);
    EXPECT_EQ(TableController::TryGet(), nullptr);
    EXPECT_EQ(FontController::TryGet(), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<PlayerController>(true).empty());

    // Kept: the terms agreement (the panel stays away), the sound switches
    // and the audio that plays them. Gone: the sign-in method.
    EXPECT_EQ(AudioController::TryGet(), keptAudio.Get());
    EXPECT_FALSE(keptAudio->IsBGMOn);
    EXPECT_FALSE(keptAudio->IsSEOn);
    engine::Prefs::Reload();  // as stored, not only as held
    EXPECT_EQ(engine::Prefs::GetInt("AgreeTermOfUse"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("BGM", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("SE", -1), 0);
    EXPECT_FALSE(engine::Prefs::HasKey(GlobalDefine::LoginMethodName));
    ASSERT_NE(handler(), nullptr);
    EXPECT_FALSE(Active(handler()->TermOfUse));

    // The answer of the old gateway's call comes late and reaches nobody.
    transport->Finish(outstanding[0], test::CallOutcome::Success(R"({"resultcode":1,"data":{}})"));
    Frames(2);
    EXPECT_FALSE(lateAnswerDelivered);

    // The buttons, not a sign-in by itself: the method was forgotten.
    ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }, 10));
    EXPECT_EQ(state(), GameState::LoginAccount);
    EXPECT_TRUE(Active(handler()->LoginButtons));
    EXPECT_TRUE(Active(handler()->GoogleSignInButton));
    EXPECT_EQ(signIns.size(), signInsBefore);
    EXPECT_EQ(transport->Calls().size(), callsBefore);

    // The next sign-in logs in through the new gateway and makes a new player.
    userId = "user-43";
    Press(handler()->GoogleSignInButton);
    FinishSignIn();
    ASSERT_EQ(state(), GameState::LoginRTDB);
    ASSERT_EQ(transport->Calls().size(), callsBefore + 1);
    EXPECT_EQ(transport->Calls().back().function, "loginFromServer");
    EXPECT_EQ(transport->Calls().back().data->front(), (std::pair<std::string, std::optional<std::string>>{"authaccount", "user-43"}));
    AnswerAllPending(R"({"resultcode":1,"data":{"playerinfo":{"amber":0,"istutorialdisplayed":true}}})");
    ASSERT_TRUE(RunUntil([&] { return state() == GameState::InitPlayerData; }, 4));
    ASSERT_NE(PlayerController::TryGet(), nullptr);
    EXPECT_EQ(context.MadeCount<PlayerController>(), 2);
    EXPECT_EQ(Player().amber, 0);
    EXPECT_EQ(engine::Prefs::GetString(GlobalDefine::LoginMethodName), "Google");
}

// The first step of the restart scene, with any of the four managers
// missing: those there go, in the fixed order, and the rest are skipped.
TEST_F(RestartTest, ResetSingletonDestroysTheFontsPlayerGatewayAndTablesInThatOrder) {
    struct Case {
        const char* what;
        bool fonts, player, gateway, tables;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"all four", true, true, true, true, {"FontController", "PlayerController", "RTDBConnection", "TableController"}},
        {"no fonts (no main scene yet)", false, true, true, true, {"PlayerController", "RTDBConnection", "TableController"}},
        {"no player (before the login)", true, false, true, false, {"FontController", "RTDBConnection"}},
        {"none", false, false, false, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GameContext& context = GameContext::Current();
        destroyed.clear();
        if (k.fonts) Probe(&context.MakeCrossScene<FontController>(), "FontController");
        if (k.player) Probe(&context.MakeCrossScene<PlayerController>(), "PlayerController");
        if (k.gateway) Probe(&context.MakeCrossScene<RTDBConnection>(), "RTDBConnection");
        if (k.tables) Probe(&context.MakeCrossScene<TableController>(), "TableController");
        engine::GameObject* object = engine::GameObject::Create("RestartController");
        auto* restart = object->AddComponent<RestartController>();
        restart->ResetSingleton();
        EXPECT_TRUE(destroyed.empty()) << "destroyed at the end of the frame, not at once";
        engine().Step(0.05f);
        EXPECT_EQ(destroyed, k.order);
        EXPECT_EQ(FontController::TryGet(), nullptr);
        EXPECT_EQ(PlayerController::TryGet(), nullptr);
        EXPECT_EQ(RTDBConnection::TryGet(), nullptr);
        EXPECT_EQ(TableController::TryGet(), nullptr);
        engine::DestroyImmediate(object);
    }
}

TEST_F(RestartTest, RemoveLoginMethodForgetsEachMethodAndKeepsTheOtherPreferences) {
    for (const std::string_view method :
         {GlobalDefine::AppleLoginString, GlobalDefine::AnonymouseString, GlobalDefine::GoogleLoginString}) {
        SCOPED_TRACE(method);
        engine::Prefs::SetString(GlobalDefine::LoginMethodName, method);
        engine::Prefs::SetInt("AgreeTermOfUse", 1);
        engine::Prefs::SetInt("BGM", 0);
        engine::Prefs::SetInt("SE", 1);
        engine::Prefs::Save();
        engine::GameObject* object = engine::GameObject::Create("RestartController");
        object->AddComponent<RestartController>()->RemoveLoginMethod();
        engine::Prefs::Reload();  // stored at once: a game closed now signs in by the buttons
        EXPECT_FALSE(engine::Prefs::HasKey(GlobalDefine::LoginMethodName));
        EXPECT_EQ(engine::Prefs::GetInt("AgreeTermOfUse"), 1);
        EXPECT_EQ(engine::Prefs::GetInt("BGM", -1), 0);
        EXPECT_EQ(engine::Prefs::GetInt("SE", -1), 1);
        engine::DestroyImmediate(object);
    }
}

// The restart scene on its own: the managers go at the end of its first
// frame, and only then does the load of the loading scene begin; activation
// is held until that load reaches 0.9, and one game controller follows.
TEST_F(RestartTest, TheRestartSceneLoadsTheLoadingSceneAfterTheEndOfItsFirstFrameHeldUntilNinety) {
    GameContext& context = GameContext::Current();
    context.MakeCrossScene<RTDBConnection>();
    context.MakeCrossScene<PlayerController>();
    engine::Prefs::SetString(GlobalDefine::LoginMethodName, GlobalDefine::GoogleLoginString);
    ASSERT_TRUE(engine().LoadScene(kRestartScenePath));
    auto* restart = engine::FindObjectOfType<RestartController>();
    ASSERT_NE(restart, nullptr);
    auto* probe = engine::GameObject::Create("probe")->AddComponent<LoadProbe>();
    probe->restart = restart;
    EXPECT_EQ(restart->asyncLoad, nullptr);

    engine().Step(0.05f);  // Start: the managers destroyed, the method forgotten
    ASSERT_TRUE(probe->loadBegunLate.has_value());
    EXPECT_FALSE(*probe->loadBegunLate) << "the load began before the end of the frame";
    ASSERT_NE(restart->asyncLoad, nullptr);
    EXPECT_FALSE(restart->asyncLoad->allowSceneActivation());
    EXPECT_EQ(RTDBConnection::TryGet(), nullptr);
    EXPECT_EQ(PlayerController::TryGet(), nullptr);
    EXPECT_FALSE(engine::Prefs::HasKey(GlobalDefine::LoginMethodName));
    EXPECT_EQ(GameController::TryGet(), nullptr) << "nothing of the next game yet";

    const std::shared_ptr<engine::SceneLoadOperation> load = restart->asyncLoad;
    engine().Step(0.05f);  // the load reaches 0.9 and is let in
    EXPECT_EQ(engine().activeScene().path(), kRestartScenePath);
    EXPECT_GE(load->progress(), 0.9f);
    EXPECT_TRUE(load->allowSceneActivation());
    engine().Step(0.05f);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(engine().activeScene().path(), kLoadingScenePath);
    EXPECT_EQ(engine::FindObjectsOfType<GameController>(true).size(), 1u);
    EXPECT_EQ(GameController::Get().GetGameState(), GameState::Init);
    EXPECT_EQ(engine::FindObjectsOfType<RTDBConnection>(true).size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<RestartController>(true).size(), 0u);
}
