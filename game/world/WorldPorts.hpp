#pragma once

#include "engine/core/Coroutine.hpp"

namespace atl::engine {
class GameObject;
class Transform;
} // namespace atl::engine

namespace atl::game {

class AnimalObject;

/// What the island needs of the world's presentation pieces: the flying
/// resource icons, the feeding effect and the pop-in motion
/// (WorldToEffects.cpp). Unfilled: no icons fly, and a tile's ground and
/// decorations show at once.
class WorldEffectsPort {
public:
    virtual ~WorldEffectsPort() = default;
    virtual void PlayFoodEffect(int number, engine::Transform& from) = 0;
    virtual void PlayAmberEffect(int number, engine::Transform& from) = 0;
    virtual void PlaySeedEffect(int number, engine::Transform& from) = 0;
    virtual void PlayFeedEffect(engine::Transform& animal) = 0;
    /// The pop-in of a tile's ground or decoration after `delay` seconds
    /// (GeneralFunction.BoomIn); run on the tile object.
    virtual engine::Coroutine BoomIn(engine::GameObject& target, float delay) = 0;
};

/// What the island needs of the camera control (WorldToInput.cpp).
class WorldInputPort {
public:
    virtual ~WorldInputPort() = default;
    /// Glides to `target` over `seconds`; `zoom` 0 keeps the zoom.
    virtual void CameraFocus(engine::GameObject& target, float zoom, float seconds) = 0;
};

/// What the island needs of the screens: the egg shop and the map info
/// panel over a tapped animal (WorldToScreens.cpp). Unfilled: the panel
/// reads as closed and nothing opens.
class WorldScreensPort {
public:
    virtual ~WorldScreensPort() = default;
    virtual void ShowEggShop() = 0;
    [[nodiscard]] virtual bool MapInfoIsShow() const = 0;
    virtual void MapInfoClose() = 0;
    virtual void MapInfoShow(AnimalObject& animal) = 0;
};

} // namespace atl::game
