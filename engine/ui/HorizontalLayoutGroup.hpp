#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"

namespace atl::engine {

/// Children side by side, first on the left (tabs, a row of counters).
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

} // namespace atl::engine
