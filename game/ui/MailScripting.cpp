/*
 * Adds the "mail", "bind" and "trade" sections to the state dump, each built from the screens that
 * are open when the dump runs. The callbacks look up the screens and the player again on each run,
 * and return before writing anything when what they need is absent. Player records and label texts
 * are written as separate values, so a script can tell what the data says from what the screen
 * displays. The helpers that write an object expect their caller to have written the key, and use
 * null for a part that is not shown.
 */
#include "game/ui/MailScripting.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/RewardType.hpp"
#include "game/ui/UIBind.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMail.hpp"
#include "game/ui/UIMailText.hpp"
#include "game/ui/UITrade.hpp"

#include <cmath>
#include <string>

namespace atl::game {
namespace {

using json::JsonBuilder;

// Finds the open screen for a tag. The cast gives null if the screen behind the tag is not a
// `Screen`, so a wrong pairing of type and tag looks the same as a closed screen.
template <class Screen>
Screen* Open(UITAG tag) {
    const UIController* manager = UIController::TryGet();
    return manager ? dynamic_cast<Screen*>(manager->FindOpen(tag)) : nullptr;
}

// A label that is not set gives an empty string, the same as a label with no text.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* t = label.Get();
    return t ? t->text() : std::string();
}

// Takes the parents into account: an object that is active itself but sits in a hidden group is
// not shown.
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

void RewardOf(JsonBuilder& out, std::int32_t type, std::int32_t quantity) {
    out.BeginObject();
    out.Key("type");
    out.String(EnumName(static_cast<RewardType>(type)));
    out.Key("quantity");
    out.Int(quantity);
    out.EndObject();
}

// Joins two sources: the rows on screen and the player's mail records, matched by each row's
// indexData. Without a player the rows are still listed, with null for id and reward.
void List(JsonBuilder& out, const UIMail& mailbox) {
    const PlayerController* player = PlayerController::TryGet();
    out.BeginObject();
    out.Key("dirty");
    out.Bool(mailbox.Dirty);
    out.Key("empty");
    out.Bool(Shown(mailbox.EmptyText.Get()));
    // 1 with the list at its top, 0 at its bottom.
    out.Key("scroll");
    // Rounded to a thousandth: a glide that settles ends there, however its last fraction falls.
    if (const engine::ScrollRect* scroll = mailbox.MailScrollView.Get())
        out.Double(std::round(scroll->verticalNormalizedPosition() * 1000.0) / 1000.0);
    else out.Null();
    out.Key("entries");
    out.BeginArray();
    for (const auto& ref : mailbox.objectList) {
        const MailListComponent* entry = ref.Get();
        // Inactive rows stay in objectList but display no message, so they are not entries of the
        // dump.
        if (!entry || !entry->gameObject().activeSelf()) continue;
        out.BeginObject();
        out.Key("index");
        out.Int(entry->indexData);
        const auto index = static_cast<std::size_t>(entry->indexData);
        // A row's index may point past the records, so both ends are checked before the address is
        // taken. With 3 records, indices 0 to 2 find one and 3 gives null. The sign is tested on
        // the signed value because a negative index has already wrapped to a huge one in the cast
        // above.
        const PlayerMailData* mail =
            player && entry->indexData >= 0 && index < player->MailData.size() ? &player->MailData[index] : nullptr;
        out.Key("id");
        if (mail) out.Int(mail->id);
        else out.Null();
        out.Key("title");
        out.String(TextOf(entry->Title));
        out.Key("read");
        out.Bool(entry->isRead);
        out.Key("reward");
        // Needs the record and a visible icon: the icon tells that a reward is displayed, and the
        // record supplies its type and quantity.
        if (mail && Shown(entry->RewardIcon ? &entry->RewardIcon->gameObject() : nullptr)) {
            RewardOf(out, mail->rewardtype, mail->rewardqty);
        } else {
            out.Null();
        }
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
}

// Describes the opened message. `reward` follows what is displayed, while `claim` follows the
// record and the request, so one can be null while the other is not.
void Message(JsonBuilder& out, const UIMailText& view) {
    const PlayerMailData& mail = view.mailData;
    out.BeginObject();
    out.Key("id");
    out.Int(mail.id);
    out.Key("subject");
    out.String(TextOf(view.Subject));
    out.Key("content");
    out.String(TextOf(view.Content));
    out.Key("reward");
    if (Shown(view.RewardLayout.Get())) {
        out.BeginObject();
        out.Key("type");
        out.String(EnumName(static_cast<RewardType>(mail.rewardtype)));
        out.Key("quantity");
        // The label's text, not a number; the numeric quantity is under `claim`.
        out.String(TextOf(view.RewardQuantity));
        out.Key("icon");
        const engine::Image* icon = view.RewardIcon.Get();
        if (icon && icon->sprite()) out.String(icon->sprite()->path);
        else out.Null();
        out.EndObject();
    } else {
        out.Null();
    }
    out.Key("confirm");
    out.BeginObject();
    out.Key("text");
    out.String(TextOf(view.ConfirmText));
    out.Key("interactable");
    out.Bool(view.ConfirmButton && view.ConfirmButton->interactable());
    out.EndObject();
    out.Key("claim");
    // claimSent keeps the object in the dump after a claim has gone out, even if isreward is false
    // by then.
    if (mail.isreward || view.claimSent()) {
        out.BeginObject();
        out.Key("type");
        out.String(EnumName(static_cast<RewardType>(mail.rewardtype)));
        out.Key("quantity");
        out.Int(mail.rewardqty);
        out.Key("sent");
        out.Bool(view.claimSent());
        out.EndObject();
    } else {
        out.Null();
    }
    out.EndObject();
}

// Writes three views of one address: `bound` from the player's data, `shown` from the label, and
// `field` for what is being typed. They can differ, for instance while a new address is entered
// but not yet bound.
void Address(JsonBuilder& out, const std::string& bound, const engine::Ref<engine::Text>& label,
             const engine::Ref<engine::GameObject>& shownGroup, const engine::Ref<engine::InputField>& fieldRef) {
    out.BeginObject();
    out.Key("bound");
    out.String(bound);
    out.Key("shown");
    if (Shown(shownGroup.Get())) out.String(TextOf(label));
    else out.Null();
    out.Key("field");
    const engine::InputField* field = fieldRef.Get();
    // The field object is written only while the input is visible, so its text, caret and
    // selection are not reported for a hidden input.
    if (field && field->gameObject().activeInHierarchy()) {
        out.BeginObject();
        out.Key("text");
        out.String(field->text());
        out.Key("focused");
        out.Bool(field->isFocused());
        out.Key("caret");
        out.Int(field->caretPosition());
        out.Key("selection");
        out.String(field->selectedText());
        out.Key("composition");
        out.String(field->compositionText());
        out.EndObject();
    } else {
        out.Null();
    }
    out.EndObject();
}

} // namespace

void RegisterMailScripting(engine::StateDump& dump) {
    // After the shops and panels (71–77) and the main screen (78).
    const int rank = engine::DumpRank::Screens + 9;
    dump.Register("mail", rank, [](JsonBuilder& out) {
        const auto* mailbox = Open<UIMail>(UITAG::UIMail);
        const auto* view = Open<UIMailText>(UITAG::UIMailText);
        // One open screen is enough for the section; the other one's key is then null.
        if (!mailbox && !view) return;
        out.BeginObject();
        out.Key("list");
        if (mailbox) List(out, *mailbox);
        else out.Null();
        out.Key("message");
        if (view) Message(out, *view);
        else out.Null();
        out.EndObject();
    });
    dump.Register("bind", rank, [](JsonBuilder& out) {
        const auto* screen = Open<UIBind>(UITAG::UIBind);
        if (!screen) return;
        const PlayerController* player = PlayerController::TryGet();
        // The user record can be missing even when the player exists; both cases lead to an empty
        // `bound` below.
        const GameUserData* user = player && player->GameUser ? player->GameUser.get() : nullptr;
        out.BeginObject();
        out.Key("eth");
        Address(out, user ? user->ethaddress : std::string(), screen->ETFAddress, screen->ETHShownGroup,
                screen->ETHInputField);
        out.Key("thunder");
        Address(out, user ? user->thunderaddress : std::string(), screen->THUAddress, screen->THUShownGroup,
                screen->THUInputField);
        out.Key("pending");
        out.Bool(screen->bindPending());
        out.EndObject();
    });
    dump.Register("trade", rank, [](JsonBuilder& out) {
        const auto* screen = Open<UITrade>(UITAG::UITrade);
        const PlayerController* player = PlayerController::TryGet();
        // The player's data is dereferenced further down, so unlike the bind section this one is
        // left out entirely without it.
        if (!screen || !player || !player->PlayerData) return;
        out.BeginObject();
        out.Key("allowance");
        out.Int(player->GetWithdrawBalance());
        out.Key("amount");
        out.Int(player->GetWithdrawAmount());
        out.Key("amber");
        out.Int(player->PlayerData->amber);
        out.Key("fxRate");
        out.Double(screen->FXRate);
        out.Key("limit");
        if (Shown(screen->LimitLayout.Get())) out.String(TextOf(screen->LimitText));
        else out.Null();
        // Decides for the whole trading part: the text keys below and canTrade all depend on it.
        const bool trading = Shown(screen->TradeLayout.Get());
        // Keeps the key but writes null while the trading part is hidden, so that text left in a
        // hidden label is not taken for something on screen.
        auto shownText = [&](std::string_view key, const engine::Ref<engine::Text>& label) {
            out.Key(key);
            if (trading) out.String(TextOf(label));
            else out.Null();
        };
        shownText("amberText", screen->AmberPrice);
        shownText("krvText", screen->KRVPrice);
        shownText("allowanceText", screen->AllowanceText);
        shownText("wallet", screen->WalletText);
        out.Key("canTrade");
        // A button in a hidden layout can still be interactable, so the layout has to be shown as
        // well.
        out.Bool(trading && screen->TradeButton && screen->TradeButton->interactable());
        out.Key("linkWallet");
        out.Bool(screen->LinkWalletButton && Shown(&screen->LinkWalletButton->gameObject()));
        out.Key("pending");
        out.Bool(screen->withdrawPending());
        out.Key("answer");
        // Null as long as the screen holds no answer; otherwise the result code and the
        // withdrawal's fields are written as they were received, whatever the code is.
        if (const auto& answered = screen->lastAnswer()) {
            out.BeginObject();
            out.Key("resultcode");
            out.Int(static_cast<std::int64_t>(answered->code));
            out.Key("txid");
            out.String(answered->withdraw.txid);
            out.Key("fromamber");
            out.Int(answered->withdraw.fromamber);
            out.Key("afterdaily");
            out.Int(answered->withdraw.afterdaily);
            out.Key("afterweekly");
            out.Int(answered->withdraw.afterweekly);
            out.Key("aftermonthly");
            out.Int(answered->withdraw.aftermonthly);
            out.EndObject();
        } else {
            out.Null();
        }
        out.EndObject();
    });
}

} // namespace atl::game
