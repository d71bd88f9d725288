// The player controller tells the island what changed: tiles rebuilt, the
// egg's appearance and hatching, the trash.

#include "game/common/GameContext.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/MapBuilder.hpp"
#include "game/world/SceneController.hpp"

namespace atl::game {
namespace {

// Adapter with no state of its own: each call looks the scene controller up again instead of
// keeping a pointer, so a scene that has gone or been reloaded needs no rewiring. Without a scene
// controller the calls do nothing.
class PlayerToWorld final : public PlayerWorldPort {
public:
    void SyncTile(const std::shared_ptr<TileData>& tile) override {
        if (MapBuilder* builder = Map()) builder->SyncTile(tile);
    }
    void PlayEggAppear() override {
        SceneController* scene = SceneController::TryGet();
        // The port's call carries no egg, so the record is taken from the player controller; if
        // either controller is missing, nothing plays.
        if (PlayerController* player = PlayerController::TryGet(); scene && player)
            scene->PlayEggAppear(player->PlayerEggData);
    }
    void PlayEggBorn(const std::shared_ptr<AnimalData>& animal) override {
        if (SceneController* scene = SceneController::TryGet()) scene->PlayEggBorn(animal);
    }
    void SyncEgg() override {
        if (SceneController* scene = SceneController::TryGet()) scene->SyncEgg();
    }
    void forceSyncTrash() override {
        if (SceneController* scene = SceneController::TryGet()) scene->SetTrashDirty();
    }
    engine::Coroutine CompleteTrash(std::int32_t trashId) override {
        if (SceneController* scene = SceneController::TryGet()) return scene->CompleteTrash(trashId);
        // The caller gets a coroutine in both cases, here one that ends without doing anything.
        return Nothing();
    }
    void SetTrashProgress(std::int32_t trashId, float progress) override {
        // The port takes the id first, the scene controller the progress first. Both are numbers
        // that convert silently, so a mix-up would still compile.
        if (SceneController* scene = SceneController::TryGet()) scene->SetTrashProgress(progress, trashId);
    }

private:
    static MapBuilder* Map() {
        SceneController* scene = SceneController::TryGet();
        // Null when there is no scene or its builder reference is empty; SyncTile checks for both
        // at once.
        return scene ? scene->MainMapBuilder.Get() : nullptr;
    }
    static engine::Coroutine Nothing() { co_return; }
};

} // namespace

void WirePlayerToWorld(GameContext& context) { context.Fill<PlayerWorldPort>(std::make_unique<PlayerToWorld>()); }

} // namespace atl::game
