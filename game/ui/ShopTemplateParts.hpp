#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace atl::engine {
class Button;
class Image;
} // namespace atl::engine

namespace atl::game {

class UIControllerBasic;
class UISkeletonGraphic;
class UISlotQuotaShop;

/// The shared look of the shops and level-up panels: a panel with a title
/// and a close button over a shade, a scrolling row of cards, price tags.
namespace ShopTemplateParts {

/// A panel of `size` centred over the shade of `root`, with a title from
/// text `titleId` and a close button that calls `close`. Returns the panel.
engine::GameObject* Window(engine::GameObject* root, engine::Vec2 size, std::int32_t titleId,
                           std::function<void()> close, engine::Text** title = nullptr);
/// A shop card `name` of `size` under `parent`, on the card picture.
engine::GameObject* Card(engine::Transform* parent, std::string_view name, engine::Vec2 size);
/// The top of a shop card: the offer's picture and its name below it.
struct CardHead {
    engine::Image* image = nullptr;
    engine::Text* name = nullptr;
};
CardHead Head(engine::GameObject* card);
/// A card's buy button along its bottom edge, calling `click`.
engine::Button* BuyButton(engine::GameObject* card, std::function<void()> click);
/// A shop card `name` of `size` carrying an entry of type `Entry` (a
/// `ShopEntry`): the offer's picture and name at the top, its price in
/// `currency` ("UI/<currency>") `priceY` below the card's top edge, and the
/// buy button, which reaches the entry while it lives. Returns the entry.
template <class Entry>
Entry* OfferCard(engine::Transform* parent, std::string_view name, engine::Vec2 size, float priceY,
                 std::string_view currency);
/// The slot counter of a shop with a quota, at the top left of `panel`: a
/// pill `name` with the slot icon and the "used/quota" label (returned, named
/// `labelName`), and beside it the button that buys one more slot.
engine::Text* SlotCounter(engine::GameObject* panel, std::string_view name, std::string_view labelName,
                          std::function<void()> buySlot);
/// Makes `screen` a stacked shop and gives it its `Window` with a close
/// button that closes it. Returns the panel.
engine::GameObject* ShopWindow(engine::GameObject* root, UIControllerBasic* screen, engine::Vec2 size,
                               std::int32_t titleId, engine::Text** title = nullptr);
/// Where the parts of a shop with a quota (the egg and the tile shop) stand.
struct QuotaShopLook {
    /// The panel's size and title.
    engine::Vec2 size;
    std::int32_t titleId = 0;
    /// The names of the slot counter and of its "used/quota" label.
    std::string_view counterName;
    std::string_view labelName;
    /// The row of cards below the counter.
    engine::Vec2 rowPosition;
    engine::Vec2 rowSize;
};
/// What the shop's screen holds on to.
struct QuotaShopParts {
    engine::Text* count = nullptr;
    engine::ScrollRect* row = nullptr;
};
/// The window of a shop with a quota: `ShopWindow`, its `SlotCounter`
/// (buying through the screen's OnClickBuyQuota while it lives) and the
/// scrolling `Row` of cards.
QuotaShopParts QuotaShopWindow(engine::GameObject* root, UISlotQuotaShop* screen, const QuotaShopLook& look);
/// The level-up burst `name` filling the portrait `stage`, hidden until a
/// level-up plays it; `rootHeight` is where its root stands in the stage.
UISkeletonGraphic* LevelUpBurst(engine::GameObject* stage, std::string_view name, float rootHeight);
/// A button's click that calls `method` of `screen` while the screen lives.
template <class Screen>
std::function<void()> Calls(Screen* screen, void (Screen::*method)()) {
    engine::Ref<Screen> ref(screen);
    return [ref, method] {
        if (Screen* s = ref.Get()) (s->*method)();
    };
}
/// The portrait stage of a level-up panel, at its top left.
engine::GameObject* PortraitStage(engine::GameObject* panel);
/// A horizontal scrolling row inside `parent` at `position` with `size`,
/// its content laid out left to right `spacing` apart. Returns the scroll rect;
/// its content is the entries' parent.
engine::ScrollRect* Row(engine::GameObject* parent, engine::Vec2 position, engine::Vec2 size, float spacing);
/// A price tag: the resource's icon ("UI/<icon>") and a number label.
engine::Text* Price(engine::GameObject* parent, std::string_view name, engine::Vec2 anchor, engine::Vec2 position,
                    std::string_view icon, int fontSize = 28, float width = 170);
/// A caption with a value below it ("Friendship" / "35%"); returns the value label.
engine::Text* Stat(engine::GameObject* parent, std::string_view name, engine::Vec2 position, std::int32_t captionId,
                   std::string_view icon);
/// A template built by `build`.
std::shared_ptr<const engine::Template> MakeTemplate(std::string path,
                                                     std::function<engine::GameObject*(engine::Transform*)> build);

template <class Entry>
Entry* OfferCard(engine::Transform* parent, std::string_view name, engine::Vec2 size, float priceY,
                 std::string_view currency) {
    engine::GameObject* card = Card(parent, name, size);
    auto* entry = card->template AddComponent<Entry>();
    const CardHead head = Head(card);
    entry->ObjectImage = head.image;
    entry->NameText = head.name;
    entry->PriceText = Price(card, "Price", {0.5f, 1}, {0, priceY}, currency);
    engine::Ref<Entry> ref(entry);
    entry->BuyButton = BuyButton(card, [ref] {
        if (Entry* e = ref.Get()) e->OnClickButton();
    });
    return entry;
}

} // namespace ShopTemplateParts
} // namespace atl::game
