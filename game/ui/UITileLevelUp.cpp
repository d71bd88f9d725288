/*
 * Shows one map tile in a panel and carries out the level-up, planting, claiming and removal
 * chosen there. The tile is kept only as the handle CacheTileBuilder, and its record is fetched
 * through it for each action, so no record is changed once the tile is gone. UpdateUI fills the
 * texts, prices and picture when the panel opens or is refreshed. Update runs RefreshButtons every
 * frame, which keeps the plant and claim buttons and the countdown current.
 */
#include "game/ui/UITileLevelUp.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/ui/ShopCommon.hpp"
#include "game/ui/UIController.hpp"

namespace atl::game {
namespace {

// Acts only on a difference, so the per-frame calls from RefreshButtons do not set the same state
// again.
void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get(); t && t->text() != text) t->SetText(text);
}

// Null without loaded tables as well, so callers must test the row before reading it.
const TileTableData* Row(std::int32_t tileid) {
    const TableController* tables = TableController::TryGet();
    return tables ? tables->TileTable.TryGet(tileid) : nullptr;
}

/// A picture's size in its own pixels.
engine::Vec2 NativeSize(const engine::SpriteRenderer& renderer) {
    // A size set on the renderer wins and is turned into pixels: 2 by 1 at 100 pixels per unit
    // gives 200 by 100. Otherwise the texture's own size is used, and a renderer without a sprite
    // measures zero.
    if (const auto size = renderer.size()) return *size * renderer.pixelsPerUnit();
    if (!renderer.sprite()) return {};
    if (engine::RenderSystem* system = engine::RenderSystem::Current())
        return system->renderer().TextureSize(*renderer.sprite());
    // Reached only when no render system is current; static, so one instance serves all later
    // calls.
    static engine::NullRenderer measure;  // reads the file's own size
    return measure.TextureSize(*renderer.sprite());
}

// Visits an object before its children, and children in sibling order. BuildGroundView relies on
// this order when it takes the first picture as the ground.
void CollectRenderers(engine::Transform& t, std::vector<engine::SpriteRenderer*>& out) {
    if (auto* r = t.gameObject().GetComponent<engine::SpriteRenderer>()) out.push_back(r);
    for (std::size_t i = 0; i < t.childCount(); ++i) CollectRenderers(t.GetChild(i), out);
}

} // namespace

std::shared_ptr<TileData> UITileLevelUp::SelfTileData() const {
    const MapTileTarget* tile = CacheTileBuilder.Get();
    return tile ? tile->TargetTileData() : nullptr;
}

void UITileLevelUp::Show(MapTileTarget& tileBuilder) {
    // Both bursts are hidden before the panel opens, so one left active by an earlier level-up
    // does not appear; OnClickLevelUp activates them again.
    SetShown(LevelUpAnimation_FG ? &LevelUpAnimation_FG->gameObject() : nullptr, false);
    SetShown(LevelUpAnimation_BG ? &LevelUpAnimation_BG->gameObject() : nullptr, false);
    UpdateUI(tileBuilder);
    UIControllerBasic::Show();
}

void UITileLevelUp::UpdatePage() {
    if (MapTileTarget* tile = CacheTileBuilder.Get()) UpdateUI(*tile);
}

// Without a table row the name is empty, the numbers are computed from zero, and the level-up and
// plant buttons are disabled.
void UITileLevelUp::UpdateUI(MapTileTarget& tileBuilder) {
    CacheTileBuilder = &tileBuilder;
    const std::shared_ptr<TileData> data = tileBuilder.TargetTileData();
    if (!data) return;
    const PlayerController* player = ShopCommon::Player();
    const TileTableData* row = Row(data->tileid);
    SetText(NameText, row ? ShopCommon::Text(row->nametid) : std::string());
    SetText(LevelText, ShopCommon::LevelText(data->level));
    SetText(TimeText, std::to_string(row ? row->cycletime : 0) + " min");
    SetText(FoodOutputText, std::to_string(GlobalDefine::CalculateFoodOutput(row ? row->foodout : 0, data->level)));
    // At the maximum level a text replaces the price and the button stays disabled, however much
    // amber the player has.
    const bool atMax = data->level >= GlobalDefine::max_level;
    const std::int32_t price = GlobalDefine::CalculateAmberPrice(row ? row->amberprice : 0, data->level);
    SetText(AmberPriceText, atMax ? ShopCommon::Text(10334) : std::to_string(price));
    if (engine::Button* b = LevelUpButton.Get())
        b->SetInteractable(row && !atMax && player && player->PlayerData->amber >= price);
    const std::int32_t seed = GlobalDefine::CalculateSeedPrice(row ? row->cycletime : 0);
    SetText(SeedPriceText, std::to_string(seed));
    if (engine::Button* b = PlantButton.Get()) b->SetInteractable(row && player && player->PlayerData->seed >= seed);
    BuildGroundView();
    RefreshButtons();
}

void UITileLevelUp::BuildGroundView() {
    engine::GameObject* holder = TileIcon.Get();
    MapTileTarget* tile = CacheTileBuilder.Get();
    if (!holder) return;
    // Goes from the last child to the first, so a removal does not shift the indexes still to
    // come. The old pictures must be gone at once, or they would mix with the new ones under the
    // same holder.
    for (std::size_t i = holder->transform().childCount(); i > 0; --i)
        engine::DestroyImmediate(&holder->transform().GetChild(i - 1).gameObject());
    if (!tile) return;
    std::vector<engine::SpriteRenderer*> renderers;
    CollectRenderers(tile->transform(), renderers);
    constexpr float kScale = 0.55f;
    struct Made {
        engine::GameObject* object;
        float y;
    };
    std::vector<Made> made;
    for (engine::SpriteRenderer* renderer : renderers) {
        const std::string& name = renderer->gameObject().name();
        if (name.find("Bubble") != std::string::npos || name.find("Icon") != std::string::npos) continue;
        if (!renderer->sprite()) continue;
        auto* object = engine::GameObject::Create(name, &holder->transform());
        auto* rect = object->AddComponent<engine::RectTransform>();
        auto* image = object->AddComponent<engine::Image>();
        image->SetSprite(renderer->sprite());
        image->SetColor(renderer->color());
        image->SetRaycastTarget(false);
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // The renderer's pivot is taken over so that the position set below refers to the same
        // point of the picture.
        rect->SetPivot(renderer->pivot());
        rect->SetSizeDelta(NativeSize(*renderer));
        object->transform().SetLocalScale({kScale, kScale, kScale});
        const engine::Vec3 local = renderer->transform().localPosition();
        const float ppu = renderer->pixelsPerUnit();
        // The scale shrinks a picture but not its offset, so the offset is multiplied too: 1 unit
        // at 100 pixels per unit becomes 55 pixels.
        rect->SetAnchoredPosition({local.x * ppu * kScale, local.y * ppu * kScale});
        made.push_back({object, local.y});
    }
    // The first picture (the ground) stays at the back; the others follow
    // from the highest to the lowest, so what stands lower is drawn in front.
    if (made.size() < 2) return;
    std::vector<Made> rest(made.begin() + 1, made.end());
    // Each round moves the highest remaining picture to the end of the siblings, so the final
    // order is the order of picking. Heights 3, 1, 2 are moved as 3, 2, 1, which leaves 1 in
    // front. Equal heights keep their order, because only a greater one replaces the pick.
    while (!rest.empty()) {
        std::size_t pick = 0;
        for (std::size_t i = 1; i < rest.size(); ++i)
            if (rest[i].y > rest[pick].y) pick = i;
        rest[pick].object->transform().SetAsLastSibling();
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

std::vector<engine::Image*> UITileLevelUp::GroundImages() const {
    std::vector<engine::Image*> images;
    const engine::GameObject* holder = TileIcon.Get();
    if (!holder) return images;
    for (std::size_t i = 0; i < holder->transform().childCount(); ++i)
        if (auto* image = holder->transform().GetChild(i).gameObject().GetComponent<engine::Image>())
            images.push_back(image);
    return images;
}

void UITileLevelUp::Update() {
    UIControllerBasic::Update();
    RefreshButtons();
}

void UITileLevelUp::RefreshButtons() {
    const std::shared_ptr<TileData> data = SelfTileData();
    const PlayerController* player = ShopCommon::Player();
    if (!data || !player) return;
    // Plant and claim exclude each other: the first shows while no food is being generated, the
    // second while it is.
    if (engine::Button* plant = PlantButton.Get()) SetShown(&plant->gameObject(), !data->isgeneratingfood);
    engine::Button* claim = ClaimButton.Get();
    if (!claim) return;
    SetShown(&claim->gameObject(), data->isgeneratingfood);
    if (!data->isgeneratingfood) return;
    const double remaining = ShopCommon::RemainingSeconds(player->GameTime(), data->ProduceFoodTime(), data->waitfoodtime);
    // Until the remaining time reaches zero the claim button serves as the countdown and cannot be
    // pressed.
    const bool ready = remaining <= 0;
    SetText(ClaimButtonText, ready ? ShopCommon::Text(10008) : ShopCommon::RemainingText(remaining));
    if (claim->interactable() != ready) claim->SetInteractable(ready);
}

void UITileLevelUp::OnClickLevelUp() {
    PlayerController* player = ShopCommon::Player();
    const std::shared_ptr<TileData> data = SelfTileData();
    if (!data || !player) return;
    // A refused level-up ends here, before any burst, refresh or sound.
    if (!player->TileLevelUp(*data)) return;
    if (UISkeletonGraphic* front = LevelUpAnimation_FG.Get()) {
        front->gameObject().SetActive(true);
        front->Play("Front", false);
    }
    if (UISkeletonGraphic* back = LevelUpAnimation_BG.Get()) {
        back->gameObject().SetActive(true);
        back->Play("Back", false);
    }
    // The new level changes the price, the food output and whether the buttons can be used, so the
    // whole panel is filled again.
    if (MapTileTarget* tile = CacheTileBuilder.Get()) UpdateUI(*tile);
    UIController::PlaySE("Levelup");
}

void UITileLevelUp::OnClickSeed() {
    PlayerController* player = ShopCommon::Player();
    if (const std::shared_ptr<TileData> data = SelfTileData(); data && player) player->SetTileProduce(*data);
}

void UITileLevelUp::OnClickClaim() {
    PlayerController* player = ShopCommon::Player();
    const std::shared_ptr<TileData> data = SelfTileData();
    if (!data || !player || !data->isgeneratingfood) return;
    // Repeats the test of RefreshButtons at the moment of the click, so the claim does not depend
    // on the button's last state.
    if (ShopCommon::RemainingSeconds(player->GameTime(), data->ProduceFoodTime(), data->waitfoodtime) > 0) return;
    player->CollectFood(*data);
}

void UITileLevelUp::OnClickDelete() {
    // The question may be answered after the panel is gone; the handle then gives null and the
    // tile stays.
    engine::Ref<UITileLevelUp> self(this);
    ShopCommon::ShowConfirm(ShopCommon::Text(10003), [self] {
        if (UITileLevelUp* panel = self.Get()) panel->OnConfimDelete();
    });
}

void UITileLevelUp::OnConfimDelete() {
    PlayerController* player = ShopCommon::Player();
    // The shared pointer keeps the record alive through all three removals, even after the others
    // let go of it. The last one compares pointers, not ids, so it removes just this record and
    // does nothing if it has already left the list.
    if (const std::shared_ptr<TileData> data = SelfTileData(); data && player) {
        player->RemoveTile(data->id);
        if (ScreensWorldPort* world = CurrentPort<ScreensWorldPort>()) world->DestropyTile(data);
        // The map builder drops the record with its object; without an
        // island the record still leaves the player's map.
        std::erase_if(player->PlayerMapData->TileDatas, [&](const auto& held) { return held == data; });
    }
    // Runs even when there was no record or player, so confirming closes the panel in any case.
    // With the handle cleared, UpdatePage and the buttons find no tile until the next Show.
    CacheTileBuilder = nullptr;
    Close();
}

} // namespace atl::game
