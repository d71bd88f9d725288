#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace atl::backend {

/// The data object of a callable-function call: text keys to text values, in
/// the order they were added (the order in which they travel). A value may be
/// absent (it travels as JSON null), for example an account identifier that is
/// not known yet.
using CallPayload = std::vector<std::pair<std::string, std::optional<std::string>>>;

} // namespace atl::backend
