// The player controller and the screens' labels ask the state machine
// whether the game is in play.

#include "game/common/GameContext.hpp"
#include "game/flow/GameController.hpp"
#include "game/player/PlayerPorts.hpp"
#include "game/wiring/WireGame.hpp"

namespace atl::game {
namespace {

class PlayerToFlow final : public PlayerFlowPort {
public:
    [[nodiscard]] bool IsGameplay() const override {
        // The question may come while no flow runs.
        const GameController* controller = GameController::TryGet();
        return controller != nullptr && controller->GetGameState() == GameState::Gameplay;
    }
};

} // namespace

void WirePlayerToFlow(GameContext& context) { context.Fill<PlayerFlowPort>(std::make_unique<PlayerToFlow>()); }

} // namespace atl::game
