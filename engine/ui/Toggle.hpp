#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/core/Signal.hpp"

namespace atl::engine {

class Graphic;
class ToggleGroup;

/// An on/off switch (music, notifications) or a choice among several (with a
/// `ToggleGroup`). A click flips it while it is interactable (and no canvas
/// group above it says otherwise). `graphic` (a check mark, the knob on the
/// "on" side) shows while on; `offGraphic`, if set, while off. A toggle that
/// cannot be used tints its `targetGraphic` with `disabledColor`.
class Toggle : public Component, public IPointerClickHandler {
public:
    [[nodiscard]] bool isOn() const { return isOn_; }
    /// Sets the state and reports a change.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    [[nodiscard]] Graphic* graphic() const;
    void SetGraphic(Graphic* g);
    [[nodiscard]] Graphic* offGraphic() const;
    void SetOffGraphic(Graphic* g);
    /// Tinted when disabled; null: the graphic on the toggle's object.
    [[nodiscard]] Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g);

    [[nodiscard]] ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    [[nodiscard]] bool IsInteractable() const;
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    [[nodiscard]] Signal<bool>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void Show();

    bool isOn_ = false;
    bool interactable_ = true;
    Ref<Graphic> graphic_;
    Ref<Graphic> offGraphic_;
    Ref<Graphic> target_;
    Ref<ToggleGroup> group_;
    Signal<bool> onValueChanged_;
};

} // namespace atl::engine
