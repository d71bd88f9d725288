#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ShopCommon.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

/// Fills the list of a shop whose entries are reused (eggs, tiles, amber
/// packs): walks `table` in its order, makes the entries beyond those made
/// so far from `entryTemplate` under `root`, and hands each entry its row
/// through `fill(entry, row)`. Entries beyond the table's size stay as they
/// were; entries destroyed meanwhile are dropped from the list first.
template <class Entry, class Table, class Fill>
void FillEntries(std::vector<engine::Ref<Entry>>& entries, engine::GameObject& root,
                 const std::shared_ptr<const engine::Template>& entryTemplate, const Table& table,
                 const Fill& fill) {
    std::erase_if(entries, [](const auto& ref) { return !ref; });
    std::size_t index = 0;
    for (const auto& [id, row] : table) {
        if (index >= entries.size()) {
            engine::GameObject* made = engine::Instantiate(entryTemplate, &root.transform());
            auto* entry = made ? made->template GetComponent<Entry>() : nullptr;
            if (!entry) break;
            entries.emplace_back(entry);
        }
        fill(*entries[index], row);
        ++index;
    }
}

} // namespace atl::game
