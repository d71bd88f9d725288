#pragma once

#include "engine/core/Math.hpp"

#include <cstddef>

namespace atl::engine {

class Camera;
class Renderer;
class Skeleton;
class Transform;

/// Draws the attachments of `skeleton` in its slots' draw order, placed by
/// `transform` (its object: position, rotation, and scale, whose negative x
/// mirrors the skeleton) as `camera` sees it, each tinted by `tint`. Every
/// attachment is a picture turned and scaled about its centre (a bone chain
/// that shears is drawn without the shear). Returns the pictures drawn
/// (those off the screen are skipped).
std::size_t DrawSkeleton(Renderer& renderer, const Camera& camera, const Skeleton& skeleton, const Transform& transform,
                         Color tint);

} // namespace atl::engine
