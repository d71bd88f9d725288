// The island has the camera glide to what it shows (the egg).

#include "game/common/GameContext.hpp"
#include "game/input/CameraControl.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/WorldPorts.hpp"

namespace atl::game {
namespace {

class WorldToInput final : public WorldInputPort {
public:
    void CameraFocus(engine::GameObject& target, float zoom, float seconds) override {
        if (CameraControl* control = CameraControl::TryGet()) control->CameraFocus(target, zoom, seconds);
    }
};

} // namespace

void WireWorldToInput(GameContext& context) { context.Fill<WorldInputPort>(std::make_unique<WorldToInput>()); }

} // namespace atl::game
