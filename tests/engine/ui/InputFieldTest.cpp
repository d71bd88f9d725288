#include "UiFixture.hpp"

#include "engine/input/Input.hpp"
#include "engine/input/InputState.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"

using namespace atl::engine;

namespace {

// A 300 × 50 field at (100, 100) from the screen's upper-left corner: screen
// x 100…400, y 570…620. Its text sits 10 in from the left and right (x 110…390)
// at size 20: 10 pixels per Latin letter, 20 per Han character.
class InputFieldTest : public atl::engine::testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* box = Box("field", nullptr, {100, 100}, {300, 50});
        box->AddComponent<Image>();
        auto* label = GameObject::Create("text", &box->transform());
        auto* rt = label->AddComponent<RectTransform>();
        rt->Stretch();
        rt->SetSizeDelta({-20, 0});
        text_ = label->AddComponent<Text>();
        text_->SetFontSize(20);
        text_->SetAlignment(TextAnchor::MiddleLeft);
        text_->SetRaycastTarget(false);
        auto* hint = GameObject::Create("hint", &box->transform());
        hint->AddComponent<RectTransform>()->Stretch();
        placeholder_ = hint->AddComponent<Text>("Enter an amount");
        placeholder_->SetRaycastTarget(false);
        field_ = box->AddComponent<InputField>();
        field_->SetTextComponent(text_);
        field_->SetPlaceholder(placeholder_);
        field_->onValueChanged().AddListener([this](const std::string& s) { changes_.push_back(s); });
        field_->onEndEdit().AddListener([this](const std::string& s) { ends_.push_back(s); });
        Other();
    }

    /// A button-less image beside the field, to click away on.
    void Other() { Box("elsewhere", nullptr, {600, 100}, {100, 100})->AddComponent<Image>(); }

    void Focus() {
        field_->ActivateInputField();
        ASSERT_TRUE(field_->isFocused());
    }

    InputField* field_ = nullptr;
    Text* text_ = nullptr;
    Text* placeholder_ = nullptr;
    std::vector<std::string> changes_;
    std::vector<std::string> ends_;
};

TEST_F(InputFieldTest, CaretAndDeletionStepOverWholeCodePoints) {
    Focus();
    field_->Insert("a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80" "b");  // a é 漢 😀 b
    EXPECT_EQ(field_->caretPosition(), 5);
    field_->HandleKey(Key::Left, false, false);
    field_->HandleKey(Key::Left, false, false);
    EXPECT_EQ(field_->caretPosition(), 3);
    field_->Backspace();  // 漢, all three bytes
    EXPECT_EQ(field_->text(), "a\xC3\xA9\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(field_->caretPosition(), 2);
    field_->DeleteForward();  // 😀, all four bytes
    EXPECT_EQ(field_->text(), "a\xC3\xA9" "b");
    // Shift+Left selects é; typing replaces it.
    field_->HandleKey(Key::Left, true, false);
    EXPECT_EQ(field_->selectedText(), "\xC3\xA9");
    field_->Insert("\xE3\x81\x82");  // あ
    EXPECT_EQ(field_->text(), "a\xE3\x81\x82" "b");
    EXPECT_EQ(field_->caretPosition(), 2);
    // Home/End and deletion at the ends do nothing harmful.
    field_->HandleKey(Key::Home, false, false);
    field_->Backspace();
    field_->HandleKey(Key::End, false, false);
    field_->DeleteForward();
    EXPECT_EQ(field_->text(), "a\xE3\x81\x82" "b");
    // Malformed bytes never get in.
    field_->Insert("\xE3\x81" "c\xFF\xC0\xAF");
    EXPECT_EQ(field_->text(), "a\xE3\x81\x82" "bc");
    EXPECT_EQ(changes_.back(), field_->text());
}

TEST_F(InputFieldTest, TheLimitCountsCodePointsNotBytes) {
    field_->SetCharacterLimit(3);
    Focus();
    field_->Insert("\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA");  // 漢字かな
    EXPECT_EQ(field_->text(), "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B");  // 漢字か: 9 bytes, 3 code points
    field_->Insert("x");
    EXPECT_EQ(field_->text(), "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B");
    // Over a selection the selected code points make room.
    field_->SetSelection(1, 2);
    field_->Insert("\xE6\x97\xA5\xE6\x9C\xAC");  // 日本: only 日 fits
    EXPECT_EQ(field_->text(), "\xE6\xBC\xA2\xE6\x97\xA5\xE3\x81\x8B");
    // A text set from code is cut to the limit too.
    field_->SetText("abcdef");
    EXPECT_EQ(field_->text(), "abc");
}

TEST_F(InputFieldTest, PastedLineBreaksBecomeSpacesInOneLineAndStayInMany) {
    struct Case {
        InputField::ContentType type;
        InputField::LineType lines;
        const char* clipboard;
        const char* expected;
    };
    const Case cases[] = {
        {InputField::ContentType::Standard, InputField::LineType::SingleLine, "\r\n0xAB\r\n\r\nCD\n", "0xAB CD"},
        {InputField::ContentType::Alphanumeric, InputField::LineType::SingleLine, "0xAB\nCD\n", "0xABCD"},
        {InputField::ContentType::IntegerNumber, InputField::LineType::MultiLineNewline, "12\n34", "1234"},
        {InputField::ContentType::Standard, InputField::LineType::MultiLineNewline, "one\r\ntwo\rthree", "one\ntwo\nthree"},
    };
    for (const Case& c : cases) {
        field_->DeactivateInputField();
        field_->SetText("");
        field_->SetContentType(c.type);
        field_->SetLineType(c.lines);
        Focus();
        ASSERT_TRUE(Platform::CopyToClipboard(c.clipboard));
        field_->HandleKey(Key::V, false, true);
        EXPECT_EQ(field_->text(), c.expected) << c.clipboard;
    }
}

TEST_F(InputFieldTest, CopyAndCutGoThroughTheClipboardButNeverForAPassword) {
    Focus();
    field_->Insert("wallet 0x12");
    field_->HandleKey(Key::A, false, true);
    field_->HandleKey(Key::C, false, true);
    EXPECT_EQ(Platform::ClipboardText(), "wallet 0x12");
    field_->SetSelection(0, 7);
    field_->HandleKey(Key::X, false, true);
    EXPECT_EQ(Platform::ClipboardText(), "wallet ");
    EXPECT_EQ(field_->text(), "0x12");

    field_->SetContentType(InputField::ContentType::Password);
    field_->HandleKey(Key::A, false, true);
    field_->HandleKey(Key::C, false, true);
    field_->HandleKey(Key::X, false, true);
    EXPECT_EQ(Platform::ClipboardText(), "wallet ");
    EXPECT_EQ(field_->text(), "0x12");
    EXPECT_EQ(field_->DisplayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    engine_.Step(0.016f);
    EXPECT_EQ(text_->text(), field_->DisplayText());  // the label never shows the password
}

TEST_F(InputFieldTest, ContentTypesRefuseWhatDoesNotBelong) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a-3.5", "-1235"},
        {InputField::ContentType::IntegerNumber, "5-", "5"},
        {InputField::ContentType::DecimalNumber, "-1.2.3", "-1.23"},
        {InputField::ContentType::DecimalNumber, "1e5", "15"},
        {InputField::ContentType::Alphanumeric, "ab_c 9\xC3\xA9Z", "abc9Z"},
        {InputField::ContentType::Standard, "a\tb\x7F" "c", "abc"},
        {InputField::ContentType::Password, "p w", "p w"},
    };
    for (const Case& c : cases) {
        field_->DeactivateInputField();
        field_->SetContentType(c.type);
        field_->SetText("");
        Focus();
        for (const char* p = c.typed; *p; ++p) field_->Insert(std::string(1, *p));
        // Multi-byte input arrives whole from the input system.
        if (std::string(c.typed).find('\xC3') != std::string::npos) {
            field_->SetText("");
            field_->Insert(c.typed);
        }
        EXPECT_EQ(field_->text(), c.expected) << c.typed;
    }
    // Nothing goes in front of a minus sign.
    field_->SetContentType(InputField::ContentType::IntegerNumber);
    field_->SetText("-5");
    Focus();
    field_->HandleKey(Key::Home, false, false);
    field_->Insert("7");
    EXPECT_EQ(field_->text(), "-5");
}

TEST_F(InputFieldTest, AClickFocusesAtThePointerReturnEndsAndAClickElsewhereEnds) {
    field_->SetText("hello");
    changes_.clear();
    Tap({110 + 30 + 3, 595});  // between "hel" and "lo"
    ASSERT_TRUE(field_->isFocused());
    EXPECT_EQ(InputField::focused(), field_);
    EXPECT_EQ(Input::keyboardOwner(), field_) << "the game's key controls leave the keys to the field";
    EXPECT_EQ(field_->caretPosition(), 3);
    field_->HandleTypedString("p!\n");  // Return ends a single-line edit
    EXPECT_EQ(field_->text(), "help!lo");
    EXPECT_FALSE(field_->isFocused());
    EXPECT_FALSE(Input::keyboardTaken());
    EXPECT_EQ(ends_, std::vector<std::string>{"help!lo"});
    EXPECT_EQ(changes_, std::vector<std::string>{"help!lo"});  // one frame's typing is one change

    // Dragging over the text selects it.
    events_->ProcessPointer(0, {110, 595}, PointerPhase::Began);
    events_->ProcessPointer(0, {110 + 40, 595}, PointerPhase::Moved);
    events_->ProcessPointer(0, {110 + 41, 595}, PointerPhase::Ended);
    EXPECT_EQ(field_->selectedText(), "help");

    // Escape puts the text back as it was when the edit began.
    field_->Insert("X");
    EXPECT_EQ(field_->text(), "X!lo");
    field_->HandleKey(Key::Escape, false, false);
    EXPECT_EQ(field_->text(), "help!lo");
    EXPECT_EQ(ends_.back(), "help!lo");

    // A press elsewhere (seen by the field in its next update) ends the edit.
    Tap({110, 595});
    ASSERT_TRUE(field_->isFocused());
    engine_.Step(0.016f);
    EXPECT_TRUE(field_->isFocused());  // its own press does not
    InputState& input = InputState::Current();
    input.BeginFrame();
    InputEvent down;
    down.type = InputEvent::Type::MouseDown;
    down.button = 0;
    down.position = {650, 570};
    ASSERT_TRUE(input.Apply(down));
    input.EndFrame();
    engine_.Step(0.016f);
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(ends_.size(), 3u);
    InputState::Current().Reset();

    // Hidden while focused (its pop-up closed), it lets go without calling back.
    Tap({110, 595});
    ASSERT_TRUE(field_->isFocused());
    field_->gameObject().SetActive(false);
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(InputField::focused(), nullptr);
    EXPECT_FALSE(Input::keyboardTaken());
    EXPECT_EQ(ends_.size(), 3u);
    field_->gameObject().SetActive(true);

    // A field that is not interactable does not take the keyboard.
    field_->SetInteractable(false);
    Tap({110, 595});
    EXPECT_FALSE(field_->isFocused());
    EXPECT_FALSE(Input::keyboardTaken());

    // Destroyed while focused (its screen released), it gives the keyboard back.
    field_->SetInteractable(true);
    Tap({110, 595});
    ASSERT_TRUE(Input::keyboardTaken());
    DestroyImmediate(&field_->gameObject());
    field_ = nullptr;
    EXPECT_FALSE(Input::keyboardTaken());
}

TEST_F(InputFieldTest, TypingArrivesThroughTheInputStateInOrder) {
    Focus();
    InputState& input = InputState::Current();
    input.BeginFrame();
    InputEvent typed;
    typed.type = InputEvent::Type::Text;
    typed.text = "h\xC3\xA9";
    ASSERT_TRUE(input.Apply(typed));
    InputEvent back;
    back.type = InputEvent::Type::KeyDown;
    back.key = Key::Backspace;
    ASSERT_TRUE(input.Apply(back));
    typed.text = "y";
    ASSERT_TRUE(input.Apply(typed));
    input.EndFrame();
    engine_.Step(0.016f);
    EXPECT_EQ(field_->text(), "hy");
    InputState::Current().Reset();
}

TEST_F(InputFieldTest, TheLabelShowsTheTextThePlaceholderOnlyWhenEmptyAndALongLineFollowsTheCaret) {
    engine_.Step(0.016f);
    EXPECT_TRUE(placeholder_->enabled());
    Focus();
    field_->Insert(std::string(40, 'a') + "0123456789");  // 500 pixels in a 280-pixel box
    EXPECT_FALSE(placeholder_->enabled());
    engine_.Step(0.016f);
    const std::string& shown = text_->text();
    EXPECT_EQ(shown.size(), 28u);  // as many as fit
    EXPECT_EQ(shown.substr(shown.size() - 10), "0123456789");  // the end, where the caret is
    field_->HandleKey(Key::Home, false, false);
    engine_.Step(0.016f);
    EXPECT_EQ(text_->text(), std::string(28, 'a'));
    // The caret and a selection are drawn while focused.
    field_->caretBlinkRate = 0;
    field_->SetSelection(0, 3);
    engine_.Step(0.016f);
    bool selection = false;
    for (const auto& s : null_->sprites()) {
        if (!s.texture && s.tint == field_->selectionColor) {
            selection = true;
            EXPECT_FLOAT_EQ(s.size.x, 30);
            EXPECT_FLOAT_EQ(s.position.x, 110);
        }
    }
    EXPECT_TRUE(selection);
    field_->SetText("");
    EXPECT_TRUE(placeholder_->enabled());
}

} // namespace

namespace {

TEST_F(InputFieldTest, APastedPageOfTextStaysInOneLineAndShowsItsEnd) {
    // Ten thousand characters with line breaks: one line, the caret at its end.
    std::string page;
    for (int i = 0; i < 1000; ++i) page += "abcdefghi\n";
    ASSERT_TRUE(Platform::CopyToClipboard(page));
    Focus();
    field_->Paste();
    EXPECT_EQ(field_->text().size(), 1000u * 10 - 1);
    EXPECT_EQ(field_->text().find('\n'), std::string::npos);
    engine_.Step(0.016f);
    EXPECT_EQ(text_->text(), "bcdefghi abcdefghi abcdefghi");  // the last 28: as many as fit
    field_->HandleKey(Key::Home, false, false);
    engine_.Step(0.016f);
    EXPECT_EQ(text_->text(), "abcdefghi abcdefghi abcdefgh");
}

} // namespace

namespace {

/// One frame of input as the input system would apply it, then the engine's step.
void Frame(Engine& engine, std::initializer_list<InputEvent> events) {
    InputState& input = InputState::Current();
    input.BeginFrame();
    for (const InputEvent& e : events) EXPECT_TRUE(input.Apply(e));
    input.EndFrame();
    engine.Step(0.016f);
}

InputEvent Composing(std::string text, int cursor) {
    InputEvent e;
    e.type = InputEvent::Type::Composition;
    e.text = std::move(text);
    e.cursor = cursor;
    return e;
}

InputEvent Typed(std::string text) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = std::move(text);
    return e;
}

InputEvent KeyDown(Key key) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = key;
    return e;
}

TEST_F(InputFieldTest, AnInputMethodComposesAtTheCaretUnderlinedAndOnlyWhatItCommitsIsTyped) {
    field_->caretBlinkRate = 0;
    Focus();
    field_->Insert("ab");
    field_->HandleKey(Key::Left, false, false);  // a|b
    changes_.clear();

    Frame(engine_, {Composing("\xE3\x81\xAB\xE3\x81\xBB", 2)});  // にほ, the method's cursor after ほ
    EXPECT_EQ(field_->compositionText(), "\xE3\x81\xAB\xE3\x81\xBB");
    EXPECT_EQ(field_->text(), "ab") << "a composition is not typed yet";
    EXPECT_TRUE(changes_.empty());
    engine_.Step(0.016f);
    EXPECT_EQ(text_->text(), "a\xE3\x81\xAB\xE3\x81\xBB" "b");
    // Underlined under the two Han-wide characters (x 120…160), the caret after them.
    bool underline = false;
    bool caret = false;
    for (const auto& s : null_->sprites()) {
        if (s.texture || s.tint != field_->caretColor) continue;
        if (s.size.x > 10) {
            underline = true;
            EXPECT_FLOAT_EQ(s.position.x, 120);
            EXPECT_FLOAT_EQ(s.size.x, 40);
        } else {
            caret = true;
            EXPECT_FLOAT_EQ(s.position.x, 160);
        }
    }
    EXPECT_TRUE(underline);
    EXPECT_TRUE(caret);

    // While it composes, the editing keys are the method's: nothing of the
    // text goes, the caret stays, Escape does not end the edit.
    InputEvent back = KeyDown(Key::Backspace);
    Frame(engine_, {back, KeyDown(Key::Left), KeyDown(Key::Delete), KeyDown(Key::Escape),
                    Composing("\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93", 3)});  // にほん
    EXPECT_EQ(field_->text(), "ab");
    EXPECT_EQ(field_->caretPosition(), 1);
    EXPECT_TRUE(field_->isFocused());
    EXPECT_EQ(field_->compositionText(), "\xE3\x81\xAB\xE3\x81\xBB\xE3\x82\x93");

    // The commit goes in at the caret, as typing would; a Backspace the
    // method also passed on in that frame takes nothing.
    Frame(engine_, {back, Typed("\xE6\x97\xA5\xE6\x9C\xAC")});  // 日本
    EXPECT_EQ(field_->text(), "a\xE6\x97\xA5\xE6\x9C\xAC" "b");
    EXPECT_EQ(field_->caretPosition(), 3);
    EXPECT_EQ(field_->compositionText(), "");
    EXPECT_EQ(changes_, std::vector<std::string>{"a\xE6\x97\xA5\xE6\x9C\xAC" "b"});

    // With nothing composed the keys are the field's again.
    Frame(engine_, {back});
    EXPECT_EQ(field_->text(), "a\xE6\x97\xA5" "b");

    // A method that drops its composition leaves the text as it was; one
    // left composing when the edit ends is not typed.
    Frame(engine_, {Composing("x", 1)});
    Frame(engine_, {Composing("", 0)});
    EXPECT_EQ(field_->text(), "a\xE6\x97\xA5" "b");
    Frame(engine_, {Composing("y", 1)});
    field_->DeactivateInputField();
    EXPECT_EQ(field_->compositionText(), "");
    EXPECT_EQ(ends_.back(), "a\xE6\x97\xA5" "b");
    Frame(engine_, {});
    EXPECT_EQ(field_->compositionText(), "") << "a field not edited shows no composition";
    InputState::Current().Reset();
}

TEST_F(InputFieldTest, CtrlMovesAndDeletesByWordsAndReturnSubmits) {
    struct Case {
        const char* name;
        int caret;
        Key key;
        bool shift;
        const char* text;      // after the key
        int caretAfter;
        const char* selected;  // after the key
    };
    const Case cases[] = {
        {"a word left from the end", 12, Key::Left, false, "send 0xAB cd", 10, ""},
        {"over the gap to the word before", 10, Key::Left, false, "send 0xAB cd", 5, ""},
        {"a word right from the start", 0, Key::Right, false, "send 0xAB cd", 4, ""},
        {"selecting a word", 0, Key::Right, true, "send 0xAB cd", 4, "send"},
        {"a word before the caret goes", 12, Key::Backspace, false, "send 0xAB ", 10, ""},
        {"a word after the caret goes", 4, Key::Delete, false, "send cd", 4, ""},
    };
    for (const Case& c : cases) {
        field_->DeactivateInputField();
        field_->SetText("send 0xAB cd");
        Focus();
        field_->SetSelection(c.caret, c.caret);
        field_->HandleKey(c.key, c.shift, true);
        EXPECT_EQ(field_->text(), c.text) << c.name;
        EXPECT_EQ(field_->caretPosition(), c.caretAfter) << c.name;
        EXPECT_EQ(field_->selectedText(), c.selected) << c.name;
    }
    field_->SetText("\xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x80" "abc");  // 日本　abc
    field_->SetSelection(0, 0);
    field_->HandleKey(Key::Right, false, true);
    EXPECT_EQ(field_->caretPosition(), 2) << "the ideographic space ends the word";
    // Ctrl+Backspace from the typed string (the input system's '\b').
    field_->HandleKey(Key::End, false, false);
    field_->HandleTypedString("\b", true);
    EXPECT_EQ(field_->text(), "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x80");

    std::vector<std::string> submitted;
    field_->onSubmit().AddListener([&](const std::string& s) { submitted.push_back(s); });
    field_->DeactivateInputField();
    field_->SetText("0xAB");
    // Escape and a press elsewhere end the edit without sending it; Return sends it.
    Focus();
    field_->HandleKey(Key::Escape, false, false);
    Focus();
    field_->DeactivateInputField();
    EXPECT_TRUE(submitted.empty());
    Focus();
    field_->HandleTypedString("\n");
    EXPECT_FALSE(field_->isFocused());
    EXPECT_EQ(submitted, std::vector<std::string>{"0xAB"});
    EXPECT_EQ(ends_.back(), "0xAB") << "the edit ended before it was sent";
    // A multi-line field takes Return as a new line.
    field_->SetLineType(InputField::LineType::MultiLineNewline);
    Focus();
    field_->HandleKey(Key::Return, false, false);
    EXPECT_EQ(submitted.size(), 1u);
    EXPECT_EQ(field_->text(), "0xAB\n");
}

TEST_F(InputFieldTest, ADoubleClickSelectsTheWordATripleClickEverythingAndALaterClickPlacesTheCaret) {
    field_->SetText("send 0xAB cd");  // "0xAB" lies at x 160…200
    Tap({175, 595});
    ASSERT_TRUE(field_->isFocused());
    EXPECT_EQ(field_->selectedText(), "");
    Tap({176, 596});
    EXPECT_EQ(field_->selectedText(), "0xAB");
    Tap({176, 596});
    EXPECT_EQ(field_->selectedText(), "send 0xAB cd");
    // Half a second later it is a new click again.
    engine_.Step(0.6f);
    Tap({177, 595});
    EXPECT_EQ(field_->selectedText(), "");
    EXPECT_EQ(field_->caretPosition(), 7);
    // A second click somewhere else is not a double click.
    Tap({136, 595});
    EXPECT_EQ(field_->selectedText(), "");
    EXPECT_EQ(field_->caretPosition(), 3);
    // Between two words the gap is what a double click takes.
    field_->SetText("ab   cd");
    engine_.Step(0.6f);
    Tap({146, 595});
    Tap({146, 595});
    EXPECT_EQ(field_->selectedText(), "   ");
}

} // namespace
