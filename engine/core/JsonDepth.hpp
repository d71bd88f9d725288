#pragma once

#include <cstddef>
#include <string_view>

namespace atl::engine {

/// How deep arrays and objects may nest in any JSON text the game reads or
/// writes. Our own texts stay below ten levels; far deeper ones come only from
/// a hostile or damaged source, and writing them again (recursively) would
/// overflow the stack.
inline constexpr std::size_t kMaxJsonDepth = 256;

/// True when no array or object of `text` nests deeper than `maxDepth`
/// levels (brackets inside strings do not count). One pass, no allocation;
/// the text need not be valid JSON.
[[nodiscard]] bool JsonDepthWithin(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

} // namespace atl::engine
