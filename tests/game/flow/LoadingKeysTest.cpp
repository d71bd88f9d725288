// The desktop's keys in the loading scene: Enter accepts what the front-most
// panel's default button would, Escape answers the pop-up as its button
// does; the terms are not agreed to by Escape, and the sign-in buttons are a
// choice that no key makes.

#include "engine/input/InputSystem.hpp"
#include "game/flow/LoadingTexts.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "tests/game/flow/FlowFixture.hpp"
#include "tests/support/Keys.hpp"

#include <SDL.h>

using namespace atl;
using namespace atl::game;

namespace {

class LoadingKeysTest : public test::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        input = &engine().AddSystem(std::make_unique<engine::InputSystem>(engine()));
    }
    /// A key pressed and let go; the frame after reads it up.
    void Press(SDL_Keycode code) {
        test::PressKey(*input, code);
        Frames(2);
    }
    engine::InputSystem* input = nullptr;
};

TEST_F(LoadingKeysTest, EnterConfirmsTheTermsEscapeDoesNot) {
    StartGame();
    Frames(1);
    ASSERT_TRUE(Active(handler()->TermOfUse));
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(Active(handler()->TermOfUse)) << "backing out is no agreement";
    EXPECT_FALSE(engine::Prefs::HasKey(LoadingSceneHandler::kAgreeTermOfUse));
    Press(SDLK_RETURN);
    EXPECT_FALSE(Active(handler()->TermOfUse));
    EXPECT_EQ(engine::Prefs::GetInt(LoadingSceneHandler::kAgreeTermOfUse), 1);
}

// The pop-ups of this scene are the player's only way on: either key answers
// one as its button does, and the terms beneath it are left alone.
TEST_F(LoadingKeysTest, EitherKeyAnswersThePopupAsItsButtonDoes) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        engine::Prefs::DeleteKey(LoadingSceneHandler::kAgreeTermOfUse);
        engine::Prefs::SetString(GlobalDefine::LoginMethodName, "Google");
        // Without a game server (the gateway never initialised) the
        // remembered sign-in stops at a pop-up whose button offers the
        // sign-in buttons again.
        StartGame();
        controller()->NoGameServer = "none in this test";
        ASSERT_TRUE(RunUntil([&] { return popup()->IsOpen(); }, 20));
        ASSERT_EQ(popup()->Text(), LoadingTexts::kNoServerEn);
        ASSERT_TRUE(Active(handler()->TermOfUse));
        Press(key);
        EXPECT_FALSE(popup()->IsOpen());
        EXPECT_TRUE(Active(handler()->LoginButtons)) << "the button's way on";
        EXPECT_TRUE(Active(handler()->TermOfUse)) << "the pop-up took the key";
        EXPECT_FALSE(engine::Prefs::HasKey(LoadingSceneHandler::kAgreeTermOfUse));
        EXPECT_TRUE(signIns.empty());
        engine::DestroyImmediate(&controller()->gameObject()); // the next start begins afresh
    }
}

TEST_F(LoadingKeysTest, NoKeyChoosesASignIn) {
    engine::Prefs::SetInt(LoadingSceneHandler::kAgreeTermOfUse, 1);
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return handler()->loadingState == LoadingState::ChooseLogin; }));
    Frames(1);
    ASSERT_TRUE(Active(handler()->LoginButtons));
    Press(SDLK_RETURN);
    Press(SDLK_ESCAPE);
    EXPECT_TRUE(signIns.empty());
    EXPECT_TRUE(Active(handler()->LoginButtons));
    EXPECT_EQ(handler()->loadingState, LoadingState::ChooseLogin);
}

} // namespace
