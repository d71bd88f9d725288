#pragma once

// The engine's shapes as the state dump writes them, by field lists declared
// beside the types (which know nothing of JSON): a point `{x, y}`, a point in
// space `{x, y, z}`, a rectangle `{x, y, width, height}`.
//
//   out.Field("rect", label.rect);
//   out.Field("targetPosition", control.targetPosition);

#include "engine/core/Math.hpp"
#include "engine/json/Fields.hpp"
#include "engine/render/Rect.hpp"

namespace atl::engine {

ATOLL_JSON_FIELDS_OF(Vec2, x, y)
ATOLL_JSON_FIELDS_OF(Vec3, x, y, z)
ATOLL_JSON_FIELDS_OF(Rect, x, y, width, height)

} // namespace atl::engine
