#pragma once

#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "game/ui/MailListComponent.hpp"
#include "game/ui/UIControllerBasic.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace atl::game {

struct PlayerMailData;

/// The mailbox: the player's messages by subject, read and unread, in the
/// server's order, in a list that scrolls (wheel and drag). Every opening
/// asks the server for the messages and for the texts again (an operator's
/// message brings subject and body texts of its own) and rebuilds the list
/// once nothing is awaited any more. A message opens in UIMailText.
class UIMail : public UIControllerBasic {
public:
    /// Builds one entry (a MailListComponent) under a parent.
    std::shared_ptr<const engine::Template> EntryTemplate;
    /// Parent of the entries.
    engine::Ref<engine::GameObject> MailGroup;
    /// The list is rebuilt once the server has answered.
    bool Dirty = false;
    /// The entries, in list order; kept between openings (only the surplus
    /// ones go).
    std::vector<engine::Ref<MailListComponent>> objectList;
    engine::Ref<engine::ScrollRect> MailScrollView;
    /// "No messages yet", shown over an empty list.
    engine::Ref<engine::GameObject> EmptyText;

    /// Marks the list for a rebuild, asks for the messages and the texts, opens.
    void Show() override;
    void Close() override;
    /// Rebuilds the list from the player's messages: surplus entries go (the
    /// first ones), the others are filled in order, new ones appended.
    void UpdateUI();
    /// Opens the message at `index` of the list.
    void OnClickComponent(std::int32_t index);

    /// The icon of a reward of `rewardType` (a RewardType value): amber,
    /// food, seeds, batteries; a gift for anything else.
    [[nodiscard]] static std::shared_ptr<const engine::Texture> RewardIcon(std::int32_t rewardType);

    [[nodiscard]] std::string_view ClassName() const override { return "UIMail"; }

protected:
    /// The rebuild, once Dirty and no answer is awaited.
    void Update() override;
};

} // namespace atl::game
