#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"

namespace atl::engine {

/// Sizes a layout group should give its object, in canvas units. A value
/// below zero is unset: the group falls back to what it knows of the object
/// (a nested group's own needs, else nothing). `flexible*` are weights for
/// sharing the space left over among the children of a group.
class LayoutElement : public Component {
public:
    [[nodiscard]] bool ignoreLayout() const { return ignoreLayout_; }
    /// Left out of its parent's group: placed by its own rectangle.
    void SetIgnoreLayout(bool ignore) { Set(ignoreLayout_, ignore); }
    [[nodiscard]] float minWidth() const { return minWidth_; }
    void SetMinWidth(float v) { Set(minWidth_, v); }
    [[nodiscard]] float minHeight() const { return minHeight_; }
    void SetMinHeight(float v) { Set(minHeight_, v); }
    [[nodiscard]] float preferredWidth() const { return preferredWidth_; }
    void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
    [[nodiscard]] float preferredHeight() const { return preferredHeight_; }
    void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
    [[nodiscard]] float flexibleWidth() const { return flexibleWidth_; }
    void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    [[nodiscard]] float flexibleHeight() const { return flexibleHeight_; }
    void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }

    /// axis 0: width, 1: height.
    [[nodiscard]] float min(int axis) const { return axis == 0 ? minWidth_ : minHeight_; }
    [[nodiscard]] float preferred(int axis) const { return axis == 0 ? preferredWidth_ : preferredHeight_; }
    [[nodiscard]] float flexible(int axis) const { return axis == 0 ? flexibleWidth_ : flexibleHeight_; }

protected:
    void OnEnable() override { TouchStructure(); }
    void OnDisable() override { TouchStructure(); }

private:
    template <class T>
    void Set(T& field, T value) {
        if (field == value) return;
        field = value;
        TouchStructure();
    }

    bool ignoreLayout_ = false;
    float minWidth_ = -1;
    float minHeight_ = -1;
    float preferredWidth_ = -1;
    float preferredHeight_ = -1;
    float flexibleWidth_ = -1;
    float flexibleHeight_ = -1;
};

} // namespace atl::engine
