#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Coroutine.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Resources.hpp"

#include <functional>
#include <memory>
#include <string>

namespace atl::engine {
class GameObject;
class RectTransform;
class Transform;
} // namespace atl::engine

namespace atl::game {

/// The three resources whose icons fly to the main screen's counters.
enum class ResourceKind { Seed, Food, Amber };

/// What the flying icons need of the screens: the counter icon a flight ends
/// on (EffectsToScreens.cpp). Unfilled, or null: the effect's own default.
class EffectsScreensPort {
public:
    virtual ~EffectsScreensPort() = default;
    [[nodiscard]] virtual engine::RectTransform* CounterIcon(ResourceKind kind) const = 0;
};

/// The flying resource icons, the feeding effect on an animal and the
/// floating text. A user-interface object stretched over its canvas (make one
/// with `Create`); its positions ("UI points") are canvas units from the
/// lower-left corner of its rectangle, y up.
///
/// A gain of n icons: each waits up to 0.5 s, appears at the start point,
/// scatters up to 200 units in 0.5 s, flies to the counter's icon in
/// 0.9–1.1 s, chimes (`SoundEffect::Bling`) and vanishes: 1.45 to 2.15 s after
/// the call, n chimes.
///
///   effect.PlayFoodEffect(5, tile.transform());     // from a world object
///   effect.PlayAmberEffect(3, claimButtonPoint);     // from a UI point
class ResourceEffect final : public engine::Component {
public:
    /// Flying icon templates (user-interface objects).
    std::shared_ptr<const engine::Template> Seed, Food, Amber;
    /// Floating text; the first text label inside gets the text.
    std::shared_ptr<const engine::Template> TextEffect;
    /// Placed as a child of a fed animal, keeping the template's local placement.
    std::shared_ptr<const engine::Template> FeedEffect;

    /// The counters' icons the flights end on (set by the main screen). One
    /// left unset is asked of the EffectsScreensPort; with neither, icons fly
    /// to the top centre, where the counters sit.
    engine::Ref<engine::RectTransform> SeedIcon, FoodIcon, AmberIcon;

    /// Makes the effect object stretched over `uiParent` (a canvas or an
    /// object inside one), with the game's templates.
    static ResourceEffect* Create(engine::Transform& uiParent);
    /// The effect object of the loaded scenes, or null (never made here).
    [[nodiscard]] static ResourceEffect* Find();

    /// `number` icon flights from a UI point to the seed, food or amber counter.
    void PlaySeedEffect(int number, engine::Vec3 startPosition);
    void PlayFoodEffect(int number, engine::Vec3 startPosition);
    void PlayAmberEffect(int number, engine::Vec3 startPosition);
    /// The same, from the screen point of a world object.
    void PlaySeedEffect(int number, const engine::Transform& transform);
    void PlayFoodEffect(int number, const engine::Transform& transform);
    void PlayAmberEffect(int number, const engine::Transform& transform);
    /// `number` flights of `kind`'s icon from a UI point.
    void PlayResourceEffect(ResourceKind kind, int number, engine::Vec3 startPosition);

    /// A world object's position as a UI point of this effect, through the
    /// main camera's view (the centre when there is no camera).
    [[nodiscard]] engine::Vec3 ScenePositionToScreenPosition(const engine::Transform& transform) const;
    /// Where a flight of `kind` ends, as a UI point.
    [[nodiscard]] engine::Vec3 CounterPosition(ResourceKind kind) const;
    /// The UI point of one of this effect's icons.
    [[nodiscard]] engine::Vec3 PointOf(const engine::GameObject& icon) const;
    /// The centre of `rect`, any rectangle of the interface (a screen's
    /// claim button), as a UI point of this effect: where a gain shown on a
    /// screen starts its flights.
    [[nodiscard]] engine::Vec3 PointOfRect(const engine::RectTransform& rect) const;

    /// One icon flight (the sequence above), started on this object.
    engine::CoroutineHandle PlayEffect(std::shared_ptr<const engine::Template> templ,
                                       engine::Vec3 startPosition, engine::Vec3 endPosition);
    /// Moves an object at an even speed to `TargetPosition` over `totaltime`
    /// seconds, one step per frame, stopping if the object is destroyed. A
    /// user-interface object moves its anchored position, any other its
    /// world position.
    [[nodiscard]] static engine::Coroutine MoveTo(engine::GameObject& gameobject, engine::Vec3 TargetPosition,
                                                  float totaltime);

    /// The feeding effect on an animal.
    engine::GameObject* PlayFeedEffect(engine::Transform& transform);
    /// A floating text (the position is not used: the template places it).
    engine::GameObject* PlayTextEffect(const std::string& text, engine::Vec3 startPosition);
    /// Ten seed icons from the middle of the effect (a test button).
    void OnClickTestEffect();

    /// Flights started and not yet ended.
    [[nodiscard]] int flightsInProgress() const { return flights_; }

private:
    engine::Coroutine Flight(std::shared_ptr<const engine::Template> templ, engine::Vec3 startPosition,
                             engine::Vec3 endPosition);
    [[nodiscard]] std::shared_ptr<const engine::Template> TemplateOf(ResourceKind kind) const;
    [[nodiscard]] engine::Vec2 Size() const;

    int flights_ = 0;
};

/// Registers the effect templates under "Effect/": "FlyingSeed",
/// "FlyingFood", "FlyingAmber", "TextEffect", "FeedEffect".
void RegisterEffectTemplates(engine::Resources& resources);

} // namespace atl::game
