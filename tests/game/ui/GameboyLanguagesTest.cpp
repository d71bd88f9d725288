// The mini-game drawn with the shipped texts in every language of the text
// table: the start prompt, the lose banner and the win banner show their
// translation (not an empty label, not the English one), and every label
// fits its rectangle. The frames are written to the build tree
// (screenshots/gameboy-<banner>-<language>.png) for a look.

#include "tests/game/ui/RenderedScreensFixture.hpp"

#include "engine/ui/Text.hpp"
#include "records/tables/ContentData.hpp"
#include "game/ui/UIGameboy.hpp"

#include <vector>

namespace atl::test {
namespace {

using game::SystemLanguage;
using game::UIGameboy;
using game::UITAG;

class GameboyLanguagesTest : public RenderedScreensTest, public ::testing::WithParamInterface<SystemLanguage> {
protected:
    /// The texts of a banner's labels, in tree order.
    static std::vector<std::string> Texts(const engine::GameObject& banner) {
        std::vector<engine::Text*> labels;
        banner.GetComponentsInChildren(labels);
        std::vector<std::string> out;
        for (const engine::Text* label : labels) out.push_back(label->text());
        return out;
    }
    void Look(UIGameboy& game, const engine::GameObject& banner, const std::string& name,
              const std::vector<std::int32_t>& ids) {
        Frames(2);
        const std::string shot = "gameboy-" + name + "-" + game::EnumName(GetParam());
        SCOPED_TRACE(shot);
        const auto* tables = &game::TableController::Get();
        std::vector<std::string> expected;
        for (const std::int32_t id : ids) {
            const std::string text = tables->GetContentText(id);
            EXPECT_FALSE(text.empty()) << "text " << id;
            if (GetParam() != SystemLanguage::English) {
                const game::ContentData* row = tables->ContentTable->TryGet(id);
                ASSERT_NE(row, nullptr);
                EXPECT_NE(text, row->English) << "text " << id << " is translated";
            }
            expected.push_back(text);
        }
        EXPECT_EQ(Texts(banner), expected);
        ExpectLabelsFit(shot, &game.gameObject());
        Screenshot(shot);
    }
};

TEST_P(GameboyLanguagesTest, EveryBannerShowsItsTranslationAndFits) {
    Player().PlayerData->langguage = GetParam();
    Player().PlayerData->battery = 1;
    game::RTDBConnection::Get().Init();
    manager->GetController(UITAG::UIMain)->Show();
    auto* game = manager->GetController<UIGameboy>(UITAG::UIGameBoy);
    game->CourseSeed = 11;
    game->Show();
    Look(*game, *game->PressStart, "ready", {10312, 10380, 10381});

    game->OnClickJump();
    for (int i = 0; i < 200 && game->Playing(); ++i) Frames(1);
    ASSERT_TRUE(game->IsGameOver);
    Look(*game, *game->Gameover, "lost", {10382, 10384});

    game->Gameover->SetActive(false);
    game->GameComplete->SetActive(true);
    Look(*game, *game->GameComplete, "won", {10383, 10384});
}

INSTANTIATE_TEST_SUITE_P(Languages, GameboyLanguagesTest,
                         ::testing::Values(SystemLanguage::ChineseTraditional, SystemLanguage::English,
                                           SystemLanguage::Spanish, SystemLanguage::Portuguese,
                                           SystemLanguage::Russian, SystemLanguage::Japanese, SystemLanguage::Korean,
                                           SystemLanguage::Thai, SystemLanguage::Vietnamese,
                                           SystemLanguage::Indonesian, SystemLanguage::ChineseSimplified),
                         [](const auto& info) { return game::EnumName(info.param); });

} // namespace
} // namespace atl::test
