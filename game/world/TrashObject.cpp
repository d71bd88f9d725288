/*
 * Binds a trash id to its object's tap event and passes each accepted tap to PlayerController,
 * whose returned count picks the cleaning animation. SetData must run first, as taps are ignored
 * until it sets clickable.
 */
#include "game/world/TrashObject.hpp"

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/core/GameObject.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "game/world/TileBuilder.hpp"
#include "game/input/ClickEvent.hpp"

namespace atl::game {

void TrashObject::SetData(std::int32_t id, TileBuilder* tile) {
    trashID = id;
    if (auto* tap = gameObject().GetComponent<ClickEvent>()) {
        // The listener holds a Ref instead of this, so a tap after the component is gone does
        // nothing.
        engine::Ref<TrashObject> self(this);
        tap->EndCallBackFunction.AddListener([self] {
            if (auto* trash = self.Get()) trash->OnClick();
        });
    }
    targetTile = tile;
    clickable = true;
}

void TrashObject::OnClick() {
    if (!clickable) return;
    auto* skeleton = gameObject().GetComponent<engine::SkeletonAnimation>();
    if (skeleton && skeleton->valid()) skeleton->ClearTrack(0);
    const std::int32_t n = PlayerController::Get().CollectTrash(trashID);
    const auto* table = TableController::Get().TrashTable.TryGet(trashID);
    const float needed = table ? table->conditiontime : 0;
    // With conditiontime 5, a count of 4 plays "clean02" and 5 plays "clean"; a missing table row
    // counts as 0.
    if (skeleton && skeleton->valid()) skeleton->SetAnimation(0, needed > static_cast<float>(n) ? "clean02" : "clean", false);
}

void TrashObject::Update() {
    engine::Vec3 p = transform().localPosition();
    // Depth follows height, as for tiles, so lower trash is drawn in front.
    p.z = p.y;
    transform().SetLocalPosition(p);
}

} // namespace atl::game
