/*
 * Derives a scene's short name from its path and lists its roots as borrowed pointers, while
 * roots_ keeps ownership.
 */
#include "engine/core/Scene.hpp"

#include "engine/core/GameObject.hpp"

namespace atl::engine {

Scene::Scene(std::string path, int handle) : path_(std::move(path)), handle_(handle) {
    const auto slash = path_.find_last_of('/');
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// Defined here because destroying roots_ needs the complete GameObject type, which the header only
// declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& r : roots_) roots.push_back(r.get());
    return roots;
}

} // namespace atl::engine
