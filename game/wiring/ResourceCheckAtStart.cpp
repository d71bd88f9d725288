// The developer check of the shipped art against the design tables, run
// once per load of the main scene in debug builds: by then the tables are
// in, and the check's lines land in the log beside the start's own.

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/tables/TableController.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/ResourceChecker.hpp"

namespace atl::game {

void WireResourceCheckAtStart(engine::Engine& engine) {
    engine.AddSceneLoadedHook([](engine::Scene& scene) {
        if (scene.path() != kMainScenePath) return;
        const TableController* tables = TableController::TryGet();
        if (!tables || !tables->IsInit) return;
        engine::GameObject* holder = engine::GameObject::Create("ResourceChecker");
        holder->AddComponent<ResourceChecker>()->CheckSkin();
        engine::DestroyImmediate(holder);
    });
}

} // namespace atl::game
