// From the loading scene to play with the screens connected: the main
// screen opens with the counts of the login answer, the tutorial panel
// opens for a first play, and a language change of the player record turns
// every label shown into the new language.

#include "tests/game/flow/FlowFixture.hpp"
#include "tests/game/flow/TableAnswer.hpp"

#include "engine/script/UiQuery.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/FontController.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/TextAdjustment.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMain.hpp"
#include "game/wiring/WireGame.hpp"

#include <map>

namespace atl::test {
namespace {

class PlayToMainScreen : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        game::RegisterScreenTemplates(engine().resources());
        auto& context = game::GameContext::Of(engine());
        game::WireFlowToScreens(context);
        game::WirePlayerToScreens(context);
        game::WirePlayerToFlow(context);
    }

    /// The labels on screen that come from the text table, by object.
    std::map<engine::Text*, std::string> TableLabels() {
        std::map<engine::Text*, std::string> out;
        for (const auto& label : engine::QueryUi(engine()).labels) {
            const auto* adjust = label.label->gameObject().GetComponent<game::TextAdjustment>();
            if (adjust && adjust->m_saver.TextID != 0) out[label.label] = label.text;
        }
        return out;
    }
};

TEST_F(PlayToMainScreen, TheMainScreenShowsTheLoginCountsAndFollowsTheLanguage) {
    PlayToLogin();
    Answer(transport->PendingIndexes().back(),
           R"({"resultcode":1,"data":{"playerinfo":{"langguage":10,"amber":321,"food":45,"seed":6,)"
           R"("battery":2,"istutorialdisplayed":false}}})");
    Frames(1);
    ASSERT_EQ(state(), game::GameState::InitPlayerData);
    AnswerAllPending(R"({"resultcode":1,"data":{}})");
    ASSERT_TRUE(RunUntil([&] { return state() == game::GameState::InitTable; }, 8));
    ASSERT_FALSE(TableAnswer().empty());
    AnswerAllPending(TableAnswer());
    ASSERT_TRUE(RunUntil([&] { return state() == game::GameState::Gameplay; }, 20));
    AnswerAllPending(R"({"resultcode":1,"data":{}})");  // the tutorial flag
    Frames(2);

    auto* manager = game::UIController::TryGet();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(&manager->gameObject().scene(), &engine().activeScene()) << "the screens belong to the main scene";
    auto* main = manager->GetController<game::UIMain>(game::UITAG::UIMain);
    ASSERT_TRUE(main->IsShow());
    EXPECT_EQ(manager->UIStack.front().Get(), main);
    EXPECT_EQ(main->AmberText->text(), "321");
    EXPECT_EQ(main->FoodText->text(), "45");
    EXPECT_EQ(main->SeedText->text(), "6");
    EXPECT_EQ(main->BatteryText->text(), "2/5");
    ASSERT_NE(manager->FindOpen(game::UITAG::UINewbie), nullptr) << "a first play opens the tutorial";

    const auto english = TableLabels();
    ASSERT_GE(english.size(), 3u);
    for (const auto& [label, text] : english) EXPECT_FALSE(text.empty());
    bool greeting = false;
    for (const auto& [label, text] : english) greeting = greeting || text == "Welcome to your island!";
    EXPECT_TRUE(greeting);

    // Coming back to the game reloads the player record: now in Japanese.
    engine().SetFocus(true);
    Frames(1);
    std::optional<std::size_t> refresh;
    for (std::size_t index : transport->PendingIndexes())
        if (transport->Calls()[index].function == "refreshUserFromServer") refresh = index;
    ASSERT_TRUE(refresh.has_value()) << "regaining focus asks for the player record";
    Answer(*refresh,
           R"({"resultcode":1,"data":{"playerinfo":{"langguage":22,"amber":321,"food":45,"seed":6,)"
           R"("battery":2,"istutorialdisplayed":true}}})");
    Frames(2);
    ASSERT_EQ(Player().langguage, game::SystemLanguage::Japanese);
    const auto japanese = TableLabels();
    ASSERT_EQ(japanese.size(), english.size());
    for (const auto& [label, text] : english) {
        ASSERT_TRUE(japanese.count(label)) << text;
        EXPECT_NE(japanese.at(label), text) << "still in English: " << text;
        const auto id = label->gameObject().GetComponent<game::TextAdjustment>()->m_saver.TextID;
        EXPECT_EQ(japanese.at(label), game::TableController::Get().GetContentText(id));
        EXPECT_EQ(label->font().group, engine::FontGroup::Japanese);
    }
    // A counter has no text id: it keeps its number and takes the language's font.
    EXPECT_EQ(main->AmberText->text(), "321");
    EXPECT_EQ(main->AmberText->font(), (engine::Font{engine::FontGroup::Japanese, engine::FontKind::Number}));
}

} // namespace
} // namespace atl::test
