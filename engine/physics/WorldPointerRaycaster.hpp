#pragma once

#include "engine/input/PointerHandlers.hpp"
#include "engine/physics/PhysicsSystem2D.hpp"

#include <cstdint>
#include <vector>

namespace atl::engine {

class Camera;
class Collider2D;
class Engine;

/// Finds the world collider under a screen point for the pointer router:
/// the screen point goes through the main camera to the world, and of the
/// colliders there (triggers too) the front-most wins: the highest sorting
/// order of the object's sprite (its own, else the first in its children;
/// 0 without one), then the smaller z (nearer the camera; the island puts
/// z = y so lower objects are in front), then the collider enabled last.
/// Priority 0: the user interface (100) is asked first.
class WorldPointerRaycaster final : public PointerRaycaster {
public:
    explicit WorldPointerRaycaster(Engine& engine) : engine_(engine) {}

    [[nodiscard]] int Priority() const override { return 0; }
    [[nodiscard]] GameObject* Raycast(Vec2 screenPosition, Vec2* worldPosition) override;

    /// The front-most collider at a world point, or null.
    [[nodiscard]] Collider2D* ColliderAt(Vec2 worldPoint);

    /// Layers the pointer can hit (bit n = layer n).
    [[nodiscard]] std::uint32_t layerMask() const { return layerMask_; }
    void SetLayerMask(std::uint32_t mask) { layerMask_ = mask; }
    /// The camera to look through; null (the default) uses `Camera::main()`.
    void SetCamera(Camera* camera) { camera_ = camera; }

private:
    Engine& engine_;
    Camera* camera_ = nullptr;
    std::uint32_t layerMask_ = kAllLayers;
    std::vector<Collider2D*> hits_;
};

} // namespace atl::engine
