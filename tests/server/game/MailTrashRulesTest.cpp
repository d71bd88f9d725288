// The mailbox and the trash.

#include "GameFixture.hpp"

namespace atl::server::testing {
namespace {

using MailTrashRulesTest = GameFixture;

// Follows mail and trash from listing to claim, using the message list and the player info in the
// answers as evidence. A claim moves an item into a state where the next claim is refused: for
// good with a mail, until the cooldown ends with trash. Refusals are tried before the successful
// claim as well, which shows that they do not use the reward up.
TEST_F(MailTrashRulesTest, WelcomeMailPaysItsRewardOnce) {
    Json player = Login();
    Json mails = Call("getMessages")["data"]["playermessage"];
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["subjecttid"], 16001);
    EXPECT_EQ(mails[0]["contenttid"], 16002);
    EXPECT_TRUE(mails[0]["isreward"].get<bool>());
    // Ids are listed as numbers but passed back as text, hence the conversion.
    const std::string id = std::to_string(mails[0]["id"].get<std::int64_t>());

    Login("bob");
    ExpectRefused("claimMessageReward", {{"messageid", id}}, 0, "bob"); // not bob's
    // A parser that stopped at the first non-digit would read this as 1, so the whole text has to
    // be a number.
    ExpectRefused("claimMessageReward", {{"messageid", "1x"}});
    Json answer = Call("claimMessageReward", {{"messageid", id}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"],
              player["amber"].get<int>() + mails[0]["rewardqty"].get<int>());
    ExpectRefused("claimMessageReward", {{"messageid", id}});
    // Claiming also marks the mail as read, without a call to readTextMessage.
    EXPECT_TRUE(Call("getMessages")["data"]["playermessage"][0]["isread"].get<bool>());
}

TEST_F(MailTrashRulesTest, ReadingMarksTheMessage) {
    Login();
    ASSERT_TRUE(service_->SendMail({.to = "alice", .title = "Hi", .body = "No reward here."}, nullptr));
    Json mails = Call("getMessages")["data"]["playermessage"];
    // The welcome mail is at index 0, so the operator's mail is at index 1.
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_FALSE(mails[1]["isreward"].get<bool>());
    const std::string id = std::to_string(mails[1]["id"].get<std::int64_t>());
    ExpectRefused("claimMessageReward", {{"messageid", id}}); // nothing to claim
    EXPECT_EQ(Call("readTextMessage", {{"messageid", id}})["resultcode"], 1);
    EXPECT_TRUE(Call("getMessages")["data"]["playermessage"][1]["isread"].get<bool>());
    // Reading an id that does not exist is refused instead of being ignored.
    ExpectRefused("readTextMessage", {{"messageid", "999999"}});
}

TEST_F(MailTrashRulesTest, TrashPaysOncePerCleaningAndComesBackAfterItsCooldown) {
    Json player = Login();
    Json answer = Call("refreshTrash");
    ASSERT_EQ(answer["resultcode"], 1);
    Json trash = answer["data"]["playertrash"];
    ASSERT_EQ(trash.size(), 4u);
    for (const auto& t : trash)
        EXPECT_TRUE(t["isavailable"].get<bool>());
    // Kind 1 (fixture): 5 amber, back after 600 seconds.
    answer = Call("claimTrash", {{"trashid", "1"}});
    ASSERT_EQ(answer["resultcode"], 1);
    EXPECT_EQ(answer["data"]["playerinfo"]["amber"], player["amber"].get<int>() + 5);
    // The claim's own answer already shows the kind as unavailable, so no refresh is needed to see
    // it.
    EXPECT_FALSE(answer["data"]["playertrash"][0]["isavailable"].get<bool>());
    EXPECT_EQ(answer["data"]["playerinfo"]["mission5counter"], 1); // litter collected
    ExpectRefused("claimTrash", {{"trashid", "1"}});
    // The cooldown runs from the claim. At 599 seconds it still refuses, and one more second makes
    // exactly 600, which is enough.
    Advance(std::chrono::seconds(599));
    ExpectRefused("claimTrash", {{"trashid", "1"}});
    Advance(std::chrono::seconds(1));
    EXPECT_TRUE(Call("refreshTrash")["data"]["playertrash"][0]["isavailable"].get<bool>());
    // Coming back means it can be claimed again, not merely that it is listed as available.
    EXPECT_EQ(Call("claimTrash", {{"trashid", "1"}})["resultcode"], 1);
    // An unknown kind and a word in place of a number are both refused.
    ExpectRefused("claimTrash", {{"trashid", "77"}});
    ExpectRefused("claimTrash", {{"trashid", "one"}});
}

} // namespace
} // namespace atl::server::testing
