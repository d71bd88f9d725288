#pragma once

#include "engine/core/Coroutine.hpp"
#include "records/player/AnimalData.hpp"
#include "records/player/TileData.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace atl::game {

/// What the player controller needs of the island (the scene controller and
/// the map builder) when its records change. The wiring fills it
/// (PlayerToWorld.cpp); without it the records change and nothing is shown.
class PlayerWorldPort {
public:
    virtual ~PlayerWorldPort() = default;
    /// Build (or rebuild) the world object of this tile record.
    virtual void SyncTile(const std::shared_ptr<TileData>& tile) = 0;
    /// Play the appearance of a newly bought egg.
    virtual void PlayEggAppear() = 0;
    /// Play the birth of the animal hatched from the egg.
    virtual void PlayEggBorn(const std::shared_ptr<AnimalData>& animal) = 0;
    /// Bring the egg display up to date with the records.
    virtual void SyncEgg() = 0;
    /// Raise the trash re-synchronisation flag.
    virtual void forceSyncTrash() = 0;
    /// The clean-up sequence of a cleaned trash kind; the controller runs it.
    virtual engine::Coroutine CompleteTrash(std::int32_t trashId) = 0;
    /// Cleaning progress (taps ÷ taps needed) of a trash kind.
    virtual void SetTrashProgress(std::int32_t trashId, float progress) = 0;
};

/// What the player controller needs of the screens: their refresh after an
/// answer (PlayerToScreens.cpp).
class PlayerScreensPort {
public:
    virtual ~PlayerScreensPort() = default;
    /// Refresh the screen that is open now.
    virtual void UpdateCurrentUI() = 0;
    /// Refresh the page of the screen with this tag ("UIMission", "UIDailyBonus").
    virtual void UpdatePage(std::string_view uiTag) = 0;
};

/// What the player controller (and the screens' labels) ask of the game
/// flow (PlayerToFlow.cpp). Unfilled: not in play.
class PlayerFlowPort {
public:
    virtual ~PlayerFlowPort() = default;
    /// True while the game is in GameState.Gameplay.
    [[nodiscard]] virtual bool IsGameplay() const = 0;
};

/// A sound effect by name ("Jump"): what the player controller, the island
/// and the screens need of the audio (SoundToAudio.cpp). Unfilled: silence.
class SoundPort {
public:
    virtual ~SoundPort() = default;
    virtual void PlaySE(std::string_view soundEffect) = 0;
};

} // namespace atl::game
