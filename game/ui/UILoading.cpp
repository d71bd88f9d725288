/*
 * Polls for outstanding calls in each frame step, so the code that made a call need not close the
 * indicator.
 */
#include "game/ui/UILoading.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/ui/UIController.hpp"

namespace atl::game {

void UILoading::Update() {
    UIControllerBasic::Update();
    transform().SetAsLastSibling();
    if (!UIController::CallOutstanding()) Close();
}

} // namespace atl::game
