// The main screen and the tutorial panel drawn in the five scripts the game
// ships fonts for: every label's text fits its rectangle at the size it is
// drawn (nothing clipped, no word cut in two), and labels of one screen do
// not overlap. The frames are written to the build tree
// (screenshots/main-<language>-page<N>.png) for a look.

#include "tests/game/ui/RenderedScreensFixture.hpp"

#include "engine/core/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/script/UiQuery.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/ui/NewbiePages.hpp"
#include "game/ui/UIMain.hpp"

#include <filesystem>

namespace atl::test {
namespace {

using game::SystemLanguage;
using game::UITAG;

class MainScreenLanguagesTest : public RenderedScreensTest, public ::testing::WithParamInterface<SystemLanguage> {
protected:
    /// Every visible label fits its rectangle at the size it was drawn.
    void ExpectNothingClipped(const std::string& where) {
        ASSERT_FALSE(engine::QueryUi(engine()).labels.empty());
        ExpectLabelsFit(where);
    }

    /// Labels drawn by one screen do not overlap each other.
    void ExpectNoOverlap(engine::GameObject& screen, const std::string& where) {
        const engine::UiSnapshot ui = engine::QueryUi(engine());
        std::vector<const engine::UiLabel*> mine;
        for (const auto& label : ui.labels)
            if (label.label->transform().IsChildOf(screen.transform())) mine.push_back(&label);
        for (std::size_t i = 0; i < mine.size(); ++i)
            for (std::size_t j = i + 1; j < mine.size(); ++j)
                EXPECT_FALSE(mine[i]->rect.Overlaps(mine[j]->rect))
                    << where << ": \"" << mine[i]->text << "\" and \"" << mine[j]->text << "\"";
    }
};

TEST_P(MainScreenLanguagesTest, EveryLabelFitsOnTheMainScreenAndTheTutorialPages) {
    const SystemLanguage language = GetParam();
    auto& player = Player();
    player.PlayerData->langguage = language;
    player.PlayerData->amber = 128450;
    player.PlayerData->food = 36;
    player.PlayerData->seed = 1200;
    player.PlayerData->battery = 3;
    player.PlayerData->dailybonuscheckerstate = game::RewardState::Available;
    // Every screen the main screen leads to, so that all its buttons show.
    for (int i = 2; i <= 22; ++i) {
        const auto tag = static_cast<UITAG>(i);
        if (!game::UIController::HasScreen(tag)) RegisterProbe(tag, game::UIType::StackedNormal);
    }
    player.ShowPurchaseAmber = player.ShowWithdraw = player.ShowWallet = true;
    auto* main = manager->GetController<game::UIMain>(UITAG::UIMain);
    main->Show();
    Frames(2);
    const std::string name = "main-" + game::EnumName(language);
    ExpectNothingClipped(name);
    ExpectNoOverlap(main->gameObject(), name);
    Screenshot(name);

    auto* tutorial = manager->GetController(UITAG::UINewbie);
    tutorial->Show();
    auto* pages = tutorial->gameObject().GetComponent<game::NewbiePages>();
    for (int page = 1; page <= 3; ++page) {
        Frames(2);
        const std::string shot = name + "-page" + std::to_string(page);
        ExpectNothingClipped(shot);
        ExpectNoOverlap(tutorial->gameObject(), shot);
        Screenshot(shot);
        pages->OnTap();
    }
    EXPECT_FALSE(tutorial->IsShow()) << "the tap on the last page closed the panel";
}

INSTANTIATE_TEST_SUITE_P(Scripts, MainScreenLanguagesTest,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::ChineseTraditional,
                                           SystemLanguage::Japanese, SystemLanguage::Korean, SystemLanguage::Thai,
                                           SystemLanguage::Russian),
                         [](const auto& info) { return game::EnumName(info.param); });

} // namespace
} // namespace atl::test
