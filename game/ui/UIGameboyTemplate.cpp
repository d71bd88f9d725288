// The mini-game's template: a handheld console over a shade. Its screen (the
// play area, 640 x 400, clipped) holds the sky, the scrolling ground with the
// course on it, the cat, the seed counter and the three banners. A tap on
// the console is the jump control; a tap on the shade is a tap outside the
// game.
//
// Heights, in the play area's units (its centre is 0, 0): the ground's
// surface is at −148. The cat (120 × 96, pivot in its middle) stands on it
// at y −100; a block (pivot at its foot) at the course's y −15 stands on it
// too, the course's root lying 63 above the scrolling ground (at −196); a
// seed's rectangle floats from −40 to 16, out of reach of a running cat
// (its top is at −52) and within reach of any jump.

#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/GameboyCatAnimator.hpp"
#include "game/ui/GameboyCatHandle.hpp"
#include "game/ui/GameboyGround.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/ShopTemplateParts.hpp"
#include "game/ui/UIController.hpp"
#include "game/ui/UIGameboy.hpp"

namespace atl::game {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using namespace ScreenParts;

constexpr Vec2 kConsoleSize{1080, 560};
constexpr Vec2 kScreenSize{640, 400};
constexpr float kGroundTileWidth = 160;
constexpr float kGroundTileHeight = 100;
/// The top of the ground picture in the scrolling ground's frame (its
/// surface, 10 px lower, is the course's floor).
constexpr float kGroundTileTop = 58;
constexpr float kCourseRootY = 63;
constexpr Vec2 kCatSize{120, 96};
constexpr Vec2 kSeedSize{56, 56};
/// Where a seed's rectangle starts above its place on the course.
constexpr float kSeedFloat = 93;

constexpr engine::Color kLoseRed{0.90f, 0.22f, 0.27f, 1};
constexpr engine::Color kWinGreen{0.25f, 0.54f, 0.16f, 1};

std::function<void()> Calls(UIGameboy* screen, void (UIGameboy::*method)()) {
    engine::Ref<UIGameboy> ref(screen);
    return [ref, method] {
        if (UIGameboy* s = ref.Get()) (s->*method)();
    };
}

/// A picture of the game that does not catch taps (they go on to the console).
engine::Image* Drawn(GameObject* object, std::string_view picture) {
    engine::Image* image = Picture(object, picture, kLight);
    image->SetRaycastTarget(false);
    return image;
}

/// An object of the course: its rectangle `size` about `pivot`, its picture.
GameObject* CourseItem(engine::Transform* parent, std::string_view name, Vec2 size, Vec2 pivot,
                       std::string_view picture) {
    GameObject* item = GameObject::Create(std::string(name), parent);
    auto* rect = item->AddComponent<engine::RectTransform>();
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    Drawn(item, picture);
    return item;
}

/// A banner over the course: a panel with a title and a line under it. It
/// stands to the right of the cat and clear of the seed counter, so that the
/// cat and what stopped it stay in sight.
GameObject* Banner(GameObject* screen, std::string_view name, std::int32_t title, engine::Color titleColor,
                   std::int32_t line, std::int32_t secondLine = 0) {
    GameObject* panel = Box(name, screen, {75, 44}, {430, secondLine ? 214.0f : 170.0f});
    engine::Image* face = Picture(panel, "Panel", kPanel);
    face->SetType(engine::Image::Type::Sliced);  // the rim keeps its width
    face->SetBorder({32, 32, 32, 32});
    Label(Anchored("Title", panel, {0.5f, 1}, {0, -22}, {380, 60}), title, TextType::Title, 42, titleColor,
          TextAnchor::MiddleCenter, 20);
    // Two lines' room each: the longer translations wrap rather than shrink.
    Label(Anchored("Line", panel, {0.5f, 1}, {0, -82}, {380, 60}), line, TextType::Content, 24, kDark,
          TextAnchor::MiddleCenter, 18);
    if (secondLine) {
        engine::Text* hint = Label(Anchored("Hint", panel, {0.5f, 1}, {0, -142}, {380, 56}), secondLine,
                                   TextType::Content, 20, kDark, TextAnchor::MiddleCenter, 16);
        hint->SetColor({kDark.r, kDark.g, kDark.b, 0.7f});
    }
    return panel;
}

GameObject* BuildUIGameBoy(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UIGameBoy", parent, true);
    auto* screen = root->AddComponent<UIGameboy>();
    screen->uiType = UIType::PopUp;
    screen->isCache = false;
    root->AddComponent<engine::Button>()->onClick().AddListener(Calls(screen, &UIGameboy::OnClickBackground));

    GameObject* console = Box("Console", root, {0, 0}, kConsoleSize);
    Picture(console, "Gameboy/Console", kLight);
    auto* jump = console->AddComponent<engine::Button>();
    jump->SetTransition(engine::Button::Transition::None);
    jump->onClick().AddListener(Calls(screen, &UIGameboy::OnClickJump));
    screen->DefaultButton = jump;

    GameObject* view = Box("Screen", console, {0, 0}, kScreenSize);
    view->AddComponent<engine::RectMask>();
    Drawn(Fill("Sky", view), "Gameboy/Sky");

    GameObject* ground = Box("GroundRoot", view, UIGameboy::kGroundStart, {0, 0});
    screen->GroundRoot = ground;
    auto* strip = ground->AddComponent<GameboyGround>();
    strip->tileWidth = kGroundTileWidth;
    strip->viewLeft = -kScreenSize.x / 2;
    const int lengths = static_cast<int>(kScreenSize.x / kGroundTileWidth) + 2;
    for (int i = 0; i < lengths; ++i) {
        GameObject* tile = CourseItem(&ground->transform(), "Ground", {kGroundTileWidth, kGroundTileHeight}, {0, 1},
                                      "Gameboy/Ground");
        tile->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
            {static_cast<float>(i) * kGroundTileWidth, kGroundTileTop});
        strip->tiles.emplace_back(tile->GetComponent<engine::RectTransform>());
    }
    screen->BlockRoot = Box("BlockRoot", ground, {0, kCourseRootY}, {0, 0});

    // The cat's shadow stays on the ground when it jumps.
    Drawn(Box("CatShadow", view, {UIGameboy::kCatStart.x, UIGameboy::kCatStart.y - kCatSize.y / 2}, {100, 16}),
          "Gameboy/CatShadow");
    GameObject* cat = Box("Cat", view, UIGameboy::kCatStart, kCatSize);
    screen->Cat = cat;
    auto* animator = cat->AddComponent<GameboyCatAnimator>();
    animator->frameHeight = kCatSize.y;
    animator->rootHeight = 0;
    animator->SetRaycastTarget(false);
    animator->SetSkeletonData(engine::SkeletonJson::Load(GameboyCatAnimator::SkeletonPath));
    animator->Play(GameboyCatAnimator::RunAnimation, true);
    cat->AddComponent<GameboyCatHandle>();

    // The seeds caught, at the top left of the play area.
    GameObject* counter = Anchored("RewardCounter", view, {0, 1}, {12, -12}, {168, 52});
    counter->AddComponent<engine::Image>()->SetColor(kPill);
    counter->GetComponent<engine::Image>()->SetRaycastTarget(false);
    GameObject* seedIcon = Anchored("Icon", counter, {0, 0.5f}, {6, 0}, {44, 44});
    Drawn(seedIcon, "Seed")->SetPreserveAspect(true);
    screen->RewardText = Label(Anchored("RewardText", counter, {1, 0.5f}, {-12, 0}, {104, 44}), 0, TextType::Number,
                               30, kLight, TextAnchor::MiddleRight);
    screen->RewardText->SetText("00/10");

    screen->PressStart = Banner(view, "PressStart", 10312, kDark, 10380, 10381);
    screen->Gameover = Banner(view, "Gameover", 10382, kLoseRed, 10384);
    screen->GameComplete = Banner(view, "GameComplete", 10383, kWinGreen, 10384);
    screen->Gameover->SetActive(false);
    screen->GameComplete->SetActive(false);

    struct BlockKind {
        const char* name;
        Vec2 size;
    };
    // A crate, a boulder and a stump: each can be cleared by a jump begun
    // 80 to 290 units before it.
    for (const BlockKind kind : {BlockKind{"Block01", {72, 64}}, BlockKind{"Block02", {110, 48}},
                                 BlockKind{"Block03", {56, 84}}}) {
        const std::string name = kind.name;
        screen->BlockTemplates.push_back(
            ShopTemplateParts::MakeTemplate("UIGameBoy/" + name, [name, size = kind.size](engine::Transform* parent) {
                return CourseItem(parent, name, size, {0.5f, 0}, "Gameboy/" + name);
            }));
    }
    screen->RewardTemplate = ShopTemplateParts::MakeTemplate("UIGameBoy/Seed", [](engine::Transform* parent) {
        return CourseItem(parent, "Seed", kSeedSize, {0.5f, -kSeedFloat / kSeedSize.y}, "Gameboy/Seed");
    });
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UIGameBoy, BuildUIGameBoy};

} // namespace

void FixGameboyCourses(engine::Resources& resources, std::uint32_t seed) {
    resources.RegisterTemplate(UIController::TemplatePath(UITAG::UIGameBoy), [seed](engine::Transform* parent) {
        GameObject* root = BuildUIGameBoy(parent);
        if (auto* screen = root ? root->GetComponent<UIGameboy>() : nullptr) screen->CourseSeed = seed;
        return root;
    });
}

} // namespace atl::game
