// The busy indicator: a light veil that holds taps while a call is out, and
// a small spinning badge in the lower right.

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/ScreenParts.hpp"
#include "game/ui/ScreenTemplates.hpp"
#include "game/ui/UILoading.hpp"

#include <cmath>

namespace atl::game {
namespace {

using engine::GameObject;
using namespace ScreenParts;

/// Turns the badge's dots round, one step each 0.1 s.
class LoadingDots : public engine::Component {
public:
    std::vector<engine::Ref<engine::Image>> dots;

protected:
    void Update() override {
        const auto step = static_cast<std::size_t>(engine::Engine::Current().time() * 10);
        for (std::size_t i = 0; i < dots.size(); ++i) {
            if (engine::Image* dot = dots[i].Get()) {
                const float a = i == step % dots.size() ? 1.0f : 0.35f;
                dot->SetColor({1, 1, 1, a});
            }
        }
    }
};

GameObject* BuildUILoading(engine::Transform* parent) {
    GameObject* root = ScreenRoot("UILoading", parent, false);
    root->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.15f});
    auto* screen = root->AddComponent<UILoading>();
    screen->uiType = UIType::Standalone;
    screen->isCache = true;
    GameObject* badge = Anchored("Badge", root, {1, 0}, {-24, 24}, {120, 44});
    badge->AddComponent<engine::Image>()->SetColor(kPill);
    auto* dots = badge->AddComponent<LoadingDots>();
    for (int i = 0; i < 4; ++i) {
        GameObject* dot = Anchored("Dot", badge, {0, 0.5f}, {14.0f + 24.0f * static_cast<float>(i), 0}, {16, 16});
        auto* image = dot->AddComponent<engine::Image>();
        image->SetRaycastTarget(false);
        dots->dots.emplace_back(image);
    }
    return root;
}

const ScreenTemplateRegistration registration{UITAG::UILoading, BuildUILoading};

} // namespace
} // namespace atl::game
