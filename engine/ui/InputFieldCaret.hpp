#pragma once

#include "engine/core/Object.hpp"
#include "engine/ui/Graphic.hpp"

namespace atl::engine {

class InputField;

/// Draws an input field's selection (behind the text) and its blinking
/// caret, over the field's text rectangle. Added by the field to its own
/// object; catches no pointers.
class InputFieldCaret : public Graphic {
public:
    InputFieldCaret() { SetRaycastTarget(false); }
    void SetField(InputField* field) { field_ = field; }
    void Draw(Renderer& renderer, const Rect& screenRect, float scale) override;

private:
    Ref<InputField> field_;
};

} // namespace atl::engine
