#pragma once

#include "engine/json/Fields.hpp"
#include "engine/render/Rect.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

class Button;
class Engine;
class Text;

/// A label the player can see: an enabled text with something to show, on
/// an active object of an active canvas, not fully transparent, on screen.
struct UiLabel {
    std::string text;
    /// Screen pixels (origin bottom-left, y up).
    Rect rect;
    std::string name;
    Text* label = nullptr;
    /// The button the label belongs to (its nearest enabled button above), or null.
    Button* button = nullptr;
    /// As the dump's `labels` list it.
    ATOLL_JSON_FIELDS(UiLabel, text, name, rect)
};

/// A button the player can see: an enabled button on an active object with
/// at least one visible graphic of its own or below it.
struct UiButton {
    /// Its first visible label in drawing order; empty for a button without one.
    std::string text;
    Rect rect;
    std::string name;
    bool interactable = false;
    Button* button = nullptr;
    /// As the dump's `buttons` list it.
    ATOLL_JSON_FIELDS(UiButton, text, name, rect, interactable)
};

/// What the user interface shows now, back to front (drawing order). Valid
/// until the objects change; do not keep across frames.
struct UiSnapshot {
    std::vector<UiLabel> labels;
    std::vector<UiButton> buttons;
};

/// Walks the canvases as they are drawn and lists what shows.
[[nodiscard]] UiSnapshot QueryUi(Engine& engine);

/// Where a tap on TEXT lands: the centre of the front-most visible label
/// showing exactly `text`, or of its button when it belongs to one. False
/// when nothing shows it.
bool FindTapTarget(Engine& engine, std::string_view text, Vec2& screenPoint);

} // namespace atl::engine
