/*
 * Flips an on/off state, shows it by enabling one of two graphics, and keeps the toggles of a
 * group exclusive. Clicks and setters go through Set, which may refuse to switch off, then stores
 * the state, redraws, lets the group turn the others off and reports last. The group writes isOn_
 * of its members directly, without passing through Set. Toggle and group refer to each other, and
 * SetGroup and OnDestroy keep the two sides in step.
 */
#include "engine/ui/Toggle.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/ToggleGroup.hpp"

#include <algorithm>

namespace atl::engine {

Graphic* Toggle::graphic() const { return graphic_.Get(); }
Graphic* Toggle::offGraphic() const { return offGraphic_.Get(); }
ToggleGroup* Toggle::group() const { return group_.Get(); }

Graphic* Toggle::targetGraphic() const {
    if (Graphic* g = target_.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    Show();
}

void Toggle::SetOffGraphic(Graphic* g) {
    offGraphic_ = g;
    Show();
}

void Toggle::SetTargetGraphic(Graphic* g) {
    target_ = g;
    Show();
}

void Toggle::SetInteractable(bool on) {
    interactable_ = on;
    Show();
}

bool Toggle::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(gameObject()); }

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = group;
    if (group) {
        group->RegisterToggle(this);
        // A toggle that joins while on wins: the others go off, and their listeners are told
        // because notify defaults to true.
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.Get();
    // The one chosen toggle of a group that must keep one stays on.
    if (!on && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        // This toggle is still on here and so may be in the list itself; switching off is refused
        // unless another member is on too.
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles()) otherOn = otherOn || t != this;
        if (!otherOn) return;
    }
    isOn_ = on;
    Show();
    // The others go off before this toggle reports, so its listeners find the group already
    // settled.
    if (on && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::Show() {
    auto show = [](Graphic* g, bool visible) {
        if (g && g->enabled() != visible) g->SetEnabled(visible);
    };
    Graphic* on = graphic_.Get();
    Graphic* off = offGraphic_.Get();
    show(on, isOn_);
    // With one graphic in both roles, a second call would undo the first.
    if (off != on) show(off, !isOn_);
    if (Graphic* t = targetGraphic()) {
        const Color white{1, 1, 1, 1};
        t->SetStateTint(IsInteractable() ? white : disabledColor);
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() { Show(); }

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // The loop runs over a separate list, so a listener that joins or leaves the group does not
    // disturb it.
    for (Toggle* t : toggles()) {
        if (t == toggle || !t->isOn_) continue;
        t->isOn_ = false;
        t->Show();
        if (notify) t->onValueChanged_.Invoke(false);
    }
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_) {
        if (Toggle* p = t.Get()) out.push_back(p);
    }
    return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles()) {
        if (t->isOn()) out.push_back(t);
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : toggles()) {
        if (!t->isOn_) continue;
        // Written directly, because Set could refuse to switch off the last one when
        // allowSwitchOff is false.
        t->isOn_ = false;
        t->Show();
        if (notify) t->onValueChanged_.Invoke(false);
    }
}

} // namespace atl::engine
