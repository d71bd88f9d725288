// The API tester's scene: over the sea blue of the loading scene, one window
// in the look of the shipped screens (panel, title ribbon with the tester's
// icon, a close button): the address and body fields along the top with the
// two buttons beside them, and the console box the answers are printed in.

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/APITester.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ShopTemplateParts.hpp"

#include <functional>

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using namespace ScreenParts;

constexpr engine::Color kSea{0.11f, 0.36f, 0.52f, 1};
constexpr engine::Color kCaption{0.42f, 0.36f, 0.28f, 1};
constexpr engine::Color kHint{0.20f, 0.20f, 0.20f, 0.55f};
constexpr engine::Color kConsoleText{0.86f, 0.94f, 0.86f, 1};

// Binds a button to a method through a Ref, so a click that comes after the tester is gone does
// nothing.
std::function<void()> Calls(APITester* tester, void (APITester::*method)()) {
    engine::Ref<APITester> ref(tester);
    return [ref, method] {
        if (auto* t = ref.Get()) (t->*method)();
    };
}

// Sliced with the same border on all four sides: the corners keep their size while the middle
// stretches to fit the object.
engine::Image* Sliced(GameObject* object, std::string_view picture, float border, engine::Color color) {
    engine::Image* image = Picture(object, picture, color);
    image->SetType(engine::Image::Type::Sliced);
    image->SetBorder({border, border, border, border});
    return image;
}

/// A caption and a one-line text field beside it, with a hint while empty.
engine::InputField* Field(GameObject* panel, std::string_view name, std::string caption, float y,
                          std::string hint) {
    // The 12 is half the difference between the box height 64 and the caption height 40, which
    // puts both on one middle line. The caption ends at 40 + 110 = 150, where the box begins.
    Label(Anchored(std::string(name) + "Caption", panel, {0, 1}, {40, y - 12}, {110, 40}), 0, TextType::Label,
          26, kCaption, TextAnchor::MiddleLeft)
        ->SetText(std::move(caption));
    GameObject* box = Anchored(name, panel, {0, 1}, {150, y}, {600, 64});
    Sliced(box, "InputField", 24, kLight);
    GameObject* textObject = Fill("Text", box);
    // A negative size delta on a filling object is an inset: in the 600 by 64 box the text gets
    // 564 by 56. The hint uses the same inset, so it sits where the typed text will appear.
    textObject->GetComponent<engine::RectTransform>()->SetSizeDelta({-36, -8});
    engine::Text* text = Label(textObject, 0, TextType::Arial, 22, kDark, TextAnchor::MiddleLeft);
    // Typed text keeps its size of 22 instead of shrinking as the line grows longer.
    text->SetResizeTextForBestFit(false);
    GameObject* hintObject = Fill("Placeholder", box);
    hintObject->GetComponent<engine::RectTransform>()->SetSizeDelta({-36, -8});
    engine::Text* placeholder = Label(hintObject, 0, TextType::Arial, 20, kHint, TextAnchor::MiddleLeft, 14);
    placeholder->SetText(std::move(hint));
    auto* field = box->AddComponent<engine::InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(placeholder);
    field->SetLineType(engine::InputField::LineType::SingleLine);
    return field;
}

// The tester is created before the window, because the buttons bind to it and the fields and label
// are stored in it.
void BuildAPITesterScene(const std::string& testAccount) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* tester = canvas->AddComponent<APITester>();
    // Start prints this name, so it is set while the scene is being built.
    tester->testAccount = testAccount;
    // The sign-in acts on its completions in its own Update: on the root,
    // which is always active.
    tester->BackendLogin = canvas->AddComponent<backend::BackendLoginHandler>();

    Fill("Background", canvas)->AddComponent<engine::Image>()->SetColor(kSea);
    engine::Text* title = nullptr;
    // The close button quits the whole program, as no other scene leads here. Window hands the
    // title text back through the last argument, which is used right after.
    GameObject* panel = ShopTemplateParts::Window(
        canvas, {1180, 660}, 0, [] { engine::Engine::Current().Quit(); }, &title);
    title->SetText("API tester");
    Picture(Anchored("Icon", panel, {0.5f, 1}, {-290, 30}, {64, 64}), "ApiTester", kLight)
        ->SetRaycastTarget(false);

    // The two rows are 80 apart and 64 high, which leaves a gap of 16. The buttons use the same
    // offsets and height and so line up with the fields.
    tester->URLInput = Field(panel, "URLInput", "URL", -70, "Server address (not read)");
    tester->BodyInput = Field(panel, "BodyInput", "Body", -150, "Request body (not read)");
    // Placed from the right edge: in the 1180 wide panel its left side is at 1180 - 40 - 340 =
    // 800, clear of the field, which ends at 750.
    MakeButton("LoginButton", panel, {1, 1}, {-40, -70}, {340, 64}, 0, "Login", kButton,
               Calls(tester, &APITester::OnClickLogin));
    MakeButton("ConstantButton", panel, {1, 1}, {-40, -150}, {340, 64}, 0, "Constants", kButtonBlue,
               Calls(tester, &APITester::OnClickGetConstant));

    // Measured from the bottom, the box reaches up to 36 + 400 = 436. The second row of fields
    // ends 214 below the top, at 660 - 214 = 446, so 10 remain between them. A taller box would
    // run into that row.
    GameObject* console = Anchored("Console", panel, {0.5f, 0}, {0, 36}, {1100, 400});
    Sliced(console, "Console", 20, kLight)->SetRaycastTarget(false);
    GameObject* answer = Fill("AuthText", console);
    answer->GetComponent<engine::RectTransform>()->SetSizeDelta({-44, -36});
    engine::Text* text = Label(answer, 0, TextType::Arial, 20, kConsoleText, TextAnchor::UpperLeft, 12);
    // Long answers break at the inner width of 1100 - 44 = 1056 instead of running out of the box.
    text->SetHorizontalOverflow(engine::HorizontalWrapMode::Wrap);
    // Until this is set, Show has no label and drops its text.
    tester->AuthText = text;
}

} // namespace

void RegisterAPITesterScene(engine::Engine& engine, std::string testAccount) {
    // The name is captured by value because the scene is built after this function has returned,
    // and it is passed on without a move so that the scene can be built again.
    engine.RegisterScene(APITester::kScenePath, [testAccount = std::move(testAccount)](engine::Scene&) {
        BuildAPITesterScene(testAccount);
    });
}

} // namespace atl::game
