#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

#include <vector>

namespace atl::game {

/// The pages of the first-play tutorial panel: one page shows at a time, a
/// tap shows the next, and a tap on the last closes the panel. Opening the
/// panel again starts from the first page.
class NewbiePages : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> pages;

    [[nodiscard]] std::size_t current() const { return current_; }
    /// The player's tap anywhere on the panel.
    void OnTap();

protected:
    void OnEnable() override;

private:
    void ShowPage(std::size_t index);

    std::size_t current_ = 0;
};

} // namespace atl::game
