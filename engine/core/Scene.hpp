#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace atl::engine {

class GameObject;

/// A loaded scene: a list of root objects. The engine keeps the active scene
/// and the scene of objects that survive scene loads ("DontDestroyOnLoad").
class Scene {
public:
    Scene(std::string path, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// "Scenes/MainScene" → path "Scenes/MainScene", name "MainScene".
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int handle() const { return handle_; }
    [[nodiscard]] std::size_t rootCount() const { return roots_.size(); }
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class Transform;
    friend class GameObject;
    friend class Engine;

    std::string path_;
    std::string name_;
    int handle_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

/// Code that builds a scene's objects; registered under the scene's path.
using SceneBuilder = std::function<void(Scene&)>;

/// Progress of `LoadSceneAsync`. Loading holds at 0.9 while activation is not
/// allowed; activation destroys the previous scene (but the survivors), builds
/// the new one and sets `isDone`.
class SceneLoadOperation {
public:
    [[nodiscard]] float progress() const { return progress_; }
    [[nodiscard]] bool isDone() const { return isDone_; }
    [[nodiscard]] bool allowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    friend class Engine;
    std::string path_;
    float progress_ = 0;
    bool isDone_ = false;
    bool allowSceneActivation_ = true;
    std::uint64_t requestedFrame_ = 0;
};

} // namespace atl::engine
