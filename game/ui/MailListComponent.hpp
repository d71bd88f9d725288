#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace atl::game {

/// One message of the mailbox: a wide button with the message's subject,
/// its face and envelope telling read from unread, and the icon of the
/// reward it still carries.
class MailListComponent : public engine::Component {
public:
    using ClickCallback = std::function<void(std::int32_t index)>;

    /// The button's face for a read and for an unread message.
    std::shared_ptr<const engine::Texture> ReadButtonSprite, UnReadButtonSprite;
    /// The envelope beside the subject: open once read, closed before.
    std::shared_ptr<const engine::Texture> ReadIconSprite, UnReadIconSprite;
    engine::Ref<engine::Text> Title;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Image> Icon;
    /// The reward's icon at the right end, shown while there is one to claim.
    engine::Ref<engine::Image> RewardIcon;
    /// The message's position in the message list.
    std::int32_t indexData = 0;
    ClickCallback clickCallback;
    /// As last set (the state dump reads it).
    bool isRead = false;

    /// Shows the message at `index`: its subject, read or unread.
    void SetData(std::int32_t index, std::string title, bool read, ClickCallback callback);
    /// The reward still to claim (null: none).
    void SetReward(std::shared_ptr<const engine::Texture> icon);
    /// The button: the callback with indexData.
    void OnClick();
};

} // namespace atl::game
