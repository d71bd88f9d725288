#pragma once

#include "engine/core/EngineSystem.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;

namespace atl::engine {

class Collider2D;
class Engine;
class PointerRouter;
class Rigidbody2D;
class WorldPointerRaycaster;

/// Every layer (bit n = layer n).
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

/// The 2D physics world of one engine: a Box2D world stepped in the fixed
/// update, the colliders and bodies of the loaded scenes, contact delivery and
/// queries. Colliders and bodies find it themselves (`For`); a test or the
/// game may add it first to set gravity. Main loop only.
class PhysicsSystem2D final : public EngineSystem {
public:
    explicit PhysicsSystem2D(Engine& engine);
    ~PhysicsSystem2D() override;

    /// The engine's physics system, added on first use.
    [[nodiscard]] static PhysicsSystem2D& For(Engine& engine);

    /// Plugs the world raycaster into the engine's pointer router once there is one.
    void BeginFrame() override;
    void FixedStep(float step) override;

    /// Finds the collider under a screen point for the pointer router
    /// (priority 0, after the user interface). Registered with the router by
    /// itself; lives as long as this system.
    [[nodiscard]] WorldPointerRaycaster& pointerRaycaster() { return *raycaster_; }

    /// World units per second squared; (0, 0) by default: the island is seen
    /// from above and nothing falls.
    [[nodiscard]] Vec2 gravity() const;
    void SetGravity(Vec2 gravity);

    /// Whether colliders on layers `a` and `b` pass through each other
    /// (they still show up in queries).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    [[nodiscard]] bool GetIgnoreLayerCollision(int a, int b) const;

    /// Carries transforms moved by game code to their bodies and colliders;
    /// queries call it first, and steps while a dynamic body exists (without
    /// one no contact can happen, so steps carry only the bodies over).
    void SyncTransforms();

    // Queries over the colliders as of the last sync; triggers included.
    /// One collider containing the point (the most recently enabled), or null.
    [[nodiscard]] Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers);
    /// Every collider containing the point, appended to `out`.
    void OverlapPointAll(Vec2 point, std::vector<Collider2D*>& out, std::uint32_t layerMask = kAllLayers);
    /// Every collider overlapping the box of `size` centred on `center`, turned by `angle` degrees.
    void OverlapBoxAll(Vec2 center, Vec2 size, float angle, std::vector<Collider2D*>& out,
                       std::uint32_t layerMask = kAllLayers);
    void OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out,
                          std::uint32_t layerMask = kAllLayers);

    /// Number of colliders taking part (enabled, on active objects).
    [[nodiscard]] std::size_t colliderCount() const { return colliders_.size(); }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    class ContactListener;
    struct ContactEvent;
    struct Touch;

    void RegisterWithRouter();
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    /// Puts every collider on the body it belongs to now (after bodies came or went).
    void ReattachColliders();
    /// The parts of SyncTransforms: rigidbodies, then colliders (own static
    /// bodies, rebuilt shapes).
    void SyncBodies();
    void SyncColliders();
    void BuildFixture(Collider2D& collider);
    void DestroyFixture(Collider2D& collider);
    void ApplyFilter(Collider2D& collider);
    void DeliverContacts();
    void QueryShape(const void* shape, Vec2 center, float angle,
                    std::vector<Collider2D*>& out, std::uint32_t layerMask);

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactListener> listener_;
    std::unique_ptr<WorldPointerRaycaster> raycaster_;
    PointerRouter* router_ = nullptr;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::array<std::uint32_t, 32> layerMasks_{};
    std::vector<ContactEvent> events_;
    std::vector<Touch> touching_;
    std::uint64_t enableCounter_ = 0;
    bool attachmentsDirty_ = false;
};

/// Queries on the current engine's physics system.
namespace Physics2D {
[[nodiscard]] Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = kAllLayers);
[[nodiscard]] std::vector<Collider2D*> OverlapPointAll(Vec2 point, std::uint32_t layerMask = kAllLayers);
[[nodiscard]] std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angle = 0,
                                                     std::uint32_t layerMask = kAllLayers);
[[nodiscard]] std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius,
                                                        std::uint32_t layerMask = kAllLayers);
} // namespace Physics2D

} // namespace atl::engine
