#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/nav/NavMeshData.hpp"

#include <cstdint>
#include <vector>

namespace atl::engine {

/// Walks its object over the active navigation surface towards a
/// destination, once per frame after the game's own updates. It moves x and
/// y only (z is the drawing order and stays). When the surface is rebuilt
/// under it, it finds its way again from where it stands: on to the mesh
/// first if its ground went away, then on to the destination (or as near as
/// the new mesh allows). It never moves faster than its speed. Main loop only.
class NavMeshAgent final : public Component {
public:
    /// After the game's updates, so a destination set in Update is walked the same frame.
    static constexpr int ExecutionOrder = 1000;

    NavMeshAgent() = default;

    /// Plans a path from where the object stands to `target` (x, y). True when
    /// a path (complete or partial) was found, or when the surface has no mesh
    /// yet: then the path is pending until it has. False when `target` or the
    /// agent is too far from the mesh (the old path is dropped).
    bool SetDestination(Vec3 target);
    /// Drops the path; the agent stops where it is.
    void ResetPath();
    /// Moves the object to `position` at once (on the mesh) and drops the path.
    bool Warp(Vec3 position);

    [[nodiscard]] Vec3 destination() const { return destination_; }
    /// World units per second, as it moved this frame.
    [[nodiscard]] Vec3 velocity() const { return Vec3(velocity_.x, velocity_.y, 0); }
    /// Along the path from here to its end; 0 without a path.
    [[nodiscard]] float remainingDistance() const;
    /// True while a path was asked for and not planned yet.
    [[nodiscard]] bool pathPending() const { return pathPending_; }
    [[nodiscard]] bool hasPath() const { return !corners_.empty(); }
    [[nodiscard]] NavMeshPathStatus pathStatus() const { return pathStatus_; }
    /// The corner the agent is heading for (its position without a path).
    [[nodiscard]] Vec3 steeringTarget() const;
    /// The remaining corners, this position first.
    [[nodiscard]] std::vector<Vec2> pathCorners() const;

    /// A stopped agent slows down (by its acceleration) and keeps its path.
    [[nodiscard]] bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }
    /// Top speed, world units per second.
    [[nodiscard]] float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }
    /// World units per second squared; 0 or less: speed changes at once.
    [[nodiscard]] float acceleration() const { return acceleration_; }
    void SetAcceleration(float a) { acceleration_ = a; }
    /// Stops this far before the end of the path.
    [[nodiscard]] float stoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float d) { stoppingDistance_ = d < 0 ? 0 : d; }
    /// Slows down to arrive at rest (else arrives at full speed).
    [[nodiscard]] bool autoBraking() const { return autoBraking_; }
    void SetAutoBraking(bool braking) { autoBraking_ = braking; }
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r < 0 ? 0 : r; }
    /// Areas this agent walks (bit n = area n).
    [[nodiscard]] int areaMask() const { return areaMask_; }
    void SetAreaMask(int mask) { areaMask_ = mask; }
    /// Takes radius, speed and areas of the type (`NavMesh::AddAgentType`).
    [[nodiscard]] int agentTypeID() const { return agentTypeID_; }
    void SetAgentTypeID(int id);
    /// Turn the object (z rotation) to face where it walks.
    [[nodiscard]] bool updateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool update) { updateRotation_ = update; }
    /// Kept for templates that switch it off; the mesh is flat, there is no up to align.
    [[nodiscard]] bool updateUpAxis() const { return updateUpAxis_; }
    void SetUpdateUpAxis(bool update) { updateUpAxis_ = update; }

    /// One frame of walking, `deltaTime` seconds (Update calls it with the frame time).
    void Tick(float deltaTime);

protected:
    void Update() override;

private:
    /// Plans from the object's position to `destination_` on the current mesh.
    bool Plan();
    /// After a rebuild: back on the mesh and on to the destination.
    void Replan();
    /// Whether the rebuild left the rest of the path, the agent's place and
    /// its destination alone, so that the path still holds.
    [[nodiscard]] bool PathUnchangedBy(const NavMeshData& data, Vec2 here) const;

    Vec3 destination_{};
    std::vector<Vec2> corners_;  // from corners_[next_] onwards still to walk
    std::size_t next_ = 0;
    Vec2 velocity_{};
    float currentSpeed_ = 0;
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
    std::uint64_t meshVersion_ = 0;
    Vec2 lastPosition_{};
    bool wantsDestination_ = false;
    bool pathPending_ = false;
    bool isStopped_ = false;
    bool autoBraking_ = true;
    bool updateRotation_ = true;
    bool updateUpAxis_ = true;
    int agentTypeID_ = 0;
    int areaMask_ = -1;
    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0;
    float radius_ = 0.5f;
};

} // namespace atl::engine
