// The mailbox and the message view: the list asked for on every opening and
// rebuilt once answered, surplus entries, the read notice, the one claim of a
// reward and the half-second close that brings the mailbox back.

#include "tests/game/ui/ShopsFixture.hpp"

#include "engine/json/JsonWriter.hpp"
#include "game/ui/UIMail.hpp"
#include "game/ui/UIMailText.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace atl::test {
namespace {

using game::UITAG;

// Drives the mailbox and the message view against a transport that holds each call until the test
// answers it. Mail builds a record whose content text id is its subject id plus one;
// MessagesAnswer and TextsAnswer wrap records and texts as server answers, and AnswerCall delivers
// them. OpenMailbox joins these steps for tests that need a filled list. Both screens work on the
// player's MailData, so a read notice or a claim made in the view shows up there. Time passes only
// through Frames, at 0.05 s a frame.
game::PlayerMailData Mail(std::int64_t id, std::int32_t subject, bool read, bool reward, std::int32_t type = 2,
                          std::int32_t quantity = 100) {
    game::PlayerMailData mail;
    mail.id = id;
    mail.subjecttid = subject;
    mail.contenttid = subject + 1;
    mail.isread = read;
    mail.isreward = reward;
    mail.rewardtype = type;
    mail.rewardqty = quantity;
    return mail;
}

/// The answer of getMessages with `mails`.
std::string MessagesAnswer(const std::vector<game::PlayerMailData>& mails) {
    // Starting from an explicit array makes an empty mailbox go out as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    // Each record passes through the game's own JSON writer, so the field names match the type
    // without being repeated here.
    for (const auto& m : mails) list.push_back(nlohmann::json::parse(json::Write(m)));
    return nlohmann::json{{"resultcode", 1}, {"data", {{"playermessage", list}}}}.dump();
}

class MailScreensTest : public ShopsTest {
protected:
    void SetUp() override {
        ShopsTest::SetUp();
        // The ids come in pairs, subject then content, to suit Mail: subject 90101 takes content
        // 90102, and 90103 takes 90104.
        AddName(90101, "Welcome!");
        AddName(90102, "Your island is ready.");
        AddName(90103, "Storm warning");
        AddName(90104, "Stay inside.");
    }

    game::UIMail* Mailbox() { return manager->GetController<game::UIMail>(UITAG::UIMail); }
    game::UIMailText* View() { return manager->GetController<game::UIMailText>(UITAG::UIMailText); }

    /// Answers the pending call to `function` (the first one) and runs the frame that delivers it.
    void AnswerCall(const std::string& function, const std::string& text) {
        // Pending indexes count into the list of all calls, answered ones included, so the
        // function name is looked up there.
        const auto calls = transport->Calls();
        for (std::size_t index : transport->PendingIndexes()) {
            if (calls[index].function != function) continue;
            // An empty text stands for a failed call and is delivered as a fault.
            transport->Finish(index, text.empty() ? CallOutcome::Fault({}) : CallOutcome::Success(text));
            Frames(1);
            return;
        }
        // FAIL leaves only this helper; the calling test runs on with the failure recorded.
        FAIL() << "no " << function << " call is waiting";
    }
    /// The texts, as the server sends them again when the mailbox opens: the
    /// ones the test reads, plus `extra`.
    std::string TextsAnswer(std::vector<std::pair<std::int32_t, std::string>> extra = {}) {
        // The list is taken by value, so adding the standard rows leaves the caller's own list
        // alone. Their texts are read back from the current table, which keeps them unchanged by
        // the answer.
        for (std::int32_t id : {90101, 90102, 90103, 90104, 10008, 10320, 10390}) extra.emplace_back(id, Text(id));
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [id, text] : extra) {
            nlohmann::json row{{"id", id}};
            // The same text goes into each language column, so the titles checked do not depend on
            // the player's language.
            for (const char* language : {"ChineseTraditional", "English", "Spanish", "Portuguese", "Russian", "Japanese",
                                         "Korean", "Thai", "Vietnamese", "Indonesian", "ChineseSimplified"})
                row[language] = text;
            list.push_back(row);
        }
        return nlohmann::json{{"resultcode", 1}, {"data", {{"constantlocalization", list}}}}.dump();
    }
    /// Opens the mailbox and answers both of its calls.
    void OpenMailbox(const std::vector<game::PlayerMailData>& mails) {
        // Show has to send both calls first, or AnswerCall finds nothing waiting and fails. The
        // list is filled only after the second answer, hence the extra frame at the end.
        Mailbox()->Show();
        AnswerCall("getMessages", MessagesAnswer(mails));
        AnswerCall("getConstantLocalization", TextsAnswer());
        Frames(1);
    }
    // Counts the calls sent since the test began, answered or not. A test that repeats an action
    // therefore compares with an earlier count or expects the running total.
    std::size_t Sent(const std::string& function) const {
        const auto names = Functions();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), function));
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (const auto& ref : Mailbox()->objectList) titles.push_back(ref->Title->text());
        return titles;
    }
};

TEST_F(MailScreensTest, EveryOpeningAsksForTheMessagesAndTheTextsAndTheListWaitsForBothAnswers) {
    game::UIMail* mailbox = Mailbox();
    mailbox->Show();
    EXPECT_EQ(Sent("getMessages"), 1u);
    EXPECT_EQ(Sent("getConstantLocalization"), 1u);
    EXPECT_TRUE(mailbox->Dirty);
    // Subject 90000001 is not among the names added in SetUp, so its title can come only from the
    // texts answer below.
    AnswerCall("getMessages", MessagesAnswer({Mail(1, 90101, false, true), Mail(2, 90000001, true, false)}));
    Frames(2);
    EXPECT_TRUE(mailbox->objectList.empty()) << "the texts are still out: an operator's subject would be missing";
    // An operator's message brings its own subject, which only this answer carries.
    AnswerCall("getConstantLocalization", TextsAnswer({{90000001, "Sorry for the wait"}}));
    Frames(1);
    EXPECT_FALSE(mailbox->Dirty);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Welcome!", "Sorry for the wait"}));
    const auto& unread = *mailbox->objectList[0];
    const auto& read = *mailbox->objectList[1];
    auto face = [](const game::MailListComponent& entry) {
        return dynamic_cast<engine::Image*>(entry.Button->targetGraphic())->sprite();
    };
    EXPECT_EQ(face(unread), unread.UnReadButtonSprite);
    EXPECT_EQ(face(read), read.ReadButtonSprite);
    // Without this, the two face checks would also pass if both sprites were the same.
    EXPECT_NE(unread.UnReadButtonSprite, unread.ReadButtonSprite);
    EXPECT_EQ(unread.Icon->sprite(), unread.UnReadIconSprite);
    EXPECT_EQ(read.Icon->sprite(), read.ReadIconSprite);
    EXPECT_TRUE(unread.RewardIcon->gameObject().activeSelf());
    // Mail's default reward type is 2, which shows as amber.
    EXPECT_EQ(unread.RewardIcon->sprite()->path, "UI/Amber");
    EXPECT_FALSE(read.RewardIcon->gameObject().activeSelf());
    EXPECT_FALSE(mailbox->EmptyText->activeSelf());

    // Closed and opened again: both asked for again.
    mailbox->Close();
    mailbox->Show();
    EXPECT_EQ(Sent("getMessages"), 2u);
    EXPECT_EQ(Sent("getConstantLocalization"), 2u);
}

TEST_F(MailScreensTest, SurplusEntriesGoFromTheFrontAndTheRestAreFilledAgain) {
    OpenMailbox({Mail(1, 90101, false, false), Mail(2, 90103, false, false), Mail(3, 90101, true, false),
                 Mail(4, 90103, true, false), Mail(5, 90101, false, true)});
    game::UIMail* mailbox = Mailbox();
    ASSERT_EQ(mailbox->objectList.size(), 5u);
    // Plain pointers kept for comparing identity only; the first two objects are gone after the
    // second opening and must not be dereferenced.
    std::vector<game::MailListComponent*> before;
    for (const auto& ref : mailbox->objectList) before.push_back(ref.Get());
    mailbox->Close();
    // Five entries meet three messages, so two are surplus. The old entries 2, 3 and 4 move to 0,
    // 1 and 2, and indexData has to follow, as it ties an entry to its message.
    OpenMailbox({Mail(3, 90101, true, false), Mail(4, 90103, true, false), Mail(5, 90101, false, true)});
    ASSERT_EQ(mailbox->objectList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mailbox->objectList[i].Get(), before[i + 2]) << "the first two entry objects went";
        EXPECT_EQ(mailbox->objectList[i]->indexData, static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Welcome!", "Storm warning", "Welcome!"}));
    EXPECT_EQ(mailbox->MailGroup->transform().childCount(), 3u) << "the two are destroyed";

    mailbox->Close();
    OpenMailbox({});
    EXPECT_TRUE(mailbox->objectList.empty());
    EXPECT_EQ(mailbox->MailGroup->transform().childCount(), 0u);
    EXPECT_TRUE(mailbox->EmptyText->activeSelf());
}

TEST_F(MailScreensTest, OnlyAnUnreadMessageWithoutARewardIsReportedReadWhenItOpens) {
    struct Case {
        const char* name;
        bool read;
        bool reward;
        bool notice;
        const char* confirm;
    };
    // A notice is expected only where both flags are false: a message already read needs none, and
    // one with a reward is settled by its claim.
    const Case cases[] = {
        {"an unread text", false, false, true, "OK"},
        {"a text read before", true, false, false, "OK"},
        {"an unclaimed reward", false, true, false, "Claim"},
    };
    // It is 2^53 + 1; passed through a double it would become 9007199254740992 and the messageid
    // check below would fail.
    std::int64_t id = 9007199254740993;  // beyond a double's whole numbers
    for (const Case& c : cases) {
        // The count carries over between rounds, so each round is measured against its own start.
        const std::size_t before = Sent("readTextMessage");
        Player().MailData = {Mail(id, 90101, c.read, c.reward)};
        game::UIMailText* view = View();
        view->Show(Player().MailData[0]);
        EXPECT_EQ(Sent("readTextMessage"), before + (c.notice ? 1 : 0)) << c.name;
        if (c.notice) {
            // The newest call is the last in the list, so this reads the notice just sent.
            EXPECT_EQ(Argument(transport->Calls().size() - 1, "messageid"), std::to_string(id)) << c.name;
            AnswerCall("readTextMessage", R"({"resultcode":1})");
            EXPECT_TRUE(Player().MailData[0].isread) << c.name << ": read in the client too";
        }
        EXPECT_EQ(view->Subject->text(), "Welcome!") << c.name;
        EXPECT_EQ(view->Content->text(), "Your island is ready.") << c.name;
        EXPECT_EQ(view->RewardLayout->activeSelf(), c.reward) << c.name;
        EXPECT_EQ(view->ConfirmText->text(), c.confirm) << c.name;
        view->Close();
        ++id;
    }
}

TEST_F(MailScreensTest, AClaimIsSentOnceAndTheViewClosesAfterHalfASecondAndItsAnswer) {
    Player().PlayerData->amber = 500;
    OpenMailbox({Mail(7, 90101, false, true), Mail(8, 90103, false, false)});
    // Entries follow the order of the answer, so the first one opens message 7, the one with the
    // reward.
    Mailbox()->objectList[0]->Button->Press();
    game::UIMailText* view = View();
    ASSERT_TRUE(view->IsShow());
    EXPECT_FALSE(Mailbox()->IsShow()) << "the view takes the mailbox's place";
    EXPECT_EQ(view->RewardQuantity->text(), "100");
    EXPECT_EQ(view->RewardIcon->sprite()->path, "UI/Amber");

    view->ConfirmButton->Press();
    // Calling the handler directly skips the disabled button, and Enter is a third way in; the
    // single call shows that the handler itself refuses repeats.
    view->OnClickConfirm();  // a second press, straight to the handler
    manager->OnPressEnter();
    EXPECT_EQ(Sent("claimMessageReward"), 1u);
    EXPECT_EQ(Argument(transport->Calls().size() - 1, "messageid"), "7");
    EXPECT_FALSE(view->ConfirmButton->interactable());
    Frames(12);  // 0.6 s, with the claim still out
    EXPECT_TRUE(view->IsShow()) << "the mailbox must not ask for the list before the claim is answered";
    // Taken before the answer, because the view may close, and the mailbox ask again, within the
    // frame AnswerCall runs.
    const std::size_t listsBefore = Sent("getMessages");
    // The answer carries the new total, not the gain: 500 held plus the reward of 100 gives 600.
    AnswerCall("claimMessageReward", R"({"resultcode":1,"data":{"playerinfo":{"amber":600}}})");
    Frames(1);
    EXPECT_FALSE(view->IsShow());
    EXPECT_TRUE(Mailbox()->IsShow());
    EXPECT_EQ(Sent("getMessages"), listsBefore + 1) << "closing refreshes the mailbox";
    EXPECT_EQ(Player().PlayerData->amber, 600) << "the counter rises";
    // The reopened mailbox's getMessages is still unanswered, so these flags were changed in the
    // client by the claim and not by a fresh list.
    EXPECT_TRUE(Player().MailData[0].isread);
    EXPECT_FALSE(Player().MailData[0].isreward);
    EXPECT_EQ(Count("GainReward"), 1);
    EXPECT_EQ(Sent("claimMessageReward"), 1u);

    // Opened again, it is a read message with nothing to claim: its button only closes.
    Player().MailData[0].isreward = false;
    view->Show(Player().MailData[0]);
    EXPECT_FALSE(view->RewardLayout->activeSelf());
    EXPECT_EQ(view->ConfirmText->text(), "OK");
    view->OnClickConfirm();
    // 11 frames make 0.55 s, just past the half second; no call is out this time, so the delay
    // alone decides.
    Frames(11);
    EXPECT_FALSE(view->IsShow());
    EXPECT_EQ(Sent("claimMessageReward"), 1u) << "no second claim";
    EXPECT_EQ(Sent("readTextMessage"), 0u) << "a read message is not reported again";
}

TEST_F(MailScreensTest, ConfirmingATextMessageClosesHalfASecondLaterAndARefusedClaimChangesNothing) {
    Player().MailData = {Mail(3, 90103, true, false)};
    game::UIMailText* view = View();
    view->Show(Player().MailData[0]);
    view->OnClickConfirm();
    // The two checks bracket the half second: still open at 0.45 s, closed at 0.55 s after two
    // more frames.
    Frames(9);  // 0.45 s
    EXPECT_TRUE(view->IsShow());
    Frames(2);
    EXPECT_FALSE(view->IsShow());
    EXPECT_TRUE(Mailbox()->IsShow());
    EXPECT_EQ(Sent("claimMessageReward"), 0u);

    Player().PlayerData->amber = 500;
    Player().MailData = {Mail(4, 90101, false, true)};
    view->Show(Player().MailData[0]);
    view->OnClickConfirm();
    // Result code 0 is a refusal. It still counts as an answer, so the view closes after the
    // delay, while the amber and the reward flag stay as they were.
    AnswerCall("claimMessageReward", R"({"resultcode":0})");
    Frames(11);
    EXPECT_FALSE(view->IsShow());
    EXPECT_EQ(Player().PlayerData->amber, 500);
    EXPECT_TRUE(Player().MailData[0].isreward) << "still there to claim";
    EXPECT_EQ(Count("GainReward"), 0);
}

TEST_F(MailScreensTest, EachRewardShowsItsOwnIcon) {
    const std::pair<game::RewardType, const char*> cases[] = {
        {game::RewardType::Amber, "UI/Amber"},     {game::RewardType::Food, "UI/Food"},
        {game::RewardType::Seed, "UI/Seed"},       {game::RewardType::Battery, "UI/Battery"},
        // No inventory for items: a gift, never the icon of the message shown before.
        {game::RewardType::Item, "UI/Bonus"},
    };
    // One view serves all rounds, and each expected icon differs from the one before, so an icon
    // left over from the last message is caught.
    game::UIMailText* view = View();
    for (const auto& [type, path] : cases) {
        const auto mail = Mail(1, 90101, false, true, static_cast<std::int32_t>(type), 3);
        view->Show(mail);
        // Stops the test on a missing sprite, since the next line reads its path.
        ASSERT_NE(view->RewardIcon->sprite(), nullptr) << path;
        EXPECT_EQ(view->RewardIcon->sprite()->path, path);
        // The mailbox's static lookup must agree with the view, so list and message show the same
        // icon for a reward.
        EXPECT_EQ(game::UIMail::RewardIcon(static_cast<std::int32_t>(type))->path, path);
        view->Close();
    }
}

} // namespace
} // namespace atl::test
