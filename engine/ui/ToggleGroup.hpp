#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

#include <vector>

namespace atl::engine {

class Toggle;

/// Makes its toggles exclusive (the tabs of a shop, the language choices):
/// turning one on turns the others off. Without `allowSwitchOff` a tap on
/// the toggle that is on keeps it on, so one is always chosen.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    /// Called by toggles joining or leaving the group.
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    /// A toggle of the group was turned on: every other one goes off.
    void NotifyToggleOn(Toggle* toggle, bool notify = true);

    [[nodiscard]] bool AnyTogglesOn() const;
    [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
    [[nodiscard]] std::vector<Toggle*> toggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace atl::engine
