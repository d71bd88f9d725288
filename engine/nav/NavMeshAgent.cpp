#include "engine/nav/NavMeshAgent.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshSurface.hpp"
#include "engine/nav/NavWorld.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace atl::engine {
namespace {
// How far from the mesh a destination, or an agent whose ground went away,
// may be and still find it.
constexpr float kSearchDistance = 4.0f;
// Closer than this counts as being there.
constexpr float kArrived = 1e-4f;
} // namespace

void NavMeshAgent::SetAgentTypeID(int id) {
    agentTypeID_ = id;
    const NavMeshAgentType& type = NavMesh::GetAgentType(id);
    radius_ = type.radius;
    speed_ = type.speed;
    areaMask_ = type.areaMask;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    destination_ = target;
    wantsDestination_ = true;
    NavMeshSurface* surface = NavMeshSurface::active();
    if (!surface || surface->data().empty()) {
        pathPending_ = true;
        return true;
    }
    pathPending_ = false;
    meshVersion_ = surface->data().version();
    if (Plan()) return true;
    wantsDestination_ = false;
    return false;
}

void NavMeshAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
    wantsDestination_ = false;
    pathPending_ = false;
    pathStatus_ = NavMeshPathStatus::PathInvalid;
    currentSpeed_ = 0;
    velocity_ = {};
}

bool NavMeshAgent::Warp(Vec3 position) {
    ResetPath();
    NavMeshSurface* surface = NavMeshSurface::active();
    if (!surface) return false;
    const NavMeshHit hit = surface->data().SamplePosition(position.xy(), kSearchDistance, areaMask_);
    if (!hit.hit) return false;
    Transform& t = transform();
    t.SetPosition({hit.position.x, hit.position.y, t.position().z});
    lastPosition_ = hit.position.xy();
    meshVersion_ = surface->data().version();
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (next_ >= corners_.size()) return 0;
    float total = (corners_[next_] - lastPosition_).Length();
    for (std::size_t i = next_ + 1; i < corners_.size(); ++i) total += (corners_[i] - corners_[i - 1]).Length();
    return total;
}

Vec3 NavMeshAgent::steeringTarget() const {
    const Vec2 p = next_ < corners_.size() ? corners_[next_] : lastPosition_;
    return Vec3(p.x, p.y, 0);
}

std::vector<Vec2> NavMeshAgent::pathCorners() const {
    std::vector<Vec2> out{lastPosition_};
    for (std::size_t i = next_; i < corners_.size(); ++i) out.push_back(corners_[i]);
    return out;
}

bool NavMeshAgent::Plan() {
    corners_.clear();
    next_ = 0;
    NavMeshSurface* surface = NavMeshSurface::active();
    const Vec2 here = transform().position().xy();
    lastPosition_ = here;
    if (!surface) return false;
    NavMeshPath path;
    path.corners.swap(corners_);  // the old path's room holds the new one: no allocation per plan
    if (!surface->data().CalculatePath(here, destination_.xy(), areaMask_, radius_, kSearchDistance, path)) {
        pathStatus_ = NavMeshPathStatus::PathInvalid;
        return false;
    }
    pathStatus_ = path.status;
    // The path starts at the nearest point of the mesh; from off the mesh
    // (ground removed under the agent) that is a first leg to walk.
    corners_ = std::move(path.corners);
    if (!corners_.empty() && (corners_.front() - here).Length() <= kArrived) corners_.erase(corners_.begin());
    return true;
}

void NavMeshAgent::Replan() {
    NavMeshSurface* surface = NavMeshSurface::active();
    meshVersion_ = surface->data().version();
    if (wantsDestination_ && Plan()) return;
    // No destination, or none reachable any more: at least never stand on
    // ground that is gone. Walk to the nearest point of the mesh.
    const Vec2 here = transform().position().xy();
    corners_.clear();
    next_ = 0;
    lastPosition_ = here;
    const NavMeshHit hit = surface->data().SamplePosition(here, kSearchDistance, areaMask_);
    if (hit.hit && hit.distance > kArrived) {
        corners_.push_back(hit.position.xy());
        pathStatus_ = NavMeshPathStatus::PathPartial;
    } else if (wantsDestination_) {
        pathStatus_ = NavMeshPathStatus::PathInvalid;
        wantsDestination_ = false;
    }
}

bool NavMeshAgent::PathUnchangedBy(const NavMeshData& data, Vec2 here) const {
    // New ground may bring a partial path's goal within reach.
    if (wantsDestination_ && pathStatus_ == NavMeshPathStatus::PathPartial) return false;
    const float margin = radius_ + 0.05f;
    if (data.ChangedNear(here, here, margin)) return false;
    Vec2 from = here;
    for (std::size_t i = next_; i < corners_.size(); ++i) {
        if (data.ChangedNear(from, corners_[i], margin)) return false;
        from = corners_[i];
    }
    return !wantsDestination_ || !data.ChangedNear(destination_.xy(), destination_.xy(), margin);
}

void NavMeshAgent::Update() { Tick(Time::deltaTime()); }

void NavMeshAgent::Tick(float dt) {
    NavMeshSurface* surface = NavMeshSurface::active();
    if (!surface || surface->data().empty()) {
        velocity_ = {};
        currentSpeed_ = 0;
        return;
    }
    if (!pathPending_ && corners_.empty() && meshVersion_ == surface->data().version()) {
        // Standing with nowhere to go on an unchanged mesh (half a herd at any
        // time): nothing below would change anything but these.
        velocity_ = {};
        currentSpeed_ = 0;
        return;
    }
    Transform& t = transform();
    const Vec3 position = t.position();
    Vec2 here = position.xy();
    if (pathPending_) {
        pathPending_ = false;
        meshVersion_ = surface->data().version();
        if (!Plan()) wantsDestination_ = false;
    } else if (meshVersion_ != surface->data().version()) {
        // Planning is the costly part of a rebuild with many agents about:
        // only those whose way the change touched plan again.
        // An agent whose own ground changed goes first: it may stand on a
        // tile that is gone. The others walk on meanwhile.
        if (PathUnchangedBy(surface->data(), here)) {
            meshVersion_ = surface->data().version();
        } else if (surface->data().ChangedNear(here, here, radius_ + 0.05f) || NavWorld::Of(Engine::Current()).TakeReplanTurn()) {
            Replan();
        }
    } else if (!corners_.empty() && (here - lastPosition_).Length() > kArrived) {
        // Moved by someone else: plan again from the new place.
        if (wantsDestination_) Plan();
    }
    lastPosition_ = here;
    if (next_ >= corners_.size()) {
        velocity_ = {};
        currentSpeed_ = 0;
        return;
    }

    const float remaining = remainingDistance();
    float target = isStopped_ ? 0 : speed_;
    if (autoBraking_ && acceleration_ > 0) {
        target = std::min(target, std::sqrt(2 * acceleration_ * std::max(0.0f, remaining - stoppingDistance_)));
    }
    if (acceleration_ <= 0) {
        currentSpeed_ = target;
    } else if (currentSpeed_ < target) {
        currentSpeed_ = std::min(target, currentSpeed_ + acceleration_ * dt);
    } else {
        currentSpeed_ = std::max(target, currentSpeed_ - acceleration_ * dt);
    }
    // Never past the stopping point; a tiny floor keeps braking from
    // approaching the end forever.
    float travel = currentSpeed_ * dt;
    const float toStop = remaining - stoppingDistance_;
    if (!isStopped_ && toStop > 0 && travel < toStop && currentSpeed_ < 0.05f * speed_ && autoBraking_) {
        travel = std::min(toStop, 0.05f * speed_ * dt);
    }
    travel = std::min(travel, std::max(0.0f, toStop));

    Vec2 direction{};
    float moved = 0;
    while (travel > 0 && next_ < corners_.size()) {
        const Vec2 leg = corners_[next_] - here;
        const float length = leg.Length();
        if (length > 1e-6f) direction = leg / length;
        if (length <= travel) {
            here = corners_[next_];
            travel -= length;
            moved += length;
            ++next_;
        } else {
            here += direction * travel;
            moved += travel;
            travel = 0;
        }
    }
    const bool atEnd = next_ >= corners_.size();
    if (atEnd) {
        corners_.clear();
        next_ = 0;
        wantsDestination_ = false;
    }
    lastPosition_ = here;
    t.SetPosition({here.x, here.y, position.z});
    // Arrived agents stand still: their velocity says so in the same frame.
    velocity_ = dt > 0 && !atEnd ? direction * (moved / dt) : Vec2{};
    if (atEnd || remainingDistance() <= stoppingDistance_ + kArrived) currentSpeed_ = 0;
    if (updateRotation_ && moved > 0) {
        t.SetRotationZ(std::atan2(direction.y, direction.x) * 180.0f / std::numbers::pi_v<float>);
    }
}

} // namespace atl::engine
