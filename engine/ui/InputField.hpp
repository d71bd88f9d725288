#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/PointerHandlers.hpp"
#include "engine/core/Signal.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace atl::engine {

class Graphic;
class InputFieldCaret;
class Renderer;
class Text;

/// A text box the player types into (a wallet address, an amount, a name).
/// Text is UTF-8; the caret and the selection sit between code points and
/// are counted in code points. A click focuses the field and puts the caret
/// under the pointer, a drag selects, Shift+click extends the selection, a
/// double click selects a word and a triple click everything; while
/// focused, typed text goes in at the caret (replacing the selection),
/// Backspace/Delete remove a code point or the selection (with Ctrl: a word),
/// Left/Right/Home/End move (with Shift: select; Left/Right with Ctrl: by
/// words), Ctrl+A selects all, Ctrl+C/X/V copy, cut and paste through the
/// platform clipboard. Return ends the edit of a single-line field and
/// submits it (a new line in a multi-line one), Escape ends it and puts the
/// text back as it was, a press anywhere else ends it too.
///
/// An input method (Chinese, Japanese, Korean) composes text before it types
/// it: the composition is shown at the caret, underlined, with the method's
/// own cursor, and becomes part of the text only when the method commits it;
/// meanwhile the editing keys are the method's. While the field is edited
/// the platform takes typed text and is told where the field is (for the
/// method's list of candidates); otherwise it does not, so that an input
/// method left on does not take the game's keys.
///
/// What may be typed follows `contentType`; `characterLimit` (code points,
/// 0: none) cuts what does not fit. A single-line field turns the line
/// breaks of pasted text into one space each (none at either end).
///
/// Built from: a raycast-target graphic on its object (the box), a child
/// `Text` (`textComponent`, drawn without wrapping; a long line scrolls to
/// keep the caret in view) and optionally a `placeholder` graphic shown
/// while the text is empty. The field adds an `InputFieldCaret` graphic to
/// its object for the caret and the selection.
class InputField : public Component,
                   public IPointerDownHandler,
                   public IBeginDragHandler,
                   public IDragHandler {
public:
    enum class ContentType {
        /// Anything printable.
        Standard,
        /// Digits, a minus sign in front.
        IntegerNumber,
        /// Digits, one decimal point, a minus sign in front.
        DecimalNumber,
        /// Latin letters and digits only.
        Alphanumeric,
        /// Anything printable, shown as one dot per code point; never copied out.
        Password,
    };
    enum class LineType { SingleLine, MultiLineNewline };

    InputField() = default;
    ~InputField() override;
    InputField(const InputField&) = delete;
    InputField& operator=(const InputField&) = delete;

    [[nodiscard]] const std::string& text() const { return text_; }
    /// Replaces the text (kept to the content type and limit) and reports it.
    void SetText(std::string_view text);
    /// The same, without calling `onValueChanged`.
    void SetTextWithoutNotify(std::string_view text);

    [[nodiscard]] ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType type);
    /// Numbers, letters-and-digits and passwords are always one line.
    [[nodiscard]] LineType lineType() const;
    void SetLineType(LineType type) { lineType_ = type; }
    /// Longest text in code points; 0 for no limit.
    [[nodiscard]] int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

    [[nodiscard]] Text* textComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    [[nodiscard]] Graphic* placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* graphic);

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool on);

    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    Color selectionColor{0.55f, 0.75f, 1.0f, 0.6f};
    /// Seconds per blink of the caret (0: always shown).
    float caretBlinkRate = 1.0f;
    /// Caret width in canvas units.
    float caretWidth = 2;

    /// Whenever the text changes (typing, pasting, deleting, SetText).
    [[nodiscard]] Signal<const std::string&>& onValueChanged() { return onValueChanged_; }
    /// When an edit ends (Return, Escape, a press elsewhere, Deactivate);
    /// not when the field is disabled or destroyed while focused.
    [[nodiscard]] Signal<const std::string&>& onEndEdit() { return onEndEdit_; }
    /// When Return ends the edit of a single-line field (after onEndEdit):
    /// the player sends what they typed.
    [[nodiscard]] Signal<const std::string&>& onSubmit() { return onSubmit_; }

    [[nodiscard]] bool isFocused() const { return focused_; }
    /// Takes the keyboard (only one field has it at a time); the caret goes to the end.
    void ActivateInputField();
    /// Lets go of the keyboard; reports the end of the edit when it was focused.
    void DeactivateInputField();
    /// The focused field, or null.
    [[nodiscard]] static InputField* focused();

    /// Caret and selection anchor in code points (equal: nothing selected).
    [[nodiscard]] int caretPosition() const;
    [[nodiscard]] int selectionAnchor() const;
    void SetSelection(int anchor, int caret);
    [[nodiscard]] std::string selectedText() const;
    /// What an input method is composing at the caret (not yet part of the
    /// text); empty when nothing is.
    [[nodiscard]] const std::string& compositionText() const { return composition_; }

    // What the keys do, also for scripted input. Each does nothing unless
    // the field is focused and interactable.
    /// Typed or pasted UTF-8: kept to the content type and limit, over the selection.
    void Insert(std::string_view utf8);
    /// One frame's typed string as the input system gives it ('\b' Backspace,
    /// '\n' Return); with `control` held a Backspace takes a word.
    void HandleTypedString(std::string_view typed, bool control = false);
    /// One key press with the modifiers held.
    void HandleKey(Key key, bool shift, bool control);
    /// Deletes the selection, else the code point (with `word`: the word)
    /// before the caret.
    void Backspace(bool word = false);
    /// The same after the caret.
    void DeleteForward(bool word = false);
    /// The input method's composition now, and its cursor in code points
    /// (what the field reads from the input state every frame).
    void SetComposition(std::string_view composition, int cursor);
    void Copy() const;
    void Cut();
    void Paste();

    /// The text as shown (dots for a password), with the composition at the caret.
    [[nodiscard]] std::string DisplayText() const;
    /// The caret position (code points) nearest the screen point, for `renderer`'s metrics.
    [[nodiscard]] int PositionAt(Renderer& renderer, Vec2 screenPoint) const;

    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class InputFieldCaret;

    [[nodiscard]] bool CanEdit() const;
    [[nodiscard]] bool Accepts(char32_t c, std::size_t at, std::string_view current) const;
    /// `text` kept to the content type and the limit, as if typed into an empty field.
    [[nodiscard]] std::string Filter(std::string_view text) const;
    void ReplaceSelection(std::string_view filtered);
    void Changed();
    void MoveCaret(std::size_t to, bool extend);
    void DeleteSelection();
    /// Selects the word around byte offset `at`.
    void SelectWordAt(std::size_t at);
    /// The caret in the shown text (code points): past the composition's
    /// part before the method's cursor.
    [[nodiscard]] int DisplayCaret() const;
    /// Tells the platform where the text is, when it moved.
    void ReportTextArea();
    void UpdatePlaceholder();
    /// Shows the visible part of the text in the text component, keeping
    /// the caret in view; called by the caret graphic before the text draws.
    void RefreshShownText(Renderer& renderer, float scale);

    std::string text_;
    std::string original_;  // the text when the edit began (Escape puts it back)
    std::size_t caret_ = 0;   // byte offsets, on code point boundaries
    std::size_t anchor_ = 0;
    std::size_t shownStart_ = 0;  // first code point shown of a long single line
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    int characterLimit_ = 0;
    bool interactable_ = true;
    bool focused_ = false;
    double blinkStart_ = 0;
    std::uint64_t pressFrame_ = 0;  // frame of the last press on the field
    double lastPressTime_ = -1;     // game time of the last press, for double and triple clicks
    Vec2 lastPressPosition_;
    int clickCount_ = 0;
    std::string composition_;       // the input method's text, shown at the caret
    int compositionCursor_ = 0;     // its cursor, code points from its start
    float reportedArea_[4] = {0, 0, 0, 0};
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    Ref<InputFieldCaret> caretGraphic_;
    Signal<const std::string&> onValueChanged_;
    Signal<const std::string&> onEndEdit_;
    Signal<const std::string&> onSubmit_;
};

} // namespace atl::engine
