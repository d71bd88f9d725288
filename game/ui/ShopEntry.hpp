#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ShopCommon.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace atl::game {

/// What every shop entry has: its icon, name, price and buy button, the
/// offer it shows and what its buy button calls.
template <class Record>
class ShopEntry : public engine::Component {
public:
    using BuyCallback = std::function<void(const Record&)>;

    engine::Ref<engine::Image> ObjectImage;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::Button> BuyButton;
    BuyCallback OnCliclBuyCallback;
    Record CacheData{};

    /// The buy button: the callback with the offer, when one is set.
    void OnClickButton() {
        if (OnCliclBuyCallback) OnCliclBuyCallback(CacheData);
    }

protected:
    /// The parts every entry fills alike.
    void Fill(const Record& record, std::shared_ptr<const engine::Texture> icon, std::int64_t price,
              BuyCallback callback) {
        CacheData = record;
        if (engine::Image* image = ObjectImage.Get()) image->SetSprite(std::move(icon));
        if (engine::Text* name = NameText.Get()) name->SetText(ShopCommon::Text(record.nametid));
        if (engine::Text* text = PriceText.Get()) text->SetText(std::to_string(price));
        OnCliclBuyCallback = std::move(callback);
    }
};

} // namespace atl::game
