#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

#include <cstdint>

namespace atl::engine {
class SkeletonAnimation;
}

namespace atl::game {

class TileBuilder;

/// A trash lying on a tile; each tap counts towards its cleaning.
class TrashObject final : public engine::Component {
public:
    engine::Ref<TileBuilder> targetTile;
    std::int32_t trashID = 0;
    bool clickable = false;

    void SetData(std::int32_t id, TileBuilder* tile);
    void SetUnClickable() { clickable = false; }
    void OnClick();

protected:
    void Update() override;
};

} // namespace atl::game
