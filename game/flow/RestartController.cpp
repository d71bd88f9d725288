#include "game/flow/RestartController.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefs.hpp"
#include "game/common/GameContext.hpp"
#include "game/flow/FlowPorts.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/player/PlayerController.hpp"
#include "game/tables/TableController.hpp"
#include "records/tables/GlobalDefine.hpp"

namespace atl::game {

using engine::Log;

namespace {

void DestroyObjectOf(engine::Component* manager) {
    if (manager) engine::Destroy(&manager->gameObject());
}

} // namespace

void RestartController::Start() { StartCoroutine(Restart()); }

void RestartController::ResetSingleton() {
    // The fonts belong to the screens, which the flow does not see: the
    // composition root destroys them for it.
    if (FlowManagersPort* managers = CurrentPort<FlowManagersPort>()) managers->DestroyFonts();
    DestroyObjectOf(PlayerController::TryGet());
    DestroyObjectOf(RTDBConnection::TryGet());
    DestroyObjectOf(TableController::TryGet());
}

void RestartController::RemoveLoginMethod() {
    engine::Prefs::DeleteKey(GlobalDefine::LoginMethodName);
    // Saved at once: a game closed during the restart must not sign in by
    // itself as the deleted account's method on its next start.
    engine::Prefs::Save();
}

engine::Coroutine RestartController::Restart() {
    Log::Debug("RestartController: resetting the managers of the last game");
    ResetSingleton();
    RemoveLoginMethod();
    co_await engine::WaitForEndOfFrame{};
    Log::Debug("RestartController: loading " + std::string(kLoadingScenePath));
    asyncLoad = engine::LoadSceneAsync(kLoadingScenePath);
    if (!asyncLoad) {
        Log::Error("RestartController: no scene registered at " + std::string(kLoadingScenePath));
        co_return;
    }
    asyncLoad->SetAllowSceneActivation(false);
    for (;;) {
        if (asyncLoad->isDone()) co_return;
        if (asyncLoad->progress() >= 0.9f) asyncLoad->SetAllowSceneActivation(true);
        co_await engine::NextFrame();
    }
}

} // namespace atl::game
