/*
 * Lists the labels and buttons on show by walking the graphics in drawing order, and finds the
 * point to tap for a given text. Buttons are not searched for directly: each visible graphic leads
 * up to the button that owns it. The tap search then reads the label list backwards, so the
 * front-most match wins.
 */
#include "engine/script/UiQuery.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderPass.hpp"

#include <algorithm>

namespace atl::engine {
namespace {

// Starts at the object itself and climbs to the root. A disabled button is passed over, so an
// enabled one further up can still be the owner.
Button* OwningButton(GameObject& object) {
    for (Transform* t = &object.transform(); t; t = t->parent()) {
        if (auto* b = t->gameObject().GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    }
    return nullptr;
}

bool Shows(const Graphic& graphic, const Rect& rect) {
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return graphic.color().a > 0 && rect.width > 0 && rect.height > 0 && rect.Overlaps(screen);
}

} // namespace

UiSnapshot QueryUi(Engine& engine) {
    UiSnapshot snapshot;
    ForEachGraphicInDrawingOrder(engine, [&](Graphic& graphic, const Rect& rect, float) {
        if (!Shows(graphic, rect)) return;
        auto* text = dynamic_cast<Text*>(&graphic);
        // An empty text counts as nothing shown: it gives no label and does not make its button
        // visible either.
        if (text && text->text().empty()) return;
        Button* button = OwningButton(graphic.gameObject());
        if (text) {
            snapshot.labels.push_back({text->text(), rect, graphic.gameObject().name(), text, button});
        }
        if (!button) return;
        // Several graphics can belong to one button, such as a background and a caption; they
        // share one entry, matched by pointer.
        auto it = std::find_if(snapshot.buttons.begin(), snapshot.buttons.end(),
                               [&](const UiButton& b) { return b.button == button; });
        if (it == snapshot.buttons.end()) {
            const auto* area = button->gameObject().GetComponent<RectTransform>();
            snapshot.buttons.push_back({{},
                                        area ? area->screenRect() : rect,
                                        button->gameObject().name(),
                                        button->interactable(),
                                        button});
            it = std::prev(snapshot.buttons.end());
        }
        // Only the first label fills the text; later labels of the same button leave it alone.
        if (text && it->text.empty()) it->text = text->text();
    });
    return snapshot;
}

bool FindTapTarget(Engine& engine, std::string_view text, Vec2& screenPoint) {
    const UiSnapshot ui = QueryUi(engine);
    // With two labels "OK", the one drawn later is taken. `screenPoint` stays untouched when none
    // matches.
    for (auto label = ui.labels.rbegin(); label != ui.labels.rend(); ++label) {
        if (label->text != text) continue;
        if (label->button) {
            if (const auto* area = label->button->gameObject().GetComponent<RectTransform>()) {
                screenPoint = area->screenRect().center();
                return true;
            }
        }
        // Reached for a label without a button, or whose button has no RectTransform to aim at.
        screenPoint = label->rect.center();
        return true;
    }
    return false;
}

} // namespace atl::engine
