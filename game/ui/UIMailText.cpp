/*
 * Shows one message, claims its reward and leads back to the mailbox. Show resets the flags and
 * fills the view; OnClickConfirm sends the claim if there is one and starts DelayClose, which ends
 * in Close. The claim's answer and the coroutine meet in claimPending_: the click sets it, the
 * answer clears it, and the coroutine waits for that.
 */
#include "game/ui/UIMailText.hpp"

#include "engine/core/GameObject.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/RewardType.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMail.hpp"

namespace atl::game {
namespace {

// Gives an empty string while there is no table controller.
std::string ContentText(std::int32_t id) {
    const TableController* tables = TableController::TryGet();
    return tables ? tables->GetContentText(id) : std::string();
}

} // namespace

void UIMailText::Show(const PlayerMailData& data) {
    // Flags left over from an earlier message would block this one's claim or its closing.
    claimSent_ = false;
    claimPending_ = false;
    closing_ = false;
    // A read mark a message already has would change nothing in the store.
    if (!data.isreward && !data.isread) {
        if (PlayerController* player = PlayerController::TryGet()) player->ReadTextMessage(data.id);
    }
    UpdateUI(data);
    UIControllerBasic::Show();
}

void UIMailText::UpdateUI(const PlayerMailData& data) {
    if (engine::Text* content = Content.Get()) content->SetText(ContentText(data.contenttid));
    if (engine::Text* subject = Subject.Get()) subject->SetText(ContentText(data.subjecttid));
    if (engine::GameObject* layout = RewardLayout.Get()) layout->SetActive(data.isreward);
    if (data.isreward) {
        if (engine::Image* icon = RewardIcon.Get()) {
            switch (static_cast<RewardType>(data.rewardtype)) {
            case RewardType::Amber: icon->SetSprite(AmberIcon); break;
            case RewardType::Food: icon->SetSprite(FoodIcon); break;
            case RewardType::Seed: icon->SetSprite(SeedIcon); break;
            // Never the icon of the message shown before.
            case RewardType::Battery: icon->SetSprite(BatteryIcon); break;
            default: icon->SetSprite(GiftIcon); break;
            }
        }
        if (engine::Text* quantity = RewardQuantity.Get()) quantity->SetText(std::to_string(data.rewardqty));
    }
    if (engine::Text* confirm = ConfirmText.Get()) confirm->SetText(ContentText(data.isreward ? 10008 : 10320));
    // OnClickConfirm disables the button, so it is enabled again for the next message.
    if (engine::Button* button = ConfirmButton.Get()) button->SetInteractable(true);
    // The claim and the check of its answer both work from this copy.
    mailData = data;
}

void UIMailText::Close() {
    closing_ = false;
    UIControllerBasic::Close();
    UIController* manager = UIController::TryGet();
    if (UIControllerBasic* mailbox = manager ? manager->GetController(UITAG::UIMail) : nullptr) mailbox->Show();
}

void UIMailText::OnClickClose() { Close(); }

void UIMailText::OnClickConfirm() {
    if (mailData.isreward && !claimSent_) {
        if (PlayerController* player = PlayerController::TryGet()) {
            // Both flags are set before the call; set after it, they would overwrite the result of
            // an answer that arrived immediately.
            claimSent_ = true;
            claimPending_ = true;
            engine::Ref<UIMailText> self(this);
            const std::int64_t id = mailData.id;
            player->ClaimMessageReward(id, [self, id](bool success) {
                UIMailText* view = self.Get();
                // If message 7's answer arrives while message 9 is shown, it must not clear the
                // pending flag or the reward of 9.
                if (!view || view->mailData.id != id) return;
                // Cleared before success is checked, because a failed claim must also release
                // DelayClose.
                view->claimPending_ = false;
                if (!success) return;
                view->mailData.isread = true;
                view->mailData.isreward = false;
                UIController::PlaySE("GainReward");
            });
        }
    }
    if (closing_) return;
    closing_ = true;
    // Pressed once: a second press (or Enter) would claim nothing more.
    if (engine::Button* button = ConfirmButton.Get()) button->SetInteractable(false);
    StartCoroutine(DelayClose());
}

engine::Coroutine UIMailText::DelayClose() {
    // The two waits run in sequence: an answer after 0.2 s still closes at about 0.5 s, one after
    // 2 s closes at about 2 s.
    co_await engine::WaitForSeconds(0.5f);
    // The mailbox asks for the messages as it opens: after the claim's
    // answer, so that the list it gets already holds the claim.
    co_await engine::WaitUntil([this] { return !claimPending_; });
    Close();
}

} // namespace atl::game
