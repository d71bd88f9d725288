#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.hpp"

namespace atl::engine {

/// Children one under the other, first at the top (a list of mails or missions).
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

} // namespace atl::engine
