#pragma once

#include "engine/core/GameObject.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Font.hpp"
#include "game/ui/TextType.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace atl::engine {
class Button;
class Image;
class Text;
} // namespace atl::engine

namespace atl::game {

class TextAdjustment;

/// Building blocks of the screen templates, so that every screen shares one
/// look: colours, panels, buttons with labels that follow the language.
namespace ScreenParts {

inline constexpr engine::Color kPanel{0.98f, 0.96f, 0.90f, 1};
inline constexpr engine::Color kPill{0.10f, 0.20f, 0.28f, 0.82f};
inline constexpr engine::Color kShade{0, 0, 0, 0.55f};
inline constexpr engine::Color kButton{0.95f, 0.67f, 0.22f, 1};
inline constexpr engine::Color kButtonBlue{0.36f, 0.66f, 0.86f, 1};
inline constexpr engine::Color kDark{0.15f, 0.15f, 0.18f, 1};
inline constexpr engine::Color kLight{1, 1, 1, 1};
inline constexpr engine::Color kRedDot{0.90f, 0.16f, 0.16f, 1};

/// A screen's root: fills the canvas. A `shade` catches taps on it (and
/// darkens what lies beneath).
engine::GameObject* ScreenRoot(std::string_view name, engine::Transform* parent, bool shade);
/// An object whose rectangle is anchored at `anchor` of its parent (0..1 on
/// each axis, also its pivot), moved by `position` canvas units.
engine::GameObject* Anchored(std::string_view name, engine::GameObject* parent, engine::Vec2 anchor,
                             engine::Vec2 position, engine::Vec2 size);
/// Centred in its parent.
engine::GameObject* Box(std::string_view name, engine::GameObject* parent, engine::Vec2 position,
                        engine::Vec2 size);
/// Fills its parent.
engine::GameObject* Fill(std::string_view name, engine::GameObject* parent);
/// A picture "UI/<picture>", or any picture by its path ("EggIcon/Default");
/// a plain fill of `color` when there is none.
engine::Image* Picture(engine::GameObject* object, std::string_view picture, engine::Color color);
/// A label; with `textId` its text comes from the content table in the
/// player's language, with the language's font for `type`. Best fit between
/// `minSize` and `size` keeps long translations inside the rectangle.
engine::Text* Label(engine::GameObject* object, std::int32_t textId, TextType type, int size, engine::Color color,
                    engine::TextAnchor alignment, int minSize = 12);
/// A button: a picture, a label filling it (text id as for Label, 0 for
/// `caption`), `onClick`.
engine::Button* MakeButton(std::string_view name, engine::GameObject* parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, std::int32_t textId, std::string caption,
                           engine::Color color, std::function<void()> onClick);
/// A red dot at the upper-right corner of `owner`, hidden.
engine::GameObject* RedDot(engine::GameObject* owner);

} // namespace ScreenParts
} // namespace atl::game
