// The state machine has the island built once the main scene is in.

#include "game/common/GameContext.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/SceneController.hpp"

namespace atl::game {
namespace {

class FlowToWorld final : public FlowWorldPort {
public:
    void MapInit() override {
        if (SceneController* scene = SceneController::TryGet()) scene->MapInit();
    }
    void ForceAnimalSync() override {
        if (SceneController* scene = SceneController::TryGet()) scene->SetAnimalDirty();
    }
    void SyncAnimal() override {
        if (SceneController* scene = SceneController::TryGet()) scene->SyncAnimal();
    }
};

} // namespace

void WireFlowToWorld(GameContext& context) { context.Fill<FlowWorldPort>(std::make_unique<FlowToWorld>()); }

} // namespace atl::game
