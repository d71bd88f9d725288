// The screens reach the island: the map info panel's tile-move marker, and
// the level-up panels' feeding effect and removals.

#include "game/common/GameContext.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"

namespace atl::game {
namespace {

// Passes the screens' requests on to whatever scene controller exists at the moment of the call;
// without one the request is dropped.
class ScreensToWorld final : public ScreensWorldPort {
public:
    void ShowIndicator(Vec2Int coordinate) override {
        if (SceneController* scene = SceneController::TryGet()) scene->ShowIndicator(coordinate);
    }
    void CloseIndicator() override {
        if (SceneController* scene = SceneController::TryGet()) scene->CloseIndicator();
    }
    void PlayFeedEffect(const std::shared_ptr<AnimalData>& animal) override {
        // The port hands over a shared pointer that may be null, while the scene controller takes
        // a reference, so null has to be stopped before it is dereferenced.
        if (SceneController* scene = SceneController::TryGet(); scene && animal) scene->PlayFeedEffect(*animal);
    }
    void RemoveAnimal(const std::shared_ptr<AnimalData>& animal) override {
        if (SceneController* scene = SceneController::TryGet(); scene && animal) scene->RemoveAnimal(*animal);
    }
    void DestropyTile(const std::shared_ptr<TileData>& tile) override {
        SceneController* scene = SceneController::TryGet();
        MapBuilder* map = scene ? scene->MainMapBuilder.Get() : nullptr;
        if (!map || !tile) return;
        for (const auto& ref : map->GetTileBuilders()) {
            // Matched by the identity of the tile record, not by its coordinate: another record
            // with equal contents does not count. Builder references that have become empty are
            // skipped.
            if (TileBuilder* builder = ref.Get(); builder && builder->SelfTileData == tile) {
                map->DestropyTile(builder);
                // Leave at once, since the call may change the list this loop walks.
                return;
            }
        }
    }
};

} // namespace

void WireScreensToWorld(GameContext& context) { context.Fill<ScreensWorldPort>(std::make_unique<ScreensToWorld>()); }

} // namespace atl::game
