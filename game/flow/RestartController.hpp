#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Scene.hpp"

#include <memory>

namespace atl::game {

/// The restart scene's one component: takes the game back to the loading
/// scene after the player deleted the account, with nothing of the old run
/// left to answer for the next one.
///
/// By the time this scene starts the game controller of the old run is gone
/// (its scene-loading sequence destroyed it) and the main scene with the
/// island and the screens went with the scene change. When it starts, its
/// sequence (`Restart`):
///   1. ResetSingleton: destroys the managers that live across scenes, in
///      this order: the fonts, the player, the gateway (its pending calls are
///      dropped: no answer reaches a callback) and the tables;
///   2. RemoveLoginMethod: forgets the remembered sign-in, so the next
///      loading scene offers the buttons instead of signing in by itself;
///   3. waits for the end of the frame, after which the destroyed managers
///      are gone;
///   4. loads "Scenes/LoadingScene" in the background (`asyncLoad`), its
///      activation held until the load reaches 0.9.
/// The loading scene's wiring then makes a new game controller (state None)
/// and a new gateway, and the next login new tables and a new player.
/// The terms-of-use agreement, the sound switches and the audio controller
/// that plays them stay as they are.
class RestartController : public engine::Component {
public:
    /// The background load of the loading scene; null until step 4.
    std::shared_ptr<engine::SceneLoadOperation> asyncLoad;

    /// Destroys (at the end of this frame, as every Destroy) the objects of
    /// the fonts, the player, the gateway and the tables, in that order; a
    /// manager that is not there is skipped.
    void ResetSingleton();
    /// Deletes the stored "LoginMethod" preference and saves the preferences.
    void RemoveLoginMethod();
    /// The whole sequence, started when the restart scene starts.
    engine::Coroutine Restart();

protected:
    void Start() override;
};

} // namespace atl::game
