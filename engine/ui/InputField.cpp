/*
 * Edits one UTF-8 string with a caret and a selection, fed by typed characters, keys, the
 * clipboard, an input method and pointer presses. Inside, caret_ and anchor_ are byte offsets kept
 * on code point boundaries, while the selection calls, shownStart_ and PositionAt count code
 * points. Once a frame Update turns input into edits, which pass through Accepts and end in
 * Changed. Drawing then calls RefreshShownText, which puts the visible slice of the text into the
 * label, and paints selection, underline and caret over it; PositionAt maps a pointer back through
 * that slice. ActivateInputField takes the keyboard, and ending, disabling, destroying or freeing
 * the field gives it back.
 */
#include "engine/ui/InputField.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/InputState.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/InputFieldCaret.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace atl::engine {

namespace {

// The field with the keyboard is the keyboard's owner in its engine's input
// state; the field lets go of it itself when it ends its edit or is freed.
InputState* KeyboardState() { return InputState::Existing(); }

/// The focused field has the keyboard, for the game's key controls to see.
void SetFocused(InputField* field) { Input::SetKeyboardOwner(field); }

// The owner is compared first, so a field that ends late cannot take the keyboard from another
// that has got it since. Without an input state there is nothing to let go.
void LetGo(const InputField* field) {
    if (InputState* state = KeyboardState(); state && state->keyboardOwner() == field) state->SetKeyboardOwner(nullptr);
}

// UTF-8 bytes after the first have the form 10xxxxxx. In C3 A9 (é), A9 & C0 is 80, a continuation,
// while C3 & C0 is C0, a lead byte.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// One byte back, then on to the lead byte: in 61 C3 A9 (aé), 3 goes to 1, not 2. At 0 it stays at
// 0.
std::size_t Prev(std::string_view s, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && IsContinuation(s[i])) --i;
    return i;
}

// The forward twin of Prev. The result is larger than i until the end is reached, where it stays
// at s.size(); loops over the text have to stop there themselves.
std::size_t Next(std::string_view s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}

// Counts the bytes that start a code point. Nothing is validated, so the result is meaningful for
// text that Decode has already accepted.
int CodePoints(std::string_view s) {
    int n = 0;
    for (char c : s) n += IsContinuation(c) ? 0 : 1;
    return n;
}

/// Byte offset of code point `index` (clamped to the end).
std::size_t OffsetOf(std::string_view s, int index) {
    // Walks from the front, so the cost grows with index. A negative index gives 0.
    std::size_t i = 0;
    for (int k = 0; k < index && i < s.size(); ++k) i = Next(s, i);
    return i;
}

/// Decodes the code point at `i`; false (and `len` 1) for a malformed sequence.
bool Decode(std::string_view s, std::size_t i, char32_t& cp, std::size_t& len) {
    // The caller must pass i < s.size(): this byte is read before any length check.
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Set before anything can fail, so that a caller adding len moves on by one byte and picks up
    // again at the next lead byte.
    len = 1;
    if (b0 < 0x80) {
        cp = b0;
        return true;
    }
    std::size_t n = 0;
    char32_t min = 0;
    // The lead byte gives the length and the top bits; min is the smallest value that needs that
    // length. E2 80 A2 starts with 2, becomes 0x80, then 0x2022, which is above 0x800 and
    // accepted. C0 80 would give 0, below 0x80, and is refused.
    if ((b0 & 0xE0) == 0xC0) { n = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { n = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { n = 4; cp = b0 & 0x07; min = 0x10000; }
    else return false;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // Set on success alone. After a failure cp may hold a half-built value, so callers have to
    // test the result before using it.
    len = n;
    return true;
}

// The inverse of Decode: 0x2022 becomes E2 80 A2 again. It checks no range, and relies on being
// given values that Decode accepted.
void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// ASCII letters alone, so an Alphanumeric field refuses é.
bool IsLatinLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// Part of a word for Ctrl+arrows and double clicks: letters, digits and the
/// underscore, and every letter beyond ASCII (a run of Han or kana is one word).
bool IsWordAt(std::string_view s, std::size_t i) {
    char32_t cp = 0;
    std::size_t len = 1;
    if (!Decode(s, i, cp, len)) return false;
    // Above ASCII, the ideographic space and punctuation in U+3000–U+303F and the fullwidth marks
    // in U+FF00–U+FF0F end a word; other code points continue it.
    return cp >= 0x80 ? cp != 0x3000 && !(cp >= 0x3000 && cp <= 0x303F) && !(cp >= 0xFF00 && cp <= 0xFF0F)
                      : IsDigit(cp) || IsLatinLetter(cp) || cp == '_';
}

/// The start of the word before `i` (over any gap first).
std::size_t PrevWord(std::string_view s, std::size_t i) {
    while (i > 0 && !IsWordAt(s, Prev(s, i))) i = Prev(s, i);
    while (i > 0 && IsWordAt(s, Prev(s, i))) i = Prev(s, i);
    // In "ab  cd" from 4, the first loop crosses the two spaces to 2 and the second crosses the
    // word to 0.
    return i;
}

/// The end of the word after `i` (over any gap first).
std::size_t NextWord(std::string_view s, std::size_t i) {
    while (i < s.size() && !IsWordAt(s, i)) i = Next(s, i);
    while (i < s.size() && IsWordAt(s, i)) i = Next(s, i);
    // In "ab  cd" from 2, the gap ends at 4 and the word at 6.
    return i;
}

/// Line breaks as the field keeps them: one '\n' for CR, LF or CRLF in a
/// multi-line field; in a single line a run of breaks is one space, and
/// breaks at either end go.
std::string NormalizeBreaks(std::string_view in, bool multiLine) {
    std::string out;
    out.reserve(in.size());
    bool pendingBreak = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r' || c == '\n') {
            if (multiLine) {
                // Skips the LF of a CRLF pair, which would otherwise count as a second line break.
                if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
                out += '\n';
            } else {
                // The break is remembered, not written: whether it becomes a space depends on what
                // follows it.
                pendingBreak = true;
            }
            continue;
        }
        // The space is written when an ordinary character follows and something stands before it.
        // In a single line "\r\na\n\nb\n" thus becomes "a b".
        if (pendingBreak && !out.empty()) out += ' ';
        pendingBreak = false;
        out += c;
    }
    return out;
}

// A single code point of three bytes. With one dot per code point, caret positions counted in code
// points are the same in the dots and in the real text, though byte offsets are not.
constexpr std::string_view kDot = "\xE2\x80\xA2";  // •

/// Where the text of a field is drawn and how it is measured.
struct TextGeometry {
    // The font size in here is already in screen pixels, as are rect and lineHeight.
    TextFormat format;
    Rect rect;
    float lineHeight = 0;
};

TextGeometry Geometry(Renderer& renderer, const Text& text, const Rect& rect, float scale) {
    TextGeometry g;
    // With best fit on, the label draws at its resolved size, so measuring has to use that one;
    // until a size has been resolved, the set font size stands in.
    const int size = text.resizeTextForBestFit() && text.resolvedFontSize() > 0 ? text.resolvedFontSize() : text.fontSize();
    g.format.font = text.font();
    g.format.style = text.fontStyle();
    // Canvas units to pixels: size 14 at scale 1.5 is 21. At least 1, however small the canvas is
    // scaled.
    g.format.size = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    g.format.alignment = text.alignment();
    // Measured unwrapped, to match the overflow mode that SetTextComponent gives the label.
    g.format.wrap = false;
    g.format.lineSpacing = text.lineSpacing();
    g.rect = rect;
    g.lineHeight = renderer.MeasureText("Ag", g.format, 0).height;
    // PositionAt divides by the line height, so it must not be zero. When the measure gives
    // nothing, a 20 pixel font is taken to have 24 pixel lines.
    if (g.lineHeight <= 0) g.lineHeight = static_cast<float>(g.format.size) * 1.2f;
    return g;
}

float Width(Renderer& renderer, const TextGeometry& g, std::string_view s) {
    return s.empty() ? 0 : renderer.MeasureText(s, g.format, 0).width;
}

/// The lines of `shown` with the byte offset each starts at.
std::vector<std::pair<std::size_t, std::string_view>> Lines(std::string_view shown) {
    // There is at least one entry, an empty line for empty text, and PositionAt counts on that
    // when it subtracts 1 from the size. "a\n" gives (0, "a") and (2, ""). The views point into
    // shown, which has to outlive them.
    std::vector<std::pair<std::size_t, std::string_view>> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = shown.find('\n', start);
        lines.emplace_back(start, shown.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

/// The top of the first line (screen y, up) for `lineCount` lines.
float TopOf(const TextGeometry& g, std::size_t lineCount) {
    // For a middle alignment in a rectangle from y 100 to 140 with one line of 20, the top is 120
    // + 10 = 130 and the line reaches down to 110.
    const float total = g.lineHeight * static_cast<float>(lineCount);
    switch (VerticalIndex(g.format.alignment)) {
    case 0: return g.rect.yMax();
    case 1: return g.rect.center().y + total / 2;
    default: return g.rect.y + total;
    }
}

// Worked out per line, as centred and right-aligned lines of different widths start at different
// places. In a width of 100, a line of 60 starts 20 in when centred and 40 in when right-aligned.
float LeftOf(const TextGeometry& g, float lineWidth) {
    switch (HorizontalIndex(g.format.alignment)) {
    case 0: return g.rect.x;
    case 1: return g.rect.x + (g.rect.width - lineWidth) / 2;
    default: return g.rect.xMax() - lineWidth;
    }
}

} // namespace

// ---- settings ----------------------------------------------------------

InputField* InputField::focused() {
    Engine* engine = Engine::TryCurrent();
    const InputState* state = InputState::Existing();
    if (!engine || !state || !state->keyboardOwner()) return nullptr;
    // The owner may be another kind of editing control: only a field of this
    // engine counts.
    for (InputField* field : engine->FindObjectsOfType<InputField>(true)) {
        // The owner is compared by address with the engine's fields and never dereferenced as a
        // field, since it may be of another type.
        if (field == state->keyboardOwner()) return field->focused_ ? field : nullptr;
    }
    return nullptr;
}

InputField::~InputField() {
    // Never a "focused" field left behind to take typed text.
    if (focused_) Platform::SetTextInputActive(false);
    // If OnDisable or OnDestroy ran before, focused_ is already false and this finds the field is
    // no longer the owner, so nothing happens twice.
    LetGo(this);
}

// Only Standard content can have several lines. The chosen line type stays stored and counts again
// once the content type returns to Standard.
InputField::LineType InputField::lineType() const {
    return contentType_ == ContentType::Standard ? lineType_ : LineType::SingleLine;
}

void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    // Puts the present text through the new rules without calling listeners: "12.5" becomes "125"
    // in an IntegerNumber field.
    SetTextWithoutNotify(text_);
}

void InputField::SetCharacterLimit(int limit) {
    // 0 stands for no limit, and negative values end up there too.
    characterLimit_ = std::max(0, limit);
    SetTextWithoutNotify(text_);
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    // The field scrolls a long line itself; the label must not wrap it.
    if (text) text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    // The old start was measured for the previous label; RefreshShownText works out a new one from
    // here.
    shownStart_ = 0;
}

void InputField::SetPlaceholder(Graphic* graphic) {
    placeholder_ = graphic;
    UpdatePlaceholder();
}

// Switching it off during an edit ends that edit, so onEndEdit_ listeners are called from here.
void InputField::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) DeactivateInputField();
}

// Focus is not enough. A canvas group above may stop allowing input during an edit without
// clearing focused_, so the editing methods ask again here.
bool InputField::CanEdit() const {
    return focused_ && interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

// ---- text ----------------------------------------------------------------

bool InputField::Accepts(char32_t c, std::size_t at, std::string_view current) const {
    // `at` is the byte offset where c would go, and `current` is the text without the selection it
    // replaces.
    if (c == '\n') return lineType() == LineType::MultiLineNewline;
    // Refuses control characters, tab and DEL included, for every content type; the line break was
    // settled above.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    const bool minusInFront = !current.empty() && current.front() == '-';
    switch (contentType_) {
    case ContentType::Standard:
    case ContentType::Password:
        return true;
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber:
        // Nothing goes in front of a minus sign.
        if (at == 0 && minusInFront) return false;
        if (IsDigit(c)) return true;
        // A minus is good at the very front alone. A second one there was refused above, because
        // it would stand before the first.
        if (c == '-') return at == 0;
        // One decimal point at most, wherever it stands: "1.2" takes no other.
        if (c == '.' && contentType_ == ContentType::DecimalNumber) return current.find('.') == std::string_view::npos;
        return false;
    case ContentType::Alphanumeric:
        return IsDigit(c) || IsLatinLetter(c);
    }
    return false;
}

std::string InputField::Filter(std::string_view in) const {
    const std::string normalized = NormalizeBreaks(in, lineType() == LineType::MultiLineNewline);
    // Each character is judged as if typed at the end of what has been kept so far, so "1-2" in an
    // integer field becomes "12": the minus comes at offset 1 and is refused.
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < normalized.size();) {
        char32_t cp = 0;
        std::size_t len = 1;
        const bool ok = Decode(normalized, i, cp, len);
        i += len;
        if (!ok) continue;
        // Refused characters do not use up the limit: an integer field limited to 3 makes "123" of
        // "1a2b3c4".
        if (characterLimit_ > 0 && count >= characterLimit_) break;
        if (!Accepts(cp, out.size(), out)) continue;
        Encode(cp, out);
        ++count;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    text_ = Filter(text);
    // The old offsets may lie past the new text or inside one of its characters. When "ab" with
    // the caret at 1 becomes "é", byte 1 is a continuation and the caret steps back to 0.
    caret_ = std::min(caret_, text_.size());
    while (caret_ > 0 && caret_ < text_.size() && IsContinuation(text_[caret_])) --caret_;
    anchor_ = std::min(anchor_, text_.size());
    while (anchor_ > 0 && anchor_ < text_.size() && IsContinuation(text_[anchor_])) --anchor_;
    // Outside an edit there is no selection to keep, and both ends wait at the end of the text.
    if (!focused_) caret_ = anchor_ = text_.size();
    UpdatePlaceholder();
}

void InputField::SetText(std::string_view text) {
    const std::string before = text_;
    SetTextWithoutNotify(text);
    // Compared after filtering, so setting "12a" on an integer field that holds "12" calls no
    // listener.
    if (text_ != before) onValueChanged_.Invoke(text_);
}

std::string InputField::DisplayText() const {
    std::string shown = text_;
    // The composition is spliced into a copy at the caret. text_ stays as it is until the input
    // method commits, and a selection is not replaced before then.
    if (!composition_.empty()) shown.insert(caret_, composition_);
    if (contentType_ != ContentType::Password) return shown;
    std::string dots;
    // Counted with the composition included, so what is being composed in a password shows as dots
    // too.
    const int n = CodePoints(shown);
    dots.reserve(static_cast<std::size_t>(n) * kDot.size());
    for (int i = 0; i < n; ++i) dots += kDot;
    return dots;
}

int InputField::DisplayCaret() const { return caretPosition() + (composition_.empty() ? 0 : compositionCursor_); }

void InputField::SetComposition(std::string_view composition, int cursor) {
    // A field that may not edit goes on with an empty composition, so one left from before is
    // cleared by the same path.
    if (!CanEdit()) composition = {};
    // Only whole code points: a method's text is shown, never trusted.
    std::string kept;
    for (std::size_t i = 0; i < composition.size();) {
        char32_t cp = 0;
        std::size_t len = 1;
        const bool ok = Decode(composition, i, cp, len);
        if (ok && cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0)) kept.append(composition.substr(i, len));
        i += len;
    }
    // The cursor counts code points, and is clamped to what was kept, which can be shorter than
    // what came in.
    const int cursorKept = std::clamp(cursor, 0, CodePoints(kept));
    // Update calls this every frame. Without this return the blink would restart each time and the
    // caret would never go off.
    if (kept == composition_ && cursorKept == compositionCursor_) return;
    composition_ = std::move(kept);
    compositionCursor_ = cursorKept;
    blinkStart_ = Time::time();
}

void InputField::UpdatePlaceholder() {
    Graphic* p = placeholder_.Get();
    // The placeholder is enabled exactly while the text is empty; a composition alone does not
    // hide it.
    if (p && p->enabled() != text_.empty()) p->SetEnabled(text_.empty());
}

void InputField::Changed() {
    blinkStart_ = Time::time();
    UpdatePlaceholder();
    // Listeners come last, when text, caret and placeholder agree, because they may call back into
    // the field.
    onValueChanged_.Invoke(text_);
}

// ---- selection -----------------------------------------------------------

int InputField::caretPosition() const { return CodePoints(std::string_view(text_).substr(0, caret_)); }
int InputField::selectionAnchor() const { return CodePoints(std::string_view(text_).substr(0, anchor_)); }

// Takes code points and clamps both ends to the text. The anchor may lie after the caret, so code
// that needs an ordered range sorts the two first.
void InputField::SetSelection(int anchor, int caret) {
    anchor_ = OffsetOf(text_, std::max(0, anchor));
    caret_ = OffsetOf(text_, std::max(0, caret));
    blinkStart_ = Time::time();
}

std::string InputField::selectedText() const {
    const auto [a, b] = std::minmax(anchor_, caret_);
    return text_.substr(a, b - a);
}

// `to` is a byte offset and must lie on a code point boundary; only the upper end is checked. With
// extend the anchor stays, which makes or grows a selection.
void InputField::MoveCaret(std::size_t to, bool extend) {
    caret_ = std::min(to, text_.size());
    if (!extend) anchor_ = caret_;
    blinkStart_ = Time::time();
}

void InputField::DeleteSelection() {
    // std::minmax returns references, so a and b are anchor_ and caret_ themselves. The erase has
    // to come before either of them is written. Telling listeners is left to the caller, through
    // Changed.
    const auto [a, b] = std::minmax(anchor_, caret_);
    text_.erase(a, b - a);
    caret_ = anchor_ = a;
}

void InputField::SelectWordAt(std::size_t at) {
    at = std::min(at, text_.size());
    std::size_t from = at;
    std::size_t to = at;
    // The word under the pointer, or the one just before it at a word's end;
    // between words, the gap.
    const bool word = (at < text_.size() && IsWordAt(text_, at)) || (at > 0 && IsWordAt(text_, Prev(text_, at)));
    // Grows both ways while the characters are of the kind found at the start. In "ab  cd", offset
    // 3 is in the gap and selects 2 to 4; offset 2 is just after a word and selects 0 to 2.
    auto same = [&](std::size_t i) { return IsWordAt(text_, i) == word; };
    while (from > 0 && same(Prev(text_, from))) from = Prev(text_, from);
    while (to < text_.size() && same(to)) to = Next(text_, to);
    anchor_ = from;
    caret_ = to;
    blinkStart_ = Time::time();
}

// ---- editing -------------------------------------------------------------

void InputField::ReplaceSelection(std::string_view filteredInput) {
    const auto [a, b] = std::minmax(anchor_, caret_);
    // Edits a copy with the selection already taken out, so that the limit and the number rules
    // see the text as it will be. With a limit of 5 and "ell" selected in "hello", the count
    // starts at 2 and three characters can go in.
    std::string current = text_.substr(0, a) + text_.substr(b);
    std::size_t at = a;
    int count = CodePoints(current);
    bool inserted = false;
    for (std::size_t i = 0; i < filteredInput.size();) {
        char32_t cp = 0;
        std::size_t len = 1;
        const bool ok = Decode(filteredInput, i, cp, len);
        i += len;
        if (!ok) continue;
        if (characterLimit_ > 0 && count >= characterLimit_) break;
        // Judged against the text as it grows, at the moving offset: pasting "-5" into an empty
        // number field takes the minus at 0 and the digit at 1.
        if (!Accepts(cp, at, current)) continue;
        std::string bytes;
        Encode(cp, bytes);
        current.insert(at, bytes);
        at += bytes.size();
        ++count;
        inserted = true;
    }
    // Typing nothing acceptable over a selection leaves the selection alone.
    if (!inserted) return;
    text_ = std::move(current);
    caret_ = anchor_ = at;
    Changed();
}

void InputField::Insert(std::string_view utf8) {
    if (!CanEdit() || utf8.empty()) return;
    // Breaks are turned to the field's form before Accepts sees them. A lone break in a
    // single-line field comes out empty and inserts nothing.
    ReplaceSelection(NormalizeBreaks(utf8, lineType() == LineType::MultiLineNewline));
}

void InputField::Backspace(bool word) {
    if (!CanEdit()) return;
    // A selection goes first, whether or not a whole word was asked for.
    if (anchor_ != caret_) {
        DeleteSelection();
    } else {
        // Nothing to remove at the front, so listeners are not called.
        if (caret_ == 0) return;
        const std::size_t from = word ? PrevWord(text_, caret_) : Prev(text_, caret_);
        text_.erase(from, caret_ - from);
        caret_ = anchor_ = from;
    }
    Changed();
}

void InputField::DeleteForward(bool word) {
    if (!CanEdit()) return;
    if (anchor_ != caret_) {
        DeleteSelection();
    } else {
        if (caret_ >= text_.size()) return;
        const std::size_t to = word ? NextWord(text_, caret_) : Next(text_, caret_);
        // The caret stays where it is and the text after it moves up, so neither end needs
        // changing.
        text_.erase(caret_, to - caret_);
    }
    Changed();
}

void InputField::Copy() const {
    // A password never leaves the field.
    if (!focused_ || contentType_ == ContentType::Password || anchor_ == caret_) return;
    // Copying asks for focus but not for CanEdit, since it changes nothing in the field.
    Platform::CopyToClipboard(selectedText());
}

void InputField::Cut() {
    if (!CanEdit() || contentType_ == ContentType::Password || anchor_ == caret_) return;
    // The copy has to come first: DeleteSelection empties the range that selectedText reads.
    Platform::CopyToClipboard(selectedText());
    DeleteSelection();
    Changed();
}

void InputField::Paste() {
    if (!CanEdit()) return;
    // Clipboard text takes the same way as typing, so the content type and the limit hold for it.
    Insert(Platform::ClipboardText());
}

void InputField::HandleTypedString(std::string_view typed, bool control) {
    std::size_t runStart = 0;
    // Runs one step past the last character, so that a final run of ordinary text is inserted too.
    // Order is kept: "ab\bc" inserts "ab", removes the b, then inserts "c", giving "ac".
    for (std::size_t i = 0; i <= typed.size(); ++i) {
        const bool end = i == typed.size();
        const char c = end ? '\0' : typed[i];
        const bool special = !end && (c == '\b' || c == '\n' || c == '\r');
        if (!end && !special) continue;
        if (i > runStart) Insert(typed.substr(runStart, i - runStart));
        runStart = i + 1;
        if (end) break;
        if (c == '\b') {
            Backspace(control);
        } else {
            HandleKey(Key::Return, false, false);
            if (!focused_) return;  // the edit ended: the rest is not for this field
        }
    }
}

void InputField::HandleKey(Key key, bool shift, bool control) {
    if (!CanEdit()) return;
    // Control with any other key falls through to the switch below, where it makes the arrows and
    // the two delete keys work by words.
    if (control) {
        switch (key) {
        case Key::A:
            anchor_ = 0;
            caret_ = text_.size();
            return;
        case Key::C: Copy(); return;
        case Key::X: Cut(); return;
        case Key::V: Paste(); return;
        default: break;
        }
    }
    // As std::minmax returns references, lo and hi follow anchor_ and caret_; MoveCaret takes its
    // target by value, so it is not disturbed by the change it makes.
    const auto [lo, hi] = std::minmax(anchor_, caret_);
    switch (key) {
    case Key::Left:
        // Without Shift or Control, an arrow drops a selection at its near edge instead of moving
        // by a character: with 1 to 3 selected, Left goes to 1 and Right to 3.
        if (control) MoveCaret(PrevWord(text_, caret_), shift);
        else MoveCaret(anchor_ != caret_ && !shift ? lo : Prev(text_, caret_), shift);
        break;
    case Key::Right:
        if (control) MoveCaret(NextWord(text_, caret_), shift);
        else MoveCaret(anchor_ != caret_ && !shift ? hi : Next(text_, caret_), shift);
        break;
    case Key::Home: MoveCaret(0, shift); break;
    case Key::End: MoveCaret(text_.size(), shift); break;
    case Key::Backspace: Backspace(control); break;
    case Key::Delete: DeleteForward(control); break;
    case Key::Return:
        if (lineType() == LineType::MultiLineNewline) {
            Insert("\n");
        } else {
            // The edit ends before the submit call, so listeners see onEndEdit_ first, and a
            // submit listener may activate the field again without having it closed afterwards.
            DeactivateInputField();
            onSubmit_.Invoke(text_);
        }
        break;
    case Key::Escape: {
        // Back out of the edit: the text as it was when the edit began.
        if (text_ != original_) {
            text_ = original_;
            caret_ = anchor_ = text_.size();
            UpdatePlaceholder();
            // Called before the edit ends, so listeners hear of the restored text as a change and
            // then get it again with onEndEdit_.
            onValueChanged_.Invoke(text_);
        }
        DeactivateInputField();
        break;
    }
    default: break;
    }
}

// ---- focus ---------------------------------------------------------------

void InputField::ActivateInputField() {
    if (!interactable_ || !isActiveAndEnabled() || !CanvasGroup::AllowsInteraction(gameObject())) return;
    // Activating twice must not overwrite original_, or Escape would return to a half-edited text.
    if (focused_) return;
    // The other field ends first, as its ending switches text input off; later, that would undo
    // what this field is about to switch on. Its onEndEdit_ listeners run here.
    if (InputField* other = focused(); other && other != this) other->DeactivateInputField();
    focused_ = true;
    SetFocused(this);
    original_ = text_;
    caret_ = anchor_ = text_.size();
    blinkStart_ = Time::time();
    composition_.clear();
    compositionCursor_ = 0;
    Platform::SetTextInputActive(true);
    // Forgets the area sent during the last edit, so that ReportTextArea sends it again for this
    // one unless it is all zeros.
    std::fill(std::begin(reportedArea_), std::end(reportedArea_), 0.0f);
    ReportTextArea();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the listeners run, so that one calling this method again returns at the check
    // above.
    focused_ = false;
    LetGo(this);
    anchor_ = caret_;
    composition_.clear();
    // Stopping also drops what an input method was still composing.
    Platform::SetTextInputActive(false);
    onEndEdit_.Invoke(text_);
}

void InputField::ReportTextArea() {
    const Text* text = textComponent_.Get();
    // The label's rectangle, or the field's own when it has no label.
    const RectTransform* rt = text ? text->rectTransform() : gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const Rect area = rt->screenRect();
    const float values[4] = {area.x, area.y, area.width, area.height};
    // Update asks every frame of an edit; the platform hears of it only when the area has moved or
    // changed size.
    if (std::equal(std::begin(values), std::end(values), std::begin(reportedArea_))) return;
    std::copy(std::begin(values), std::end(values), std::begin(reportedArea_));
    Platform::SetTextInputArea(area.x, area.y, area.width, area.height);
}

// ---- pointers --------------------------------------------------------------

int InputField::PositionAt(Renderer& renderer, Vec2 p) const {
    const Text* text = textComponent_.Get();
    // Without a label or a canvas there is nothing to measure, and the position is the end of the
    // text.
    if (!text) return CodePoints(text_);
    const RectTransform* rt = text->rectTransform();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!rt || !canvas) return CodePoints(text_);
    const float scale = canvas->scaleFactor();
    const TextGeometry g = Geometry(renderer, *text, rt->screenRect(), scale);
    // Measures what the label shows, which can be dots or a slice of a long line, and not text_.
    const std::string& shown = text->text();
    const auto lines = Lines(shown);
    const float top = TopOf(g, lines.size());
    // Screen y grows upwards. With the top at 130 and lines of 20, y 105 gives 25 / 20 = 1.25, so
    // row 1. Points above or below the text take the first or last row.
    const auto row = static_cast<std::size_t>(
        std::clamp(std::floor((top - p.y) / g.lineHeight), 0.0f, static_cast<float>(lines.size() - 1)));
    const auto& [lineStart, line] = lines[row];
    const float left = LeftOf(g, Width(renderer, g, line));
    // The boundary nearest the pointer.
    std::size_t best = 0;
    float bestDistance = std::abs(p.x - left);
    // Tries the boundary after each character. Next stays at the end once there, so the loop needs
    // the break below to finish.
    for (std::size_t i = Next(line, 0); i <= line.size() && !line.empty(); i = Next(line, i)) {
        const float d = std::abs(p.x - (left + Width(renderer, g, line.substr(0, i))));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
        if (i == line.size()) break;
    }
    // From bytes in the slice to code points in the whole display text: the code points scrolled
    // off to the left plus those before the boundary.
    int at = static_cast<int>(shownStart_) + CodePoints(std::string_view(shown).substr(0, lineStart + best));
    // A point in or after the composition is a place in the text around it.
    if (!composition_.empty()) {
        const int caret = caretPosition();
        const int length = CodePoints(composition_);
        // With the caret at 3 and a composition of 2, display position 4 lies inside it and
        // becomes 3, while 7 lies after it and becomes 5.
        at = at <= caret ? at : std::max(caret, at - length);
    }
    return at;
}

namespace {
// Null when there is no engine or it has no render system; callers then leave the caret unplaced
// by the pointer.
Renderer* CurrentRenderer() {
    Engine* engine = Engine::TryCurrent();
    RenderSystem* render = engine ? engine->GetSystem<RenderSystem>() : nullptr;
    return render ? &render->renderer() : nullptr;
}
} // namespace

void InputField::OnPointerDown(const PointerEventData& data) {
    if (!interactable_ || !CanvasGroup::AllowsInteraction(gameObject())) return;
    // Tells Update that this frame's press was on the field itself and must not end the edit.
    pressFrame_ = Time::frameCount();
    // Read before ActivateInputField changes it; the click count and Shift-click both need the
    // earlier state.
    const bool wasFocused = focused_;
    // A second press soon after the first, about where it was, is a double
    // click; a third a triple click.
    constexpr double kClickInterval = 0.5;
    constexpr float kClickSlop = 6;
    const double now = Time::time();
    const Vec2 moved = data.position - lastPressPosition_;
    // The press that gives the field its focus counts as the first click. Each press is compared
    // with the one before it, so a third has to be close to the second.
    const bool again = wasFocused && lastPressTime_ >= 0 && now - lastPressTime_ <= kClickInterval &&
                       std::abs(moved.x) <= kClickSlop && std::abs(moved.y) <= kClickSlop;
    clickCount_ = again ? clickCount_ + 1 : 1;
    lastPressTime_ = now;
    lastPressPosition_ = data.position;
    // The caret goes where the pointer is in the text as the player sees it.
    int at = -1;
    Renderer* renderer = CurrentRenderer();
    if (renderer) {
        if (const Canvas* c = gameObject().GetComponent<RectTransform>()
                                  ? gameObject().GetComponent<RectTransform>()->canvas()
                                  : nullptr) {
            RefreshShownText(*renderer, c->scaleFactor());
        }
        // Found before ActivateInputField, which moves the caret to the end. A field without focus
        // shows its text from the start, and that is what the pointer was aimed at.
        at = PositionAt(*renderer, data.position);
    }
    ActivateInputField();
    // When activation was refused nothing more happens; when there was no renderer, the caret
    // stays where it is.
    if (!focused_ || at < 0) return;
    // The input method keeps its composition where it is.
    if (!composition_.empty()) return;
    if (clickCount_ >= 3) {
        anchor_ = 0;
        caret_ = text_.size();
        return;
    }
    if (clickCount_ == 2) {
        // PositionAt counts code points and the selection works in bytes, so the position is
        // converted first.
        SelectWordAt(OffsetOf(text_, at));
        return;
    }
    // Shift-click extends the selection of a field already being edited.
    MoveCaret(OffsetOf(text_, at), wasFocused && Input::GetKey(Key::Shift));
}

// Nothing to prepare: OnPointerDown has set the anchor, which OnDrag keeps while it moves the
// caret.
void InputField::OnBeginDrag(const PointerEventData&) {}

void InputField::OnDrag(const PointerEventData& data) {
    if (!CanEdit() || !composition_.empty()) return;
    if (Renderer* renderer = CurrentRenderer()) MoveCaret(OffsetOf(text_, PositionAt(*renderer, data.position)), true);
}

// ---- frame -----------------------------------------------------------------

void InputField::Awake() {
    // The caret is a graphic on the field's own object. Its Draw also refreshes the label, so the
    // field depends on it even without focus.
    auto* caret = gameObject().AddComponent<InputFieldCaret>();
    caret->SetField(this);
    caretGraphic_ = caret;
    // A label set beforehand wins. One found below goes through SetTextComponent, so that its
    // overflow mode is set too.
    if (!textComponent_) {
        if (auto* t = gameObject().GetComponentInChildren<Text>()) SetTextComponent(t);
    }
}

void InputField::Update() {
    if (!focused_) return;
    // A press anywhere else this frame ends the edit.
    bool pressed = Input::GetMouseButtonDown(0);
    for (int i = 0; i < Input::touchCount() && !pressed; ++i) pressed = Input::GetTouch(i).phase == TouchPhase::Began;
    // A press on this field has stored the current frame in pressFrame_. This relies on pointer
    // events reaching the field before Update runs in the same frame.
    if (pressed && pressFrame_ != Time::frameCount()) {
        DeactivateInputField();
        return;
    }
    const bool shift = Input::GetKey(Key::Shift);
    const bool control = Input::GetKey(Key::Control);
    // While an input method composes (or has just committed or dropped its
    // composition in this frame) Backspace, the arrows, Return and Escape
    // are its keys: they edit the composition, not the text.
    const bool composing = !composition_.empty() || !Input::compositionString().empty();
    const std::string& typed = Input::inputString();
    if (composing) {
        std::string committed;
        for (char c : typed)
            if (c != '\b' && c != '\n' && c != '\r') committed += c;
        // Inserted before SetComposition, so that a new composition starts after the committed
        // text.
        Insert(committed);
    } else {
        // A typed character never comes with Ctrl held (the shortcuts below
        // have no text), but a Backspace does: Ctrl+Backspace takes a word.
        HandleTypedString(typed, control);
    }
    // A typed Return, or a listener called on the way, may have ended the edit.
    if (!focused_) return;
    SetComposition(Input::compositionString(), Input::compositionCursor());
    if (!composing) {
        if (control) {
            for (Key k : {Key::A, Key::C, Key::V, Key::X}) {
                // Focus is checked for each key, because a listener called for one of them can end
                // the edit.
                if (focused_ && Input::GetKeyDown(k)) HandleKey(k, shift, true);
            }
        }
        // Backspace and Return are missing on purpose: they arrive in the typed string, and
        // handling them here too would apply them twice.
        for (Key k : {Key::Left, Key::Right, Key::Home, Key::End, Key::Delete, Key::Escape}) {
            if (focused_ && Input::GetKeyDown(k)) HandleKey(k, shift, control);
        }
    }
    if (focused_) ReportTextArea();
}

void InputField::OnDisable() {
    // Hidden or torn down with its screen: the keyboard is let go without
    // calling back into a screen that may be half destroyed; the text stays.
    if (focused_) Platform::SetTextInputActive(false);
    focused_ = false;
    anchor_ = caret_;
    composition_.clear();
    LetGo(this);
}

void InputField::OnDestroy() {
    // When OnDisable has run first, focused_ is already false and this does nothing more.
    if (focused_) Platform::SetTextInputActive(false);
    focused_ = false;
    LetGo(this);
}

// ---- drawing -----------------------------------------------------------------

void InputField::RefreshShownText(Renderer& renderer, float scale) {
    // Picks the range of code points, from start to end, that goes into the label. shownStart_
    // carries over from one call to the next, so the view moves no more than the caret and the
    // room require.
    Text* text = textComponent_.Get();
    if (!text) return;
    const RectTransform* rt = text->rectTransform();
    if (!rt) return;
    const std::string display = DisplayText();
    const Rect rect = rt->screenRect();
    if (lineType() == LineType::MultiLineNewline) {
        shownStart_ = 0;
        if (text->text() != display) text->SetText(display);
        return;
    }
    const TextGeometry g = Geometry(renderer, *text, rect, scale);
    const int n = CodePoints(display);
    // Without focus the caret counts as 0, which brings a scrolled line back to its beginning.
    const int caret = focused_ ? DisplayCaret() : 0;
    auto width = [&](int from, int to) {
        const std::size_t a = OffsetOf(display, from);
        return Width(renderer, g, std::string_view(display).substr(a, OffsetOf(display, to) - a));
    };
    int start = static_cast<int>(shownStart_);
    int end = n;
    // The half pixel keeps a line that just fits from scrolling because of rounding.
    if (width(0, n) <= g.rect.width + 0.5f) {
        start = 0;
    } else {
        // Keep the caret in view, show as much as fits after the start, and
        // fill the room at the end when the text ends there.
        // Widths grow with the span, so each bound is found by halving (a
        // pasted page of text must not cost a measure per character each).
        const float room = g.rect.width;
        // A caret left of the view pulls the start back to itself.
        start = std::min(start, caret);
        if (width(start, caret) > room) {
            // The caret is past the right edge. With characters of 10, room for 50, start 0 and
            // caret 8, the search ends at 3, as 3 to 8 is exactly 50. An empty span at hi always
            // fits, so there is an answer.
            int lo = start + 1;  // first start that fits
            int hi = caret;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (width(mid, caret) <= room) hi = mid;
                else lo = mid + 1;
            }
            start = lo;
        }
        {
            int lo = caret;  // last end that fits
            int hi = n;
            while (lo < hi) {
                // Rounded up, since lo = mid would make no progress when hi is lo + 1.
                const int mid = lo + (hi - lo + 1) / 2;
                if (width(start, mid) <= room) lo = mid;
                else hi = mid - 1;
            }
            end = lo;
        }
        // After a deletion the text may end before the room does. With 10 characters of 10, room
        // for 50 and start 7, the start moves back to 5.
        if (end == n && start > 0) {
            int lo = 0;  // first start that still fits with the end
            int hi = start;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (width(mid, end) <= room) hi = mid;
                else lo = mid + 1;
            }
            start = lo;
        }
    }
    // Counted in code points of the display text; PositionAt and the caret's Draw add or subtract
    // it as such.
    shownStart_ = static_cast<std::size_t>(start);
    const std::size_t a = OffsetOf(display, start);
    std::string shown = display.substr(a, OffsetOf(display, end) - a);
    if (text->text() != shown) text->SetText(std::move(shown));
}

void InputFieldCaret::Draw(Renderer& renderer, const Rect&, float scale) {
    InputField* f = field_.Get();
    if (!f) return;
    // Comes before the focus check, because an unfocused field needs its label filled too, and
    // before the label's text is read for measuring below.
    f->RefreshShownText(renderer, scale);
    Text* text = f->textComponent();
    if (!f->focused_ || !text || !text->rectTransform()) return;
    const TextGeometry g = Geometry(renderer, *text, text->rectTransform()->screenRect(), scale);
    const std::string& shown = text->text();
    const auto lines = Lines(shown);
    const float top = TopOf(g, lines.size());
    // Caret and anchor as byte offsets into what is shown.
    const int first = static_cast<int>(f->shownStart_);
    // Ends that lie outside the visible slice are clamped to its edges, so a selection reaching
    // beyond the view is painted as far as the view goes.
    auto shownOffset = [&](int codePoint) {
        return OffsetOf(shown, std::clamp(codePoint - first, 0, CodePoints(shown)));
    };
    const bool composing = !f->composition_.empty();
    const std::size_t caret = shownOffset(f->DisplayCaret());
    // While composing, the composition is underlined and nothing is selected.
    const std::size_t anchor = composing ? caret : shownOffset(f->selectionAnchor());
    const std::size_t composeFrom = shownOffset(f->caretPosition());
    const std::size_t composeTo = shownOffset(f->caretPosition() + CodePoints(f->composition_));
    const float alpha = inheritedAlpha();
    // With the pivot at 0, x and y are the lower left corner. Empty or fully transparent
    // rectangles are dropped, so callers need not check for them.
    auto fill = [&](float x, float y, float w, float h, Color c) {
        SpriteDraw d;
        d.pivot = {0, 0};
        d.position = {x, y};
        d.size = {w, h};
        d.tint = {c.r, c.g, c.b, c.a * alpha};
        if (w > 0 && h > 0 && d.tint.a > 0) renderer.DrawSprite(d);
    };
    const auto [lo, hi] = std::minmax(anchor, caret);
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const auto& [start, line] = lines[row];
        const std::size_t end = start + line.size();
        const float left = LeftOf(g, Width(renderer, g, line));
        // The bottom of the row: with the top at 130 and lines of 20, row 0 sits at 110 and row 1
        // at 90.
        const float y = top - g.lineHeight * static_cast<float>(row + 1);
        // Takes the part of the selection on this row. In "ab\ncd" with 1 to 4 selected, row 0
        // covers offsets 1 to 2 and row 1, which starts at 3, its first character.
        if (lo != hi && hi > start && lo <= end) {
            const std::size_t a = std::max(lo, start) - start;
            const std::size_t b = std::min(hi, end) - start;
            const float x0 = left + Width(renderer, g, line.substr(0, a));
            const float x1 = left + Width(renderer, g, line.substr(0, b));
            fill(x0, y, x1 - x0, g.lineHeight, f->selectionColor);
        }
        if (composing && composeTo > start && composeFrom <= end) {
            const std::size_t a = std::max(composeFrom, start) - start;
            const std::size_t b = std::min(composeTo, end) - start;
            const float x0 = left + Width(renderer, g, line.substr(0, a));
            const float x1 = left + Width(renderer, g, line.substr(0, b));
            // Two canvas units thick, but never less than a pixel.
            const float thickness = std::max(1.0f, scale * 2);
            fill(x0, y + g.lineHeight * 0.08f, x1 - x0, thickness, f->caretColor);
        }
        // caretBlinkRate is the length of a whole blink in seconds, lit for the first half: 0.8
        // gives 0.4 on and 0.4 off. Zero or less keeps it lit. Edits and moves reset blinkStart_,
        // so the caret shows right after them.
        const bool blinkOn = f->caretBlinkRate <= 0 ||
                             std::fmod(Time::time() - f->blinkStart_, static_cast<double>(f->caretBlinkRate)) <
                                 f->caretBlinkRate * 0.5;
        // Drawn only when nothing is selected. A caret at the end of a line belongs to that row,
        // as the next one starts after the line break, so just one row draws it.
        if (lo == hi && blinkOn && caret >= start && caret <= end) {
            const float x = left + Width(renderer, g, line.substr(0, caret - start));
            fill(x, y, std::max(1.0f, f->caretWidth * scale), g.lineHeight, f->caretColor);
        }
    }
}

} // namespace atl::engine
