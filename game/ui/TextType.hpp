#pragma once

#include <cstdint>

namespace atl::game {

/// A label's kind, which picks its font: Arial is the same font in every
/// language, the others have a font per language group.
enum class TextType : std::int32_t { Content = 0, Title = 1, Number = 2, Button = 3, Label = 4, Arial = 5 };

} // namespace atl::game
