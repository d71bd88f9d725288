/*
 * Keeps the list of messages in step with the player's data. Show marks the list dirty and sends
 * the requests, Update holds back until the gateway awaits nothing, and UpdateUI then refills the
 * entries. Entries are reused and carry their message's index, which a tap hands to
 * OnClickComponent to open that message in UIMailText.
 */
#include "game/ui/UIMail.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/RewardType.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIMailText.hpp"

namespace atl::game {

void UIMail::Show() {
    Dirty = true;
    if (PlayerController* player = PlayerController::TryGet()) player->GetMailData();
    if (RTDBConnection* gateway = RTDBConnection::TryGet()) {
        // The handler captures nothing of the mailbox and looks the tables up when the answer
        // comes, so it does not depend on this screen still existing.
        gateway->GetConstantLocalization([](RTDBConnection* sender, const GeneralEventArgs& result) {
            if (TableController* tables = TableController::TryGet()) tables->InitLocaliztion(sender, result);
        });
    }
    UIControllerBasic::Show();
}

void UIMail::Close() { UIControllerBasic::Close(); }

void UIMail::Update() {
    UIControllerBasic::Update();
    if (!Dirty) return;
    const RTDBConnection* gateway = RTDBConnection::TryGet();
    // Dirty stays set while an answer is awaited, so the check repeats next frame. With no gateway
    // there is nothing to wait for, and the list is built from the messages the player already
    // holds.
    if (gateway && gateway->IsWaiting()) return;
    UpdateUI();
    Dirty = false;
}

std::shared_ptr<const engine::Texture> UIMail::RewardIcon(std::int32_t rewardType) {
    // Kept for values the switch does not name, including numbers outside RewardType.
    const char* path = "UI/Bonus";
    switch (static_cast<RewardType>(rewardType)) {
    case RewardType::Amber: path = "UI/Amber"; break;
    case RewardType::Food: path = "UI/Food"; break;
    case RewardType::Seed: path = "UI/Seed"; break;
    case RewardType::Battery: path = "UI/Battery"; break;
    default: break;
    }
    return engine::Resources::Load<engine::Texture>(path);
}

void UIMail::UpdateUI() {
    const PlayerController* player = PlayerController::TryGet();
    const TableController* tables = TableController::TryGet();
    engine::GameObject* group = MailGroup.Get();
    if (!player || !group) return;
    const auto& messages = player->MailData;
    // Entries destroyed elsewhere are dropped first, so the size compared below counts live ones
    // and objectList[i] resolves.
    std::erase_if(objectList, [](const auto& ref) { return ref.Get() == nullptr; });
    // Surplus entries go from the front; the rest are filled again below.
    while (objectList.size() > messages.size()) {
        if (MailListComponent* first = objectList.front().Get()) {
            // Out of the layout at once; the object itself goes at the end of the frame.
            first->gameObject().SetActive(false);
            engine::Destroy(&first->gameObject());
        }
        objectList.erase(objectList.begin());
    }
    engine::Ref<UIMail> self(this);
    // With 3 entries and 5 messages, indexes 0 to 2 are refilled and 3 and 4 appended; with 5
    // entries and 3 messages, two have already gone and the rest take indexes 0 to 2.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const PlayerMailData& mail = messages[i];
        if (i == objectList.size()) {
            engine::GameObject* made = EntryTemplate ? engine::Instantiate(EntryTemplate, &group->transform()) : nullptr;
            MailListComponent* entry = made ? made->GetComponent<MailListComponent>() : nullptr;
            if (!entry) {
                engine::Log::Error("UIMail: the entry template made no mail entry");
                return;
            }
            objectList.emplace_back(entry);
        }
        MailListComponent* entry = objectList[i].Get();
        entry->SetData(static_cast<std::int32_t>(i), tables ? tables->GetContentText(mail.subjecttid) : std::string(),
                       mail.isread, [self](std::int32_t index) {
                           if (UIMail* mailbox = self.Get()) mailbox->OnClickComponent(index);
                       });
        // Null is passed on purpose when there is no reward: a reused entry may have had an icon
        // before.
        entry->SetReward(mail.isreward ? RewardIcon(mail.rewardtype) : nullptr);
    }
    if (engine::GameObject* empty = EmptyText.Get()) empty->SetActive(messages.empty());
}

void UIMail::OnClickComponent(std::int32_t index) {
    const PlayerController* player = PlayerController::TryGet();
    // The index dates from the last fill, and the messages may have been replaced since, so it is
    // checked against the current list.
    if (!player || index < 0 || static_cast<std::size_t>(index) >= player->MailData.size()) return;
    UIController* manager = UIController::TryGet();
    if (!manager) return;
    if (auto* view = manager->GetController<UIMailText>(UITAG::UIMailText)) {
        // A copy: the list may be replaced by an answer while the message is open.
        const PlayerMailData data = player->MailData[static_cast<std::size_t>(index)];
        view->Show(data);
    }
}

} // namespace atl::game
