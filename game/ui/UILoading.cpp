#include "game/ui/UILoading.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "game/gateway/RTDBConnection.hpp"

namespace atl::game {

void UILoading::Update() {
    UIControllerBasic::Update();
    transform().SetAsLastSibling();
    const RTDBConnection* gateway =
        RTDBConnection::IsQuitting() ? nullptr : engine::FindObjectOfType<RTDBConnection>();
    if (!gateway || !gateway->IsWaiting()) Close();
}

} // namespace atl::game
