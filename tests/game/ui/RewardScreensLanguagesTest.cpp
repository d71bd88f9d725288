// The missions, the daily bonus calendar, the collection index and the event
// pop-up drawn with the shipped tables in every language of the text table:
// every label fits its rectangle (nothing clipped, no word cut in two). The
// frames are written to the build tree (screenshots/<screen>-<language>.png)
// for a look.

#include "tests/game/ui/RenderedScreensFixture.hpp"

#include "game/ui/UIDailyBonus.hpp"
#include "game/ui/UIEventPopup.hpp"
#include "game/ui/UIIndex.hpp"
#include "game/ui/UIMission.hpp"

#include <filesystem>

namespace atl::test {
namespace {

using game::RewardState;
using game::SystemLanguage;
using game::UITAG;

class RewardScreensLanguagesTest : public RenderedScreensTest,
                                   public ::testing::WithParamInterface<SystemLanguage> {
protected:
    void SetUp() override {
        RenderedScreensTest::SetUp();
        static const auto shipped =
            game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
        ASSERT_TRUE(shipped.ok()) << shipped.error;
        const auto& d = *shipped.respond->data;
        auto* t = &game::TableController::Get();
        t->MissionTable = *game::TableController::ListToDictionary(d.constantdailymission);
        t->DailyBonusTable = *game::TableController::ListToDictionary(d.constantdailybonus);
        t->ItemTable = *game::TableController::ListToDictionary(d.constantitem);
        t->DNATable = *game::TableController::ListToDictionary(d.constantdna);
        t->DNAUnlockRewardTable = *game::TableController::ListToDictionary(d.constantdnaunlockreward);
        t->DNACountRewardTable = *game::TableController::ListToDictionary(d.constantdnacountreward);
    }

    void Look(game::UIControllerBasic& screen, const std::string& name) {
        Frames(2);
        const std::string shot = name + "-" + game::EnumName(GetParam());
        ExpectLabelsFit(shot, &screen.gameObject());
        Screenshot(shot);
    }
};

TEST_P(RewardScreensLanguagesTest, EveryRewardScreenFitsItsTexts) {
    auto& player = Player();
    auto data = std::make_shared<game::PlayerData>();
    data->langguage = GetParam();
    // Every state on show: a mission claimable, one taken, the rest under way;
    // three days taken and the fourth open; parts taken, claimable and hidden.
    data->mission1counter = 10;
    data->mission1checkerstate = RewardState::Available;
    data->mission2counter = 5;
    data->mission2checkerstate = RewardState::Checked;
    data->mission3counter = 2;
    data->dailybonuscounter = 3;
    data->dailybonuscheckerstate = RewardState::Available;
    data->OnAfterRead();
    player.PlayerData = data;
    player.DNAUnlockData = {{3101, RewardState::Checked},
                            {3201, RewardState::Available},
                            {3302, RewardState::Available},
                            {3503, RewardState::Available}};
    player.DNARankData = {};
    manager->GetController(UITAG::UIMain)->Show();

    auto* missions = manager->GetController<game::UIMission>(UITAG::UIMission);
    missions->Show();
    Look(*missions, "missions");
    missions->Close();
    auto* bonus = manager->GetController<game::UIDailyBonus>(UITAG::UIDailyBonus);
    bonus->Show();
    Look(*bonus, "dailybonus");
    bonus->Close();
    auto* index = manager->GetController<game::UIIndex>(UITAG::UIIndex);
    index->Show();
    Look(*index, "index");
    index->Close();
    auto* event = manager->GetController(UITAG::UIEventPopup);
    event->Show();
    Look(*event, "event");
}

INSTANTIATE_TEST_SUITE_P(Languages, RewardScreensLanguagesTest,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::ChineseTraditional,
                                           SystemLanguage::ChineseSimplified, SystemLanguage::Japanese,
                                           SystemLanguage::Korean, SystemLanguage::Thai,
                                           SystemLanguage::Russian, SystemLanguage::Spanish,
                                           SystemLanguage::Portuguese, SystemLanguage::Vietnamese,
                                           SystemLanguage::Indonesian),
                         [](const auto& info) { return game::EnumName(info.param); });

} // namespace
} // namespace atl::test
