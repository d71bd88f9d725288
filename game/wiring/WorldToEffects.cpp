// The island's flying resource icons, feeding effect and pop-in motion.

#include "engine/core/GameObject.hpp"
#include "game/common/GameContext.hpp"
#include "game/effects/GeneralFunction.hpp"
#include "game/effects/ResourceEffect.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/WorldPorts.hpp"

namespace atl::game {
namespace {

// Finds the effect object again on each call, so the icons and the feeding effect are simply left
// out while none exists. The game logic that asked for them goes on without them.
class WorldToEffects final : public WorldEffectsPort {
public:
    void PlayFoodEffect(int n, engine::Transform& from) override {
        if (ResourceEffect* effect = ResourceEffect::Find()) effect->PlayFoodEffect(n, from);
    }
    void PlayAmberEffect(int n, engine::Transform& from) override {
        if (ResourceEffect* effect = ResourceEffect::Find()) effect->PlayAmberEffect(n, from);
    }
    void PlaySeedEffect(int n, engine::Transform& from) override {
        if (ResourceEffect* effect = ResourceEffect::Find()) effect->PlaySeedEffect(n, from);
    }
    // Takes no count, unlike the three icon effects: only the animal's transform is passed on.
    void PlayFeedEffect(engine::Transform& animal) override {
        if (ResourceEffect* effect = ResourceEffect::Find()) effect->PlayFeedEffect(animal);
    }
    engine::Coroutine BoomIn(engine::GameObject& target, float delay) override {
        // Needs no effect object, so the pop-in works even when the icons cannot. The coroutine is
        // handed back to the caller, which decides when to run it.
        return GeneralFunction::BoomIn(target, delay);
    }
};

} // namespace

void WireWorldToEffects(GameContext& context) { context.Fill<WorldEffectsPort>(std::make_unique<WorldToEffects>()); }

} // namespace atl::game
