/*
 * Plays the short effects around a resource gain: icons that scatter and fly to a counter, a text
 * that pops up, and a sprite that rises from an object. RegisterEffectTemplates has to run before
 * ResourceEffect::Create, which loads the templates by the same paths. Each flying icon is driven
 * by its own Flight coroutine, which starts a MoveTo for each of its two legs and then destroys
 * the icon; text and feed effects remove themselves when their animator reaches its final state.
 * Scene positions and counter icons are first converted to points in this object's own rectangle,
 * the units in which the UI icons move.
 */
#include "game/effects/ResourceEffect.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "game/common/GameContext.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/AudioController.hpp"
#include "game/effects/AnimatorHooks.hpp"
#include "game/effects/GeneralFunction.hpp"

#include <utility>

namespace atl::game {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

namespace {

// These paths tie RegisterEffectTemplates to ResourceEffect::Create; both use the constants, so a
// path changed here stays the same on both sides.
constexpr const char* kFlyingSeed = "Effect/FlyingSeed";
constexpr const char* kFlyingFood = "Effect/FlyingFood";
constexpr const char* kFlyingAmber = "Effect/FlyingAmber";
constexpr const char* kTextEffect = "Effect/TextEffect";
constexpr const char* kFeedEffect = "Effect/FeedEffect";

/// Icons on their way bob gently, each copy out of step with the others.
std::shared_ptr<const engine::AnimatorController> IconAnimation() {
    // Built on the first call and then shared by all flying icons, so a gain of many icons creates
    // no further clips or controllers.
    static const auto controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Pulse";
        clip->length = 0.6f;
        engine::ClipCurves curves;
        // The last key equals the first and lies at the clip's length of 0.6 s, so the loop
        // restarts without a jump in size.
        curves.scale = {{0.0f, {1, 1, 1}}, {0.3f, {1.15f, 1.15f, 1}}, {0.6f, {1, 1, 1}}};
        clip->curves.push_back(std::move(curves));
        auto c = std::make_shared<engine::AnimatorController>();
        auto& layer = c->AddLayer("Base");
        // Start has no clip of its own. Its hook plays the state named by this tag, so the tag
        // must match the name of the Pulse state added below.
        layer.AddState("Start").tag = "Pulse";
        // `back()` means Start only as long as Pulse has not been added yet; moved below that
        // line, the hook would land on the wrong state.
        layer.states.back().hooks.push_back(std::make_shared<RandomOffset>());
        layer.AddState("Pulse", clip, true);
        return c;
    }();
    return controller;
}

/// One-shot effects: a clip, then a final state that removes the object.
std::shared_ptr<const engine::AnimatorController> OneShot(std::shared_ptr<const engine::AnimationClip> clip) {
    auto c = std::make_shared<engine::AnimatorController>();
    auto& layer = c->AddLayer("Base");
    // The clip must not loop: the effect is meant to finish Play and go on to End, whose hook
    // destroys the object that carries the animator. The animator therefore belongs on the
    // effect's root.
    layer.AddState("Play", std::move(clip), false);
    layer.AddState("End").hooks.push_back(std::make_shared<OnEnterDestroy>());
    layer.AddTransition("Play", "End");
    return c;
}

GameObject* BuildFlyingIcon(engine::Transform* parent, const char* name, const char* sprite) {
    GameObject* icon = GameObject::Create(name, parent);
    auto* rect = icon->AddComponent<RectTransform>();
    // Anchored at the parent's corner, so the anchored position is directly a point in the
    // parent's rectangle, which is what Flight and MoveTo set.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta({56, 56});
    auto* image = icon->AddComponent<engine::Image>(engine::Resources::Load<engine::Texture>(sprite));
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false); // taps go through to what is beneath
    icon->AddComponent<engine::Animator>(IconAnimation());
    return icon;
}

GameObject* BuildTextEffect(engine::Transform* parent) {
    static const auto controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Float";
        clip->length = 1.2f;
        engine::ClipCurves curves;
        // Pops from 0.6 to 1.15 in 0.15 s and settles at 1 by 0.3 s. The last two keys are equal
        // and hold the text still for the remaining 0.9 s, before the final state removes it.
        curves.scale = {
            {0.0f, {0.6f, 0.6f, 1}}, {0.15f, {1.15f, 1.15f, 1}}, {0.3f, {1, 1, 1}}, {1.2f, {1, 1, 1}}};
        clip->curves.push_back(std::move(curves));
        return OneShot(clip);
    }();
    GameObject* root = GameObject::Create("TextEffect", parent);
    auto* rect = root->AddComponent<RectTransform>();
    // Both anchors are the same point, so the size delta is the full size of the box, 480 by 64,
    // whatever the size of the parent.
    rect->SetAnchors({0.5f, 0.62f}, {0.5f, 0.62f});
    rect->SetSizeDelta({480, 64});
    GameObject* label = GameObject::Create("Text", &root->transform());
    label->AddComponent<RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(36);
    text->SetColor({1, 1, 1, 1});
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    // On the root, not on the label: the scale then carries the label along, and the final state
    // destroys both objects together.
    root->AddComponent<engine::Animator>(controller);
    return root;
}

GameObject* BuildFeedEffect(engine::Transform* parent) {
    static const auto controller = [] {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Rise";
        clip->length = 1.0f;
        engine::ClipCurves curves;
        curves.position = {{0.0f, {0, 0.9f, 0}}, {1.0f, {0, 1.6f, 0}}};
        curves.scale = {{0.0f, {0.4f, 0.4f, 1}}, {0.2f, {1.1f, 1.1f, 1}}, {0.35f, {1, 1, 1}}};
        // Stays opaque until 0.6 s and fades out by 1.0 s, so the sprite has vanished before its
        // object is destroyed.
        curves.color = {{0.0f, {1, 1, 1, 1}}, {0.6f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
        clip->curves.push_back(std::move(curves));
        return OneShot(clip);
    }();
    GameObject* effect = GameObject::Create("FeedEffect", parent);
    // Matches the first position key of the clip, so the sprite already stands in the right place
    // before the animator has moved it.
    effect->transform().SetLocalPosition({0, 0.9f, 0});
    auto* sprite =
        effect->AddComponent<engine::SpriteRenderer>(engine::Resources::Load<engine::Texture>("Effect/Feed"));
    // With 160 pixels to a unit, a picture 320 pixels wide covers 2 units of the scene.
    sprite->SetPixelsPerUnit(160);
    sprite->SetPivot({0.5f, 0});
    sprite->SetSortingOrder(1000);
    effect->AddComponent<engine::Animator>(controller);
    return effect;
}

} // namespace

// Each path gets a builder that makes the object under the parent it is handed. The three icons
// share one builder and differ only in object name and sprite.
void RegisterEffectTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(
        kFlyingSeed, [](engine::Transform* p) { return BuildFlyingIcon(p, "FlyingSeed", "UI/Seed"); });
    resources.RegisterTemplate(
        kFlyingFood, [](engine::Transform* p) { return BuildFlyingIcon(p, "FlyingFood", "UI/Food"); });
    resources.RegisterTemplate(
        kFlyingAmber, [](engine::Transform* p) { return BuildFlyingIcon(p, "FlyingAmber", "UI/Amber"); });
    resources.RegisterTemplate(kTextEffect, BuildTextEffect);
    resources.RegisterTemplate(kFeedEffect, BuildFeedEffect);
}

ResourceEffect* ResourceEffect::Create(engine::Transform& uiParent) {
    GameObject* object = GameObject::Create("ResourceEffect", &uiParent);
    // Fills the parent, so Size() gives the whole area and the points of the flights can reach any
    // part of it.
    object->AddComponent<RectTransform>()->Stretch();
    auto* effect = object->AddComponent<ResourceEffect>();
    effect->Seed = engine::Resources::Load<engine::Template>(kFlyingSeed);
    effect->Food = engine::Resources::Load<engine::Template>(kFlyingFood);
    effect->Amber = engine::Resources::Load<engine::Template>(kFlyingAmber);
    effect->TextEffect = engine::Resources::Load<engine::Template>(kTextEffect);
    effect->FeedEffect = engine::Resources::Load<engine::Template>(kFeedEffect);
    // All five templates are registered by one call, so these two stand for the set. A missing
    // template is only logged; the component is still returned.
    if (!effect->Seed || !effect->FeedEffect)
        engine::Log::Warning(
            "ResourceEffect: the effect templates are not registered (RegisterEffectTemplates)");
    return effect;
}

ResourceEffect* ResourceEffect::Find() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!engine) return nullptr;
    auto found = engine->FindObjectsOfType<ResourceEffect>();
    return found.empty() ? nullptr : found.front();
}

// The return after the switch covers a value outside the three kinds, which has no template.
std::shared_ptr<const engine::Template> ResourceEffect::TemplateOf(ResourceKind kind) const {
    switch (kind) {
    case ResourceKind::Seed:
        return Seed;
    case ResourceKind::Food:
        return Food;
    case ResourceKind::Amber:
        return Amber;
    }
    return nullptr;
}

// A zero size stands for "no rectangle"; PointOfRect tests for it before it divides.
Vec2 ResourceEffect::Size() const {
    if (const auto* rect = gameObject().GetComponent<RectTransform>()) {
        const auto r = rect->rect();
        return {r.width, r.height};
    }
    return {0, 0};
}

void ResourceEffect::PlayResourceEffect(ResourceKind kind, int number, Vec3 startPosition) {
    const auto templ = TemplateOf(kind);
    // Worked out once for the whole gain, so its icons all head for one point, and a counter that
    // moves afterwards is not followed. A number of 0 or less starts no icon.
    const Vec3 end = CounterPosition(kind);
    for (int i = 0; i < number; ++i)
        PlayEffect(templ, startPosition, end);
}

// The overloads that take a Vec3 expect a point in this object's rectangle, not a scene position.
void ResourceEffect::PlaySeedEffect(int number, Vec3 startPosition) {
    PlayResourceEffect(ResourceKind::Seed, number, startPosition);
}
void ResourceEffect::PlayFoodEffect(int number, Vec3 startPosition) {
    PlayResourceEffect(ResourceKind::Food, number, startPosition);
}
void ResourceEffect::PlayAmberEffect(int number, Vec3 startPosition) {
    PlayResourceEffect(ResourceKind::Amber, number, startPosition);
}
// The overloads that take a Transform read its position once, at the call; an object that moves
// later does not shift the start of its icons.
void ResourceEffect::PlaySeedEffect(int number, const engine::Transform& transform) {
    PlaySeedEffect(number, ScenePositionToScreenPosition(transform));
}
void ResourceEffect::PlayFoodEffect(int number, const engine::Transform& transform) {
    PlayFoodEffect(number, ScenePositionToScreenPosition(transform));
}
void ResourceEffect::PlayAmberEffect(int number, const engine::Transform& transform) {
    PlayAmberEffect(number, ScenePositionToScreenPosition(transform));
}

// The viewport point is a fraction of the view and is scaled to this rectangle: (0.5, 0.25) in a
// size of 1000 by 600 gives (500, 150). Depth is dropped. Without a main camera the middle of the
// rectangle is used.
Vec3 ResourceEffect::ScenePositionToScreenPosition(const engine::Transform& transform) const {
    const Vec2 size = Size();
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return {size.x * 0.5f, size.y * 0.5f, 0};
    const Vec3 v = camera->WorldToViewportPoint(transform.position());
    return {v.x * size.x, v.y * size.y, 0};
}

// Looks for the counter in three steps: the icon set on this component, then the one the screens
// port names, then a fixed point near the top middle.
Vec3 ResourceEffect::CounterPosition(ResourceKind kind) const {
    RectTransform* icon = nullptr;
    switch (kind) {
    case ResourceKind::Seed:
        icon = SeedIcon.Get();
        break;
    case ResourceKind::Food:
        icon = FoodIcon.Get();
        break;
    case ResourceKind::Amber:
        icon = AmberIcon.Get();
        break;
    }
    // The port is asked only when no icon was found above; otherwise `screens` is null here and
    // the icon stays as it is.
    if (const EffectsScreensPort* screens = icon ? nullptr : CurrentPort<EffectsScreensPort>())
        icon = screens->CounterIcon(kind);
    const Vec2 size = Size();
    // The fixed point lies 40 units below the upper edge: in a size of 800 by 600 it is (400,
    // 560).
    if (!icon || !gameObject().GetComponent<RectTransform>()) return {size.x * 0.5f, size.y - 40, 0};
    return PointOfRect(*icon);
}

Vec3 ResourceEffect::PointOfRect(const RectTransform& rect) const {
    const Vec2 size = Size();
    const auto* own = gameObject().GetComponent<RectTransform>();
    if (!own) return {size.x * 0.5f, size.y * 0.5f, 0};
    // The rectangle's centre in canvas units, then in this rectangle's units.
    const auto target = rect.canvasRect();
    const auto drawn = own->canvasRect();
    // Canvas units per unit of this rectangle. If it is 1000 wide but drawn 500 wide, the factor
    // is 0.5, and a centre 100 canvas units from its drawn edge becomes 200. The fallbacks to 1
    // keep a zero size from causing a division by zero.
    const float sx = size.x > 0 ? drawn.width / size.x : 1;
    const float sy = size.y > 0 ? drawn.height / size.y : 1;
    return {(target.x + target.width * 0.5f - drawn.x) / (sx != 0 ? sx : 1),
            (target.y + target.height * 0.5f - drawn.y) / (sy != 0 ? sy : 1), 0};
}

// A UI object gives its anchored position, any other its scene position: the same choice that
// MoveTo makes.
Vec3 ResourceEffect::PointOf(const GameObject& icon) const {
    if (const auto* rect = icon.GetComponent<RectTransform>()) return rect->anchoredPosition();
    return icon.transform().position();
}

engine::CoroutineHandle ResourceEffect::PlayEffect(std::shared_ptr<const engine::Template> templ,
                                                   Vec3 startPosition, Vec3 endPosition) {
    return StartCoroutine(Flight(std::move(templ), startPosition, endPosition));
}

// The parameters are taken by value because the coroutine runs on after its caller has returned;
// references could dangle at the first wait. A whole flight takes between 0 + 0.5 + 0.9 + 0.05 =
// 1.45 s and 0.5 + 0.5 + 1.1 + 0.05 = 2.15 s.
engine::Coroutine ResourceEffect::Flight(std::shared_ptr<const engine::Template> templ, Vec3 startPosition,
                                         Vec3 endPosition) {
    // Counted before the first wait, so an icon that has not appeared yet is already included.
    ++flights_;
    // The icons of one gain leave one after another.
    co_await engine::WaitForSeconds(engine::Random::Range(0.0f, 0.5f));
    // Held by a weak reference, because the icon can be destroyed during the waits below; each
    // later use tests it again. Without an icon the sound and the count still run their course.
    engine::Ref<GameObject> icon(engine::Instantiate(templ, &transform()));
    if (icon) {
        if (auto* rect = icon->GetComponent<RectTransform>()) {
            // Icons are placed by UI points: anchored at this rectangle's corner.
            rect->SetAnchors({0, 0}, {0, 0});
            rect->SetAnchoredPosition(startPosition.xy());
        } else {
            icon->transform().SetPosition(startPosition);
        }
        // Up to 200 units away on each axis: a start at (500, 300) scatters to x from 300 to 700
        // and y from 100 to 500.
        const Vec3 scatter = startPosition + Vec3(engine::Random::Range(-200.0f, 200.0f),
                                                  engine::Random::Range(-200.0f, 200.0f), 0);
        // Started beside this coroutine, not awaited; the wait of 0.5 s below has to match the
        // duration passed here.
        StartCoroutine(MoveTo(*icon, scatter, 0.5f));
    }
    co_await engine::WaitForSeconds(0.5f);
    // Drawn once and used for both the move and the wait. The extra 0.05 s leaves the move time
    // for its last frame before the icon is destroyed.
    const float flight = engine::Random::Range(0.9f, 1.1f);
    if (icon) StartCoroutine(MoveTo(*icon, endPosition, flight));
    co_await engine::WaitForSeconds(flight + 0.05f);
    if (auto* audio = AudioController::TryGet()) audio->PlaySE(SoundEffect::Bling);
    if (icon) engine::Destroy(icon.Get());
    --flights_;
}

engine::Coroutine ResourceEffect::MoveTo(GameObject& gameobject, Vec3 TargetPosition, float totaltime) {
    engine::Ref<GameObject> object(&gameobject);
    engine::Ref<RectTransform> rect(gameobject.GetComponent<RectTransform>());
    // Decided once, at the start: if the rectangle disappears on the way, the move ends instead of
    // carrying on with UI numbers as scene positions.
    const bool isUi = static_cast<bool>(rect);
    auto current = [&]() -> Vec3 {
        return isUi ? Vec3(rect->anchoredPosition()) : object->transform().position();
    };
    auto place = [&](Vec3 p) {
        if (isUi)
            rect->SetAnchoredPosition(p.xy());
        else
            object->transform().SetPosition(p);
    };
    // Written as a negation so that NaN also ends here, along with zero and negative times, and
    // the division below gets a positive divisor.
    if (!(totaltime > 0)) {
        place(TargetPosition);
        co_return;
    }
    // A distance of 300 in 0.5 s gives a speed of 600 units a second, so a frame of 0.02 s moves
    // 12 units.
    const float speed = Vec3::Distance(current(), TargetPosition) / totaltime;
    float progress = 0;
    // Runs until the frame times add up to the whole duration, so the steps together cover the
    // full distance. With frames of 0.2 s and the numbers above, the steps are 120, 120 and 60:
    // MoveTowards cuts the last one off at the target.
    while (totaltime > progress) {
        co_await engine::WaitForEndOfFrame();
        const float dt = engine::Time::deltaTime();
        progress += dt;
        // Tested after the wait and before the object is touched, since it may have gone during
        // the frame. An object already marked for destruction ends the move too.
        if (!object || object->destroyRequested() || (isUi && !rect)) co_return;
        place(MoveTowards(current(), TargetPosition, speed * dt));
    }
}

// Made as a child of the given transform, so it moves along with that object. It destroys itself
// after its clip of 1 s, so the returned pointer must not be kept beyond that.
GameObject* ResourceEffect::PlayFeedEffect(engine::Transform& transform) {
    return engine::Instantiate(FeedEffect, &transform);
}

GameObject* ResourceEffect::PlayTextEffect(const std::string& text, Vec3 /*startPosition*/) {
    GameObject* effect = engine::Instantiate(TextEffect, &transform());
    if (!effect) return nullptr;
    // The builder puts the Text on a child of the root, so the label is searched for below the
    // effect, not on it.
    if (auto* label = effect->GetComponentInChildren<engine::Text>(true)) label->SetText(text);
    return effect;
}

// Starts ten seeds from the middle of the rectangle, (500, 300) in a size of 1000 by 600, through
// the same path as a real gain.
void ResourceEffect::OnClickTestEffect() {
    const Vec2 size = Size();
    PlaySeedEffect(10, Vec3(size.x * 0.5f, size.y * 0.5f, 0));
}

} // namespace atl::game
