/*
 * Fills one mailbox row from the values it is given and reports a click with the row's index.
 * Widgets that are not set are skipped, while the index, read flag and callback are stored
 * regardless.
 */
#include "game/ui/MailListComponent.hpp"

#include "engine/core/GameObject.hpp"

namespace atl::game {

void MailListComponent::SetData(std::int32_t index, std::string title, bool read, ClickCallback callback) {
    if (engine::Text* label = Title.Get()) label->SetText(std::move(title));
    indexData = index;
    isRead = read;
    if (engine::Button* button = Button.Get()) {
        // Only a button whose target graphic is an Image has a face to swap.
        if (auto* face = dynamic_cast<engine::Image*>(button->targetGraphic())) {
            face->SetSprite(read ? ReadButtonSprite : UnReadButtonSprite);
        }
    }
    if (engine::Image* icon = Icon.Get()) icon->SetSprite(read ? ReadIconSprite : UnReadIconSprite);
    clickCallback = std::move(callback);
}

void MailListComponent::SetReward(std::shared_ptr<const engine::Texture> icon) {
    engine::Image* image = RewardIcon.Get();
    if (!image) return;
    // Taken before the move below, which leaves `icon` null.
    const bool shown = icon != nullptr;
    image->SetSprite(std::move(icon));
    // Calls SetActive only on a real change.
    if (image->gameObject().activeSelf() != shown) image->gameObject().SetActive(shown);
}

void MailListComponent::OnClick() {
    if (clickCallback) clickCallback(indexData);
}

} // namespace atl::game
