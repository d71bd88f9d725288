// The mailbox, a message, the wallet screen and the exchange drawn with the
// shipped texts in the scripts the game ships fonts for: every label fits its
// rectangle (nothing clipped, no word cut in two). The frames are written to
// the build tree (screenshots/<screen>-<language>.png) for a look.

#include "tests/game/ui/RenderedScreensFixture.hpp"

#include "game/ui/UIBind.hpp"
#include "game/ui/UIMail.hpp"
#include "game/ui/UIMailText.hpp"
#include "game/ui/UITrade.hpp"

namespace atl::test {
namespace {

using game::SystemLanguage;
using game::UITAG;

// Draws the mail, wallet and exchange screens in one language per run and measures their labels.
// The single test fills the player record by hand, opens one screen after another and passes each
// to Look, which checks the labels and keeps a picture. No server answers are played, so what a
// screen shows follows from the fields set before its Show.
class MailScreensLanguagesTest : public RenderedScreensTest, public ::testing::WithParamInterface<SystemLanguage> {
protected:
    void Look(game::UIControllerBasic& screen, const std::string& name) {
        // A screen just opened has to be laid out and drawn before its labels can be measured or
        // captured.
        Frames(2);
        const std::string shot = name + "-" + game::EnumName(GetParam());
        // Only labels below this screen are measured, so one still open behind it cannot fail the
        // check.
        ExpectLabelsFit(shot, &screen.gameObject());
        Screenshot(shot);
    }
};

TEST_P(MailScreensLanguagesTest, EveryMailAndWalletScreenFitsItsTexts) {
    auto& player = Player();
    player.PlayerData->langguage = GetParam();
    player.PlayerData->amber = 650;
    player.PlayerData->withdrawdailybalance = 1000;
    player.PlayerData->withdrawweeklybalance = 5000;
    player.PlayerData->withdrawmonthlybalance = 15000;
    game::PlayerMailData welcome;
    welcome.id = 1;
    welcome.subjecttid = 16001;
    welcome.contenttid = 16002;
    welcome.isreward = true;
    welcome.rewardtype = 2;
    welcome.rewardqty = 100;
    // The copy keeps the texts but is read and has no reward, so the list shows both kinds of
    // entry in one picture.
    game::PlayerMailData read = welcome;
    read.id = 2;
    read.isread = true;
    read.isreward = false;
    player.MailData = {welcome, read};

    auto* mailbox = manager->GetController<game::UIMail>(UITAG::UIMail);
    mailbox->Show();
    mailbox->UpdateUI();  // the list as the answers would leave it
    Look(*mailbox, "mail");
    EXPECT_FALSE(mailbox->EmptyText->activeSelf());
    auto* view = manager->GetController<game::UIMailText>(UITAG::UIMailText);
    view->Show(welcome);
    Look(*view, "message");
    // The qualified call runs the base Close and bypasses any override in UIMailText; the mailbox
    // is opened again by hand below, this time with no messages.
    view->UIControllerBasic::Close();
    player.MailData.clear();
    mailbox->Show();
    mailbox->UpdateUI();
    Look(*mailbox, "mail-empty");
    mailbox->Close();

    auto* bind = manager->GetController<game::UIBind>(UITAG::UIBind);
    bind->Show();
    Look(*bind, "bind");
    bind->Close();
    player.GameUser->ethaddress = "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed";
    player.GameUser->thunderaddress = "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359";
    bind->Show();
    Look(*bind, "bind-linked");
    bind->Close();

    auto* trade = manager->GetController<game::UITrade>(UITAG::UITrade);
    trade->FXRate = 0.01;
    trade->Show();
    Look(*trade, "trade");
    trade->Close();
    // Only the daily balance drops to zero; the weekly 5000 and monthly 15000 stay, so the daily
    // one alone must bring up LimitLayout.
    player.PlayerData->withdrawdailybalance = 0;
    trade->Show();
    Look(*trade, "trade-limit");
    EXPECT_TRUE(trade->LimitLayout->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Scripts, MailScreensLanguagesTest,
                         ::testing::Values(SystemLanguage::English, SystemLanguage::ChineseTraditional,
                                           SystemLanguage::Japanese, SystemLanguage::Korean, SystemLanguage::Thai,
                                           SystemLanguage::Russian),
                         [](const auto& info) { return game::EnumName(info.param); });

} // namespace
} // namespace atl::test
