/*
 * Fills and sizes the message pop-up, and puts values into the numbered places of a text with
 * FormatText. Show opens the screen only if it is closed, then sets the message and last resizes
 * the panel, because the size is computed from the label's new text.
 */
#include "game/ui/UITextPopUp.hpp"

#include "engine/core/GameObject.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace atl::game {

void UITextPopUp::Show(const std::string& text, Action yes, Action no, bool autoClose, bool OneOption,
                       bool backgroundCloseOption) {
    if (!IsShow()) UIControllerBasic::Show();
    SetMessage(text, std::move(yes), std::move(no), autoClose, OneOption, backgroundCloseOption);
    DefaultButton = OneOption ? OneButton : yesButton;
    ResizeBackground();
}

void UITextPopUp::Close() { UIControllerBasic::Close(); }

bool UITextPopUp::OnPressEscape() {
    PressNo();
    return true;
}

void UITextPopUp::ResizeBackground() {
    // The panel grows with the text: a line of body text is about 1.25 of the
    // font size; the buttons and margins take a fixed height below it.
    auto* panel = LayoutBackground.Get();
    auto* label = content.Get();
    if (!panel || !label) return;
    const engine::Vec2 size = panel->sizeDelta();
    const float textWidth = label->rectTransform() ? label->rectTransform()->sizeDelta().x : size.x - 80;
    // A glyph is taken to be 0.55 of the font size wide. At width 640 and size 30 about 38.8 fit a
    // line, so 100 glyphs need 3 lines, 112.5 high, and the panel becomes 312.5 high.
    const float perLine = std::max(1.0f, textWidth / (label->fontSize() * 0.55f));
    std::size_t glyphs = 0;
    for (unsigned char c : label->text()) glyphs += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
    const float lines = std::max(1.0f, std::ceil(static_cast<float>(glyphs) / perLine));
    const float textHeight = lines * label->fontSize() * 1.25f;
    if (auto* rect = label->rectTransform()) rect->SetSizeDelta({textWidth, textHeight + 20});
    panel->SetSizeDelta({size.x, std::max(260.0f, textHeight + 200)});
}

std::string FormatText(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    const std::string_view* values = args.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                index = index * 10 + static_cast<std::size_t>(text[j++] - '0');
            // A place needs a digit, a closing brace and an index within the arguments. With one
            // argument, "{5}" and "{x}" are therefore copied unchanged.
            if (j > i + 1 && j < text.size() && text[j] == '}' && index < args.size()) {
                out += values[index];
                // Stops on the closing brace, which the loop's own step then passes. Inserted
                // values are not scanned for places.
                i = j;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace atl::game
