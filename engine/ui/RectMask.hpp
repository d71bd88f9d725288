#pragma once

#include "engine/core/Component.hpp"

namespace atl::engine {

/// Clips what its object and everything below it draw to its rectangle (a
/// scroll view's viewport); pointers outside the rectangle do not reach the
/// clipped elements either. Masks inside masks clip to their overlap.
class RectMask : public Component {};

} // namespace atl::engine
