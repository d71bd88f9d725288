// What the main scene gets beside the island's own objects: the camera
// control on its main camera, the click receiver on a collider behind the
// island, and the camera's areas kept around the tiles.

#include "game/common/GameContext.hpp"
#include "game/input/IslandPort.hpp"
#include "game/wiring/WireGame.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/input/CameraControl.hpp"
#include "game/input/WorldMapClickReceiver.hpp"
#include "game/player/PlayerController.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/world/SceneController.hpp"
#include "game/world/TileBuilder.hpp"

#include <vector>

namespace atl::game {

namespace {

/// Keeps the camera's normal and bounce areas around the island's tiles:
/// looks once a second whether the tiles changed (bought, moved, removed).
class IslandCameraFit final : public engine::Component {
protected:
    void Update() override {
        timer_ -= engine::Time::deltaTime();
        if (timer_ > 0) return;
        timer_ = 1;
        const PlayerController* player = PlayerController::TryGet();
        CameraControl* control = CameraControl::TryGet();
        if (!player || !control || !player->PlayerMapData) return;
        std::vector<Vec2Int> now;
        for (const auto& tile : player->PlayerMapData->TileDatas) {
            if (tile) now.push_back(tile->Coordinate());
        }
        if (now == seen_ || now.empty()) return;
        const bool first = seen_.empty();
        seen_ = now;
        std::vector<engine::Vec3> points;
        points.reserve(now.size());
        for (Vec2Int c : now)
            points.push_back(TileBuilder::GetTilePosition(c));
        points.push_back(TileBuilder::GetTilePosition(GlobalDefine::DefaultTileCoordinate)); // the nest
        // Half a tile covers the outer tiles, one more unit shows their shore.
        control->FitAreas(points, {TileBuilder::Tile_x / 2 + 1, TileBuilder::Tile_y + 1});
        if (first) {
            // Start over the island, as it frames itself, whatever the camera
            // glided to before the map was there.
            if (SceneController* scene = SceneController::TryGet()) scene->FrameIsland();
            if (const engine::Camera* camera = control->_camera.Get()) {
                control->CameraFocusImmediate(camera->transform().position().xy(),
                                              camera->orthographicSize());
            }
        }
    }

private:
    float timer_ = 0;
    std::vector<Vec2Int> seen_;
};

} // namespace

void SetUpIslandInput() {
    if (engine::Camera* camera = engine::Camera::main(); camera && !CameraControl::TryGet()) {
        auto* control = camera->gameObject().AddComponent<CameraControl>();
        control->_camera = camera;
    }
    if (!WorldMapClickReceiver::Find()) {
        engine::GameObject* object = engine::GameObject::Create("WorldMapClickReceiver");
        // The whole grid, 0 to 25 both ways, and a tile beyond.
        const engine::Vec3 lo = TileBuilder::GetTilePosition(-1, -1);
        const engine::Vec3 hi = TileBuilder::GetTilePosition(27, 27);
        object->transform().SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 10000});
        object->AddComponent<engine::BoxCollider2D>(engine::Vec2{hi.x - lo.x, hi.y - lo.y});
        // Behind every other collider of the island, whatever their sprites' order.
        object->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(-100000);
        object->AddComponent<WorldMapClickReceiver>()->SetIsland(CurrentPort<IslandPort>());
        object->AddComponent<IslandCameraFit>();
    }
}

void WireMainSceneInput(engine::Engine& engine) {
    engine.AddSceneLoadedHook([](engine::Scene& scene) {
        if (scene.path() == kMainScenePath) SetUpIslandInput();
    });
}

} // namespace atl::game
