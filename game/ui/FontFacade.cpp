/*
 * Builds the font set in code, which FontController uses when the resource cannot be loaded.
 */
#include "game/ui/FontFacade.hpp"

#include "engine/core/GameObject.hpp"

namespace atl::game {

engine::GameObject* BuildFontFacade(engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create("FontFacade", parent);
    object->AddComponent<FontFacade>();
    return object;
}

} // namespace atl::game
