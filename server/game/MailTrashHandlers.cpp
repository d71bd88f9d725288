// The mailbox and the trash on the island.

#include "records/player/MailDataServerRespond.hpp"
#include "records/player/TrashDataServerRespond.hpp"
#include "server/game/Handlers.hpp"

#include <utility>
#include <algorithm>

namespace atl::server::handlers {

namespace {

/// The player's trash as it lies now: cleaned trash comes back once its
/// kind's cdtime has passed, and kinds added to the table since appear.
std::vector<game::TrashData> CurrentTrash(CallContext& c, const PlayerRow& row) {
    // Works on a copy of the stored rows and writes nothing itself, so a caller that changes an
    // entry must put the list back through the transaction.
    auto list = c.tx.Trash(c.uid);
    for (auto& trash : list) {
        auto kind = c.rules.tables.trash.find(trash.trashid);
        // A stored trash whose kind is no longer in the table stays in the list as it was stored,
        // since there is no cooldown to apply.
        if (kind == c.rules.tables.trash.end()) continue;
        // The cooldown counts from the last claim and ends inclusively: with lastclaimtime 1000
        // and cdtime 60 the trash is back at 1060, not at 1059.
        if (!trash.isavailable && static_cast<double>(c.now) >= trash.lastclaimtime + kind->second->cdtime) {
            trash.isavailable = true;
            trash.clickcount = 0;
        }
    }
    // Adds each table kind the player has no row for, available at once. The id check against the
    // list keeps a kind from appearing twice.
    for (const auto& kind : c.rules.tables.all.data->constanttrash) {
        if (std::none_of(list.begin(), list.end(), [&](const auto& t) { return t.trashid == kind.id; })) {
            game::TrashData trash;
            trash.playerid = row.playerid;
            trash.trashid = kind.id;
            trash.isavailable = true;
            list.push_back(trash);
        }
    }
    return list;
}

// Copies the player's info into the answer at the moment of the call, so rewards and mission
// counts must already be applied to the row. The commit flag is handed on to Answer: true after a
// claim, false for a plain reading.
void AnswerTrash(CallContext& c, const PlayerRow& row, std::vector<game::TrashData> list, bool commit) {
    game::TrashDataServerRespond respond;
    respond.resultcode = game::ServerRespondCode::Success;
    auto& data = respond.data.emplace();
    data.playertrash = std::move(list);
    data.playerinfo = std::make_shared<game::PlayerData>(row.info);
    Answer(c, std::move(respond), commit);
}

// An endtime of zero or less means the mail never expires. The end itself still counts as valid:
// with endtime 500 the mail can be read at 500 and is expired at 501.
bool Expired(const game::PlayerMailData& mail, std::int64_t now) {
    return mail.endtime > 0 && now > mail.endtime;
}

} // namespace

void GetMessages(CallContext& c) {
    if (!c.tx.LoadPlayer(c.uid)) return Refuse(c);
    game::MailDataServerRespond respond;
    respond.resultcode = game::ServerRespondCode::Success;
    auto& data = respond.data.emplace();
    // Expired mail is only left out of the answer; it is not deleted from the store here.
    for (auto& mail : c.tx.Mails(c.uid)) {
        if (!Expired(mail, c.now)) data.playermessage.push_back(std::move(mail));
    }
    Answer(c, std::move(respond), false);
}

void ReadTextMessage(CallContext& c) {
    const auto id = c.args.Int64("messageid");
    if (!id) return Refuse(c);
    // The player is loaded only to check that it exists; the row is neither changed nor sent back.
    if (!c.tx.LoadPlayer(c.uid)) return Refuse(c);
    auto mail = c.tx.Mail(c.uid, *id);
    if (!mail || Expired(*mail, c.now)) return Refuse(c);
    mail->isread = true;
    c.tx.PutMail(c.uid, *mail);
    AnswerText(c, "{\"resultcode\":1}", 1, true);
}

// The isreward flag is what guards against a second payout: it is required before the grant and
// cleared in the same transaction that saves the player, so a repeated call with the same id is
// refused.
void ClaimMessageReward(CallContext& c) {
    const auto id = c.args.Int64("messageid");
    if (!id) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    auto mail = c.tx.Mail(c.uid, *id);
    if (!mail || Expired(*mail, c.now) || !mail->isreward) return Refuse(c);
    GrantReward(row->info, static_cast<game::RewardType>(mail->rewardtype), mail->rewardqty);
    // Claimed once: the message stays as a read message without reward.
    mail->isreward = false;
    mail->isread = true;
    c.tx.PutMail(c.uid, *mail);
    SaveAndAnswer(c, *row, {.info = true});
}

void ClaimTrash(CallContext& c) {
    const auto id = c.args.Int("trashid");
    if (!id) return Refuse(c);
    auto kind = c.rules.tables.trash.find(*id);
    if (kind == c.rules.tables.trash.end()) return Refuse(c);
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    auto list = CurrentTrash(c, *row);
    // Searches the refreshed list rather than the stored rows, so trash whose cooldown has just
    // ended, or which was never stored, can be claimed too.
    auto trash = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.trashid == *id; });
    if (trash == list.end() || !trash->isavailable) return Refuse(c);
    trash->isavailable = false;
    trash->clickcount = 0;
    trash->lastclaimtime = static_cast<double>(c.now);
    GrantReward(row->info, kind->second->rewardtype, kind->second->rewardqty);
    CountMission(c.rules, row->info, game::MissionType::CollectLitter, 1);
    // Stores the whole list, not just the claimed entry, which also saves the cooldown resets and
    // new kinds CurrentTrash worked out. This must come before the list is moved into the answer
    // below.
    for (const auto& t : list)
        c.tx.PutTrash(c.uid, t);
    c.tx.SavePlayer(*row);
    AnswerTrash(c, *row, std::move(list), true);
}

// Nothing is saved here. The state follows from the stored claim times and the table, so the next
// call can work it out again.
void RefreshTrash(CallContext& c) {
    auto row = LoadPlayer(c);
    if (!row) return Refuse(c);
    AnswerTrash(c, *row, CurrentTrash(c, *row), false);
}

} // namespace atl::server::handlers
