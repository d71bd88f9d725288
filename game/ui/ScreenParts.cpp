/*
 * Assembles the objects, rectangles, pictures and labels that screen builders put together.
 * Anchored and Fill are the two ways to place a child: a fixed size at one point of the parent, or
 * stretched over it. Box, MakeButton and RedDot build on them, with Picture and Label adding the
 * visible components to an object that already exists.
 */
#include "game/ui/ScreenParts.hpp"

#include "engine/core/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/TextAdjustment.hpp"

namespace atl::game::ScreenParts {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

GameObject* ScreenRoot(std::string_view name, engine::Transform* parent, bool shade) {
    GameObject* root = GameObject::Create(std::string(name), parent);
    root->AddComponent<RectTransform>()->Stretch();
    if (shade) root->AddComponent<engine::Image>()->SetColor(kShade);
    return root;
}

// Both anchors are the same point, so the size delta is the size itself. With the pivot there too,
// position {0, 0} and anchor {1, 1} put the object's upper-right corner exactly on the parent's.
GameObject* Anchored(std::string_view name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* object = GameObject::Create(std::string(name), &parent->transform());
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return object;
}

GameObject* Box(std::string_view name, GameObject* parent, Vec2 position, Vec2 size) {
    return Anchored(name, parent, {0.5f, 0.5f}, position, size);
}

GameObject* Fill(std::string_view name, GameObject* parent) {
    GameObject* object = GameObject::Create(std::string(name), &parent->transform());
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

engine::Image* Picture(GameObject* object, std::string_view picture, engine::Color color) {
    auto* image = object->AddComponent<engine::Image>();
    if (!picture.empty()) {
        // A bare name is a picture of the interface; a path names any picture.
        const std::string path =
            picture.find('/') == std::string_view::npos ? "UI/" + std::string(picture) : std::string(picture);
        image->SetSprite(engine::Resources::Load<engine::Texture>(path));
    }
    // The colour applies with or without a picture, so it also tints a sprite.
    image->SetColor(color);
    return image;
}

engine::Text* Label(GameObject* object, std::int32_t textId, TextType type, int size, engine::Color color,
                    engine::TextAnchor alignment, int minSize) {
    auto* label = object->AddComponent<engine::Text>();
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    // Lets taps pass through the text to what lies beneath, such as the button it labels.
    label->SetRaycastTarget(false);
    label->SetResizeTextForBestFit(true);
    label->SetResizeTextMinSize(minSize);
    label->SetResizeTextMaxSize(size);
    object->AddComponent<TextAdjustment>()->Configure(textId, type);
    return label;
}

engine::Button* MakeButton(std::string_view name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                           std::int32_t textId, std::string caption, engine::Color color,
                           std::function<void()> onClick) {
    GameObject* object = Anchored(name, parent, anchor, position, size);
    Picture(object, "Button", color);
    auto* button = object->AddComponent<engine::Button>();
    GameObject* text = Fill("Text", object);
    text->GetComponent<RectTransform>()->SetSizeDelta({-28, -8});  // clear of the rounded ends
    // The font size follows the height: 60 units give 25.2, cut to 25. A height of at least 29
    // keeps it from falling below Label's default minimum of 12.
    auto* label = Label(text, textId, TextType::Button, static_cast<int>(size.y * 0.42f), kDark,
                        engine::TextAnchor::MiddleCenter);
    // The caption is used only without a text id; otherwise it is ignored.
    if (textId == 0) label->SetText(std::move(caption));
    // An empty function is not added, since calling one would throw.
    if (onClick) button->onClick().AddListener(std::move(onClick));
    return button;
}

GameObject* RedDot(GameObject* owner) {
    // Sticks out 6 units past the owner's corner on each axis and covers 18 units inside it.
    GameObject* dot = Anchored("RedDot", owner, {1, 1}, {6, 6}, {24, 24});
    // The round dot with its white ring; a plain red square without the picture.
    auto* image = Picture(dot, "RedDot", kRedDot);
    // With a sprite the red tint is replaced by white, which leaves the picture's own colours as
    // they are.
    if (image->sprite()) image->SetColor(kLight);
    image->SetRaycastTarget(false);
    dot->SetActive(false);
    return dot;
}

} // namespace atl::game::ScreenParts
