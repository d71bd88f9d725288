// The screens hold the camera still while a tile is moved.

#include "game/common/GameContext.hpp"
#include "game/input/CameraControl.hpp"
#include "game/ui/ScreensPorts.hpp"
#include "game/wiring/WireGame.hpp"

namespace atl::game {
namespace {

class ScreensToInput final : public ScreensInputPort {
public:
    void SetCameraStopControl(bool stop) override {
        if (CameraControl* control = CameraControl::TryGet()) control->StopControl = stop;
    }
};

} // namespace

void WireScreensToInput(GameContext& context) { context.Fill<ScreensInputPort>(std::make_unique<ScreensToInput>()); }

} // namespace atl::game
