#pragma once

#include "engine/core/Coroutine.hpp"

#include <functional>
#include <string_view>

namespace atl::engine {
class GameObject;
class Transform;
} // namespace atl::engine

namespace atl::game {

class AnimalObject;

/// Where the island reaches the pieces that other work brings: the flying
/// resource icons and the feeding effect, the pop-in motion, the camera, the
/// sound effects, the egg shop and the map info panel. An empty slot does
/// nothing (the pop-in then shows the object at once; the panel reads as
/// closed), so the island plays before those pieces exist.
///
/// One set per process (`Current()`); owners assign their slots and
/// `Reset()` empties them. Main loop only.
struct WorldConnections {
    // ---- effects (ResourceEffect) ----
    std::function<void(int number, engine::Transform& from)> PlayFoodEffect;
    std::function<void(int number, engine::Transform& from)> PlayAmberEffect;
    std::function<void(int number, engine::Transform& from)> PlaySeedEffect;
    std::function<void(engine::Transform& animal)> PlayFeedEffect;
    /// The pop-in of a tile's ground or decoration after `delay` seconds
    /// (GeneralFunction.BoomIn); run on the tile object.
    std::function<engine::Coroutine(engine::GameObject& target, float delay)> BoomIn;

    // ---- camera (CameraControl) ----
    /// Glides to `target` over `seconds`; `zoom` 0 keeps the zoom.
    std::function<void(engine::GameObject& target, float zoom, float seconds)> CameraFocus;

    // ---- audio (AudioController.PlaySE); empty: the SoundPort ----
    std::function<void(std::string_view soundEffect)> PlaySE;

    // ---- screens ----
    /// Opens the egg shop.
    std::function<void()> ShowEggShop;
    /// The map info panel: shown?, close, show for an animal.
    std::function<bool()> MapInfoIsShow;
    std::function<void()> MapInfoClose;
    std::function<void(AnimalObject& animal)> MapInfoShow;

    [[nodiscard]] static WorldConnections& Current();
    static void Reset();

    /// PlaySE through this set, else through the player controller's slot.
    static void PlaySound(std::string_view soundEffect);
};

} // namespace atl::game
