// The wallet screens: an address shown or typed, checked by the server's own
// rule before it is sent, the server's answers, pasting and Return; the
// exchange's amount, its tokens, its limits and the three answers of a
// withdrawal.

#include "tests/game/ui/ShopsFixture.hpp"

#include "engine/platform/Platform.hpp"
#include "game/ui/UIBind.hpp"
#include "game/ui/UITrade.hpp"

#include <algorithm>

namespace atl::test {
namespace {

using game::UITAG;

// An address here is "0x" and 40 hexadecimal digits, 42 characters in all; the cut and lengthened
// variants below are built around that length. The mixed case matters too, because it has to reach
// the server unchanged.
const std::string kEth = "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed";
const std::string kThunder = "0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359";

class WalletScreensTest : public ShopsTest {
protected:
    game::UIBind* Bind() { return manager->GetController<game::UIBind>(UITAG::UIBind); }
    game::UITrade* Trade() { return manager->GetController<game::UITrade>(UITAG::UITrade); }

    // Counts the calls by function name on the current transport. Tests that loop over cases put
    // in a new transport after each one, so that the count starts from zero again.
    std::size_t Sent(const std::string& function) const {
        const auto names = Functions();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), function));
    }
    /// Answers the pending call to `function`; "" finishes it as failed.
    void AnswerCall(const std::string& function, const std::string& text) {
        // A copy of the call list, used to match each pending index with its function name.
        const auto calls = transport->Calls();
        // Takes the first waiting call with that name, so unrelated requests may stay unanswered
        // without getting in the way.
        for (std::size_t index : transport->PendingIndexes()) {
            if (calls[index].function != function) continue;
            // Finishing the call is not enough by itself: the frame after it lets the answer reach
            // the screen before the test looks.
            transport->Finish(index, text.empty() ? CallOutcome::Fault({}) : CallOutcome::Success(text));
            Frames(1);
            return;
        }
        // FAIL leaves only this helper, so the calling test goes on and may report further
        // mismatches that follow from this one.
        FAIL() << "no " << function << " call is waiting";
    }
    // Changes the user record only. An open screen is not told, so a test calls Show or UpdateUI
    // afterwards to see the effect.
    void SetAddresses(std::string eth, std::string thunder) {
        Player().GameUser->ethaddress = std::move(eth);
        Player().GameUser->thunderaddress = std::move(thunder);
    }
    // Asks about the whole hierarchy, so an object under a hidden parent or a closed screen counts
    // as not shown.
    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object->activeInHierarchy(); }
};

TEST_F(WalletScreensTest, ABoundAddressIsShownWithItsChangeButtonAndAMissingOneIsTyped) {
    struct Case {
        std::string eth, thunder;
    };
    // All four combinations, because each row must depend on its own address and not on the other
    // one.
    const Case cases[] = {{"", ""}, {kEth, ""}, {"", kThunder}, {kEth, kThunder}};
    // The same screen is closed and shown again for every case, so whatever the previous case left
    // visible has to be put right by Show.
    game::UIBind* bind = Bind();
    for (const Case& c : cases) {
        SetAddresses(c.eth, c.thunder);
        bind->Show();
        const std::string name = "eth '" + c.eth + "' thunder '" + c.thunder + "'";
        EXPECT_EQ(bind->ETHInputField->gameObject().activeInHierarchy(), c.eth.empty()) << name;
        EXPECT_EQ(Shown(bind->ETHChangeButton), !c.eth.empty()) << name;
        EXPECT_EQ(Shown(bind->ETHShownGroup), !c.eth.empty()) << name;
        EXPECT_EQ(bind->THUInputField->gameObject().activeInHierarchy(), c.thunder.empty()) << name;
        EXPECT_EQ(Shown(bind->THUChangeButton), !c.thunder.empty()) << name;
        if (!c.eth.empty()) {
            EXPECT_EQ(bind->ETFAddress->text(), c.eth) << name;
        }
        if (!c.thunder.empty()) {
            EXPECT_EQ(bind->THUAddress->text(), c.thunder) << name;
        }
        bind->Close();
    }
    // Change shows the field and leaves the bound address alone: only a
    // successful binding replaces it.
    SetAddresses(kEth, kThunder);
    // With both addresses bound, neither field is visible at first, so the field that appears can
    // only come from the Change button.
    bind->Show();
    bind->OnClickETHChangeButton();
    EXPECT_TRUE(bind->ETHInputField->gameObject().activeInHierarchy());
    EXPECT_FALSE(Shown(bind->ETHChangeButton));
    // The field opens empty and is not filled with the address already bound.
    EXPECT_EQ(bind->ETHInputField->text(), "");
    EXPECT_FALSE(bind->THUInputField->gameObject().activeInHierarchy()) << "the other row stays";
    EXPECT_EQ(Player().GameUser->ethaddress, kEth);
    // Pressing Change is local; no call goes out until an address is actually submitted.
    EXPECT_TRUE(Functions().empty());
}

TEST_F(WalletScreensTest, WhatTheServerWouldRefuseIsRefusedHereAndSendsNothing) {
    struct Case {
        const char* name;
        std::string typed;
        std::string sent;  // empty: refused here with 10061
    };
    // Surrounding white space is dropped and full-width characters are folded to plain ones, but
    // case is kept, so "0X" is sent as "0X". The bad inputs mostly break one rule each: "no 0x"
    // gets two extra digits to remain 42 characters long, and "not hexadecimal" is 41 good
    // characters and a "g".
    const Case cases[] = {
        {"as it is", kEth, kEth},
        {"pasted with spaces and a line break", "  " + kEth + "\n", kEth},
        // ０ｘ５ａ from an input method in its full-width mode.
        {"full-width", "\xEF\xBC\x90\xEF\xBD\x98\xEF\xBC\x95\xEF\xBD\x81" + kEth.substr(4), kEth},
        {"upper-case X", "0X" + kEth.substr(2), "0X" + kEth.substr(2)},
        {"too short", kEth.substr(0, 41), ""},
        {"too long", kEth + "0", ""},
        {"a space inside", kEth.substr(0, 20) + " " + kEth.substr(20), ""},
        {"not hexadecimal", kEth.substr(0, 41) + "g", ""},
        {"no 0x", kEth.substr(2) + "00", ""},
        {"empty", "", ""},
    };
    game::UIBind* bind = Bind();
    SetAddresses("", "");
    bind->Show();
    for (const Case& c : cases) {
        // The number of calls so far is also the index of the next one, which is how the argument
        // is looked up below.
        const std::size_t before = transport->Calls().size();
        bind->ETHInputField->SetText(c.typed);
        bind->OnClickBindETHButton();
        if (c.sent.empty()) {
            EXPECT_EQ(transport->Calls().size(), before) << c.name;
            // A local refusal shows the same message as the server's own, so the player sees no
            // difference between the two.
            EXPECT_EQ(PopupText(), Text(10061)) << c.name;
            Popup()->Close();
        } else {
            // This has to be an ASSERT, since the lines after it read a call at index `before`,
            // which must exist.
            ASSERT_EQ(transport->Calls().size(), before + 1) << c.name;
            EXPECT_EQ(transport->Calls().back().function, "importETHWalletFromServer") << c.name;
            EXPECT_EQ(Argument(before, "walletaddress"), c.sent) << c.name;
            // The server refuses even the well-formed addresses here, so nothing gets bound and
            // every case starts from the same empty record.
            AnswerCall("importETHWalletFromServer", R"({"resultcode":0})");
            EXPECT_EQ(PopupText(), Text(10061)) << c.name << ": the server's refusal";
            Popup()->Close();
        }
        EXPECT_TRUE(bind->ETHInputField->gameObject().activeInHierarchy()) << c.name << ": the screen stays";
        EXPECT_EQ(Player().GameUser->ethaddress, "") << c.name;
    }
    // Nothing of a typed address reaches the log whole.
    for (const std::string& line : log) EXPECT_EQ(line.find(kEth.substr(2, 30)), std::string::npos) << line;
}

TEST_F(WalletScreensTest, TheServersAnswersToABinding) {
    struct Case {
        const char* name;
        std::string answer;  // "" for a call that failed
        bool bound;
        bool refusedMessage;
    };
    // The user record as the server returns it after a binding, put together as JSON around the
    // test address.
    const std::string user = R"({"userid":"u","ethaddress":")" + kEth + R"(","thunderaddress":""})";
    // Only a plain refusal brings up the message on this screen. Maintenance and a failed call
    // leave the pop-up text empty here, and neither of them binds anything.
    const Case cases[] = {
        {"bound", R"({"resultcode":1,"data":{"gameuser":)" + user + "}}", true, false},
        {"refused", R"({"resultcode":0})", false, true},
        {"under maintenance", R"({"resultcode":999})", false, false},
        {"the call failed", "", false, false},
    };
    for (const Case& c : cases) {
        SetAddresses("", "");
        game::UIBind* bind = Bind();
        bind->Show();
        bind->ETHInputField->SetText(kEth);
        bind->OnClickBindETHButton();
        bind->OnClickBindETHButton();  // pressed twice before the answer
        EXPECT_TRUE(bind->bindPending()) << c.name;
        // The second press is swallowed while the first call is out; bindPending must drop again
        // after every kind of answer, or the player could never retry.
        EXPECT_EQ(Sent("importETHWalletFromServer"), 1u) << c.name << ": one binding out at a time";
        AnswerCall("importETHWalletFromServer", c.answer);
        EXPECT_FALSE(bind->bindPending()) << c.name;
        EXPECT_EQ(Player().GameUser->ethaddress, c.bound ? kEth : "") << c.name;
        EXPECT_EQ(Shown(bind->ETHShownGroup), c.bound) << c.name;
        if (c.bound) {
            EXPECT_EQ(bind->ETFAddress->text(), kEth) << c.name;
        }
        EXPECT_EQ(PopupText(), c.refusedMessage ? Text(10061) : "") << c.name;
        if (Popup()->IsShow()) Popup()->Close();
        bind->Close();
        // A new transport, connected again, gives the next case an empty call list; without it the
        // count of one binding per case would not hold.
        transport = std::make_shared<ScriptedTransport>();
        game::RTDBConnection::Get().UseFunctions(ScriptedTransport::MakeFunctions(transport));
        game::RTDBConnection::Get().Init();
    }
    for (const std::string& line : log) EXPECT_EQ(line.find(kEth.substr(2, 30)), std::string::npos) << line;
}

TEST_F(WalletScreensTest, APasteGoesInAtTheCaretAndReturnSendsTheThunderAddress) {
    SetAddresses(kEth, "");
    game::UIBind* bind = Bind();
    bind->Show();
    engine::InputField* field = bind->THUInputField.Get();
    ASSERT_TRUE(field->gameObject().activeInHierarchy());
    // The address is split after six characters: the first part goes in directly and the other 36
    // wait on the clipboard.
    ASSERT_TRUE(engine::Platform::CopyToClipboard(kThunder.substr(6)));
    bind->PastTHUInputField(kThunder.substr(0, 6));
    EXPECT_EQ(field->text(), kThunder.substr(0, 6));
    // The whole address comes out only if the first paste left the caret at the end of what it
    // inserted.
    bind->OnClickPasteThunder();  // the paste button: the clipboard at the caret
    EXPECT_EQ(field->text(), kThunder);
    // The line break is not added to the text; it submits the field, just as the bind button
    // would.
    field->HandleTypedString("\n");  // Return
    ASSERT_EQ(Sent("importThunderWalletFromServer"), 1u);
    EXPECT_EQ(Argument(0, "walletaddress"), kThunder);
    // Return in the Thunder field must not set off the binding of the other row.
    EXPECT_EQ(Sent("importETHWalletFromServer"), 0u);
}

TEST_F(WalletScreensTest, TheExchangeShowsWhatAWithdrawalWouldTakeAndGive) {
    struct Case {
        const char* name;
        std::int32_t daily, weekly, monthly, amber;
        double rate;
        std::string eth;
        std::int32_t limitText;   // 0: the trade is shown
        const char* amberText;
        const char* krvText;
        bool canTrade;
    };
    // The offer is the smaller of the day's allowance and the amber held: 1000 of 2500 at a rate
    // of 0.01 gives 10 tokens, and 333 amber gives 3.33. An allowance at zero hides the trade and
    // names the day, the week or the month. A rate of 0 means not yet known and shows "---".
    const Case cases[] = {
        {"the day's allowance", 1000, 5000, 15000, 2500, 0.01, kEth, 0, "1000", "10", true},
        {"all the amber, less than the allowance", 1000, 5000, 15000, 333, 0.01, kEth, 0, "333", "3.33", true},
        {"before the rate", 1000, 5000, 15000, 2500, 0, kEth, 0, "1000", "---", true},
        {"no address", 1000, 5000, 15000, 2500, 0.01, "", 0, "1000", "10", false},
        {"no amber", 1000, 5000, 15000, 0, 0.01, kEth, 0, "0", "0", false},
        {"the day used up", 0, 400, 900, 2500, 0.01, kEth, 10029, nullptr, nullptr, false},
        {"the week used up", 300, 0, 900, 2500, 0.01, kEth, 10030, nullptr, nullptr, false},
        {"the month used up", 300, 400, 0, 2500, 0.01, kEth, 10031, nullptr, nullptr, false},
    };
    game::UITrade* trade = Trade();
    for (const Case& c : cases) {
        auto& data = *Player().PlayerData;
        data.withdrawdailybalance = c.daily;
        data.withdrawweeklybalance = c.weekly;
        data.withdrawmonthlybalance = c.monthly;
        data.amber = c.amber;
        SetAddresses(c.eth, "");
        trade->FXRate = c.rate;
        // Called without opening the screen, which is why the layouts below are asked for
        // activeSelf and not for their place in the hierarchy.
        trade->UpdateUI();
        EXPECT_EQ(trade->LimitLayout->activeSelf(), c.limitText != 0) << c.name;
        EXPECT_EQ(trade->TradeLayout->activeSelf(), c.limitText == 0) << c.name;
        // The expected amounts are null in the limit cases, so they may be read only in the other
        // branch.
        if (c.limitText) {
            EXPECT_EQ(trade->LimitText->text(), Text(c.limitText)) << c.name;
        } else {
            EXPECT_EQ(trade->AmberPrice->text(), c.amberText) << c.name;
            EXPECT_EQ(trade->KRVPrice->text(), c.krvText) << c.name;
            // The caption is followed by the address, or by a dash when none is bound; that is
            // also the only case in which the link button is offered.
            EXPECT_EQ(trade->WalletText->text(), Text(10028) + (c.eth.empty() ? "-" : c.eth)) << c.name;
            EXPECT_EQ(trade->LinkWalletButton->gameObject().activeSelf(), c.eth.empty()) << c.name;
        }
        // Trading needs an address, an amount above zero and no exhausted allowance. A missing
        // rate does not block it, because the request is made in amber.
        EXPECT_EQ(trade->TradeButton->interactable(), c.canTrade) << c.name;
    }
}

TEST_F(WalletScreensTest, TokensReadAsPlainDecimals) {
    // Binary rounding must not show: 0.1 * 3 is slightly more than 0.3 in a double and still reads
    // "0.3". Large amounts appear without an exponent, 0.000001 is still written out, and 1e-12
    // falls to "0".
    const std::pair<double, const char*> cases[] = {
        {10, "10"},          {12.5, "12.5"},          {0.01 * 333, "3.33"},   {0.1 * 3, "0.3"},
        {0.000001, "0.000001"}, {1.5e13, "15000000000000"}, {0, "0"},           {1e-12, "0"},
    };
    for (const auto& [tokens, text] : cases) EXPECT_EQ(game::UITrade::TokenText(tokens), text) << tokens;
}

TEST_F(WalletScreensTest, OpeningAsksForTheRateAndAWithdrawalShowsEachOfItsAnswers) {
    struct Case {
        const char* name;
        std::string answer;  // "" for a call that failed
        std::string message;
        std::int32_t dailyAfter;
    };
    // The server's figures after 1000 amber were taken: 2500 becomes 1500, the day's allowance
    // falls from 1000 to 0, the week's from 5000 to 4000 and the month's from 15000 to 14000.
    const std::string paid =
        R"({"resultcode":1,"data":{"playerinfo":{"amber":1500,"withdrawdailybalance":0,"withdrawweeklybalance":4000,)"
        R"("withdrawmonthlybalance":14000},"withdraw":{"txid":"0xabc","afterdaily":0,"afterweekly":4000,"aftermonthly":14000}}})";
    // A failed call reads like a refusal, while maintenance leaves this screen's pop-up text
    // empty. Only the paid case changes the allowance.
    const Case cases[] = {
        {"paid", paid, game::FormatText(Text(10046), {"0xabc", "0", "4000", "14000"}), 0},
        {"over the limit", R"({"resultcode":2})", Text(10047), 1000},
        {"refused", R"({"resultcode":0})", Text(10048), 1000},
        {"the call failed", "", Text(10048), 1000},
        {"under maintenance", R"({"resultcode":999})", "", 1000},
    };
    for (const Case& c : cases) {
        auto& data = *Player().PlayerData;
        data.withdrawdailybalance = 1000;
        data.withdrawweeklybalance = 5000;
        data.withdrawmonthlybalance = 15000;
        data.amber = 2500;
        SetAddresses(kEth, "");
        game::UITrade* trade = Trade();
        // The screen is reused from case to case, so the rate left by the previous one is cleared;
        // otherwise "---" would not be seen before the answer comes.
        trade->FXRate = 0;
        trade->Show();
        EXPECT_EQ(trade->KRVPrice->text(), "---") << c.name;
        // Show itself sent this request. At 0.02 the offered 1000 amber makes 20 tokens, and the
        // price changes without the screen being opened again.
        AnswerCall("getFXRateFromServer", R"({"resultcode":1,"data":{"fxrate":0.02}})");
        EXPECT_EQ(trade->KRVPrice->text(), "20") << c.name;
        // The first press goes through the button and the second straight to the handler, so the
        // guard has to be in the handler and not only in the greyed-out button.
        trade->TradeButton->Press();
        trade->OnClickWithdraw();  // a second press before the answer
        EXPECT_EQ(Sent("withdrawKRVFromAmberFromServer"), 1u) << c.name;
        // The withdrawal is the latest call at this point, so it is found at the last index.
        EXPECT_EQ(Argument(transport->Calls().size() - 1, "requestamber"), "1000") << c.name;
        EXPECT_FALSE(trade->TradeButton->interactable()) << c.name;
        AnswerCall("withdrawKRVFromAmberFromServer", c.answer);
        EXPECT_EQ(PopupText(), c.message) << c.name;
        EXPECT_EQ(Player().PlayerData->withdrawdailybalance, c.dailyAfter) << c.name;
        // The view follows the new allowances.
        EXPECT_EQ(trade->LimitLayout->activeSelf(), c.dailyAfter == 0) << c.name;
        EXPECT_EQ(trade->TradeButton->interactable(), c.dailyAfter > 0) << c.name;
        // Only "over the limit" asks for the player's record again, since that answer means the
        // allowance known here is out of date.
        EXPECT_EQ(Sent("refreshUserFromServer"), c.message == Text(10047) ? 1u : 0u) << c.name;
        if (Popup()->IsShow()) Popup()->Close();
        trade->Close();
        // This also discards the record request that the over-the-limit case leaves unanswered.
        transport = std::make_shared<ScriptedTransport>();
        game::RTDBConnection::Get().UseFunctions(ScriptedTransport::MakeFunctions(transport));
        game::RTDBConnection::Get().Init();
    }
    for (const std::string& line : log) EXPECT_EQ(line.find(kEth.substr(2, 30)), std::string::npos) << line;
}

TEST_F(WalletScreensTest, OverTheLimitTheScreenTakesTheServersAllowanceAndOffersThat) {
    auto& data = *Player().PlayerData;
    data.withdrawdailybalance = 1000;
    data.withdrawweeklybalance = 5000;
    data.withdrawmonthlybalance = 15000;
    data.amber = 2500;
    SetAddresses(kEth, "");
    game::UITrade* trade = Trade();
    // Opening also asks for the rate. That call stays unanswered throughout, which does no harm
    // because AnswerCall picks by name.
    trade->Show();
    trade->OnClickWithdraw();
    // Spent elsewhere since our record came: the server holds 100 for today.
    AnswerCall("withdrawKRVFromAmberFromServer", R"({"resultcode":2})");
    EXPECT_EQ(PopupText(), Text(10047));
    // The old offer stays up until the new record arrives; the refusal itself carries no figures
    // to show.
    EXPECT_EQ(trade->AmberPrice->text(), "1000") << "until the record comes";
    AnswerCall("refreshUserFromServer",
               R"({"resultcode":1,"data":{"playerinfo":{"amber":2500,"withdrawdailybalance":100,)"
               R"("withdrawweeklybalance":4100,"withdrawmonthlybalance":14100}}})");
    // The new record has 900 less in each allowance, so the day's 1000 is now 100, and that is the
    // smallest limit beside 2500 amber.
    EXPECT_EQ(trade->AmberPrice->text(), "100");
    Popup()->Close();
    trade->OnClickWithdraw();
    // The second request must carry the refreshed amount; sending 1000 again would only be refused
    // again.
    EXPECT_EQ(Argument(transport->Calls().size() - 1, "requestamber"), "100") << "what the server holds";
}

TEST_F(WalletScreensTest, WithoutAnAddressOrAnAmountNothingIsSent) {
    auto& data = *Player().PlayerData;
    data.withdrawdailybalance = 1000;
    data.withdrawweeklybalance = 5000;
    data.withdrawmonthlybalance = 15000;
    // First an address without amber, then amber without an address: each missing condition has to
    // stop the withdrawal alone.
    data.amber = 0;
    SetAddresses(kEth, "");
    game::UITrade* trade = Trade();
    trade->UpdateUI();
    // The handler is called directly, past the disabled button, so it must do its own checking.
    trade->OnClickWithdraw();
    data.amber = 800;
    SetAddresses("", "");
    trade->OnClickWithdraw();
    EXPECT_EQ(Sent("withdrawKRVFromAmberFromServer"), 0u);
    trade->Show();
    // With no address bound, the link button is the way on: it opens the binding screen.
    trade->LinkWalletButton->Press();
    EXPECT_TRUE(Bind()->IsShow()) << "the way to bind one";
}

} // namespace
} // namespace atl::test
