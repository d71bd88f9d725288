#pragma once

#include "engine/core/Coroutine.hpp"
#include "records/player/AnimalData.hpp"
#include "records/player/TileData.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace atl::game {

/// Where the player controller tells the world, the screens, the sounds and
/// the game flow what changed. Those managers come with later work; each slot
/// names the one that fills it. An empty slot does nothing (a question slot
/// answers its default), so the controller works before any of them exists.
///
/// One set exists per process (`Current()`), so it outlives a restart of the
/// controller; owners assign their slots and `Reset()` empties them all.
/// Main loop only.
struct PlayerConnections {
    // ---- SceneController / map builder (world work) ----
    /// Map builder: build (or rebuild) the world object of this tile record.
    std::function<void(const std::shared_ptr<TileData>& tile)> SyncTile;
    /// Scene controller: play the appearance of a newly bought egg.
    std::function<void()> PlayEggAppear;
    /// Scene controller: play the birth of the animal hatched from the egg.
    std::function<void(const std::shared_ptr<AnimalData>& animal)> PlayEggBorn;
    /// Scene controller: bring the egg display up to date with the records.
    std::function<void()> SyncEgg;
    /// Scene controller: raise the trash re-synchronisation flag.
    std::function<void()> forceSyncTrash;
    /// Scene controller: the clean-up sequence of a cleaned trash kind; the
    /// controller runs the returned sequence.
    std::function<engine::Coroutine(std::int32_t trashId)> CompleteTrash;
    /// Scene controller: cleaning progress (taps ÷ taps needed) of a trash kind.
    std::function<void(std::int32_t trashId, float progress)> SetTrashProgress;

    // ---- UIController (screens work) ----
    /// Refresh the screen that is open now.
    std::function<void()> UpdateCurrentUI;
    /// Refresh the page of the screen with this tag ("UIMission", "UIDailyBonus").
    std::function<void(std::string_view uiTag)> UpdatePage;

    // ---- AudioController (audio work) ----
    /// Play the sound effect of this name ("Jump").
    std::function<void(std::string_view soundEffect)> PlaySE;

    // ---- GameController (flow work) ----
    /// True while the game is in GameState.Gameplay. Empty: false.
    std::function<bool()> IsGameplay;

    /// The set of this process.
    [[nodiscard]] static PlayerConnections& Current();
    /// Empties every slot of `Current()`.
    static void Reset();
};

} // namespace atl::game
