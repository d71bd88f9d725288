#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace atl::engine {

class GameObject;
class Transform;

/// A template (prefab): code that builds a copy of an object tree under a parent.
struct Template {
    std::string path;
    std::function<GameObject*(Transform* parent)> build;
};

/// A picture under assets/ (PNG or SVG). Pixels are loaded by the renderer.
struct Texture {
    std::string path;             // resource path, no extension
    std::filesystem::path file;   // the file found for it
};

/// A sound under assets/ (OGG or WAV). Samples are loaded by the audio backend.
struct AudioClip {
    std::string path;
    std::filesystem::path file;
};

/// A text file under assets/ (.txt, .csv, .json).
struct TextAsset {
    std::string path;
    std::string text;
};

/// Finds templates, pictures, sounds and texts by resource path without
/// extension ("Prefab/Tile", "Image/Item/101"). Anything missing loads as null,
/// silently: callers fall back as they see fit. Loaded resources are cached.
class Resources {
public:
    using TemplateBuilder = std::function<GameObject*(Transform* parent)>;
    using PatternBuilder = std::function<GameObject*(std::string_view path, Transform* parent)>;

    Resources();

    /// Folder that holds assets/ content (default: ATOLL_ASSETS_DIR, else an
    /// installed share/atoll beside the program's folder, else the source
    /// tree's assets/).
    void SetAssetRoot(std::filesystem::path root);
    [[nodiscard]] const std::filesystem::path& assetRoot() const { return assetRoot_; }

    void RegisterTemplate(std::string path, TemplateBuilder build);
    /// Forgets the template registered at `path` (copies made from it stay);
    /// nothing when there is none. Patterns are not touched.
    void UnregisterTemplate(std::string_view path);
    /// `pattern` may hold '*' wildcards ("Prefab/Animal/*"); exact paths win,
    /// then patterns in registration order.
    void RegisterTemplatePattern(std::string pattern, PatternBuilder build);

    [[nodiscard]] std::shared_ptr<const Template> FindTemplate(std::string_view path);
    [[nodiscard]] std::shared_ptr<const Texture> FindTexture(std::string_view path);
    [[nodiscard]] std::shared_ptr<const AudioClip> FindAudioClip(std::string_view path);
    [[nodiscard]] std::shared_ptr<const TextAsset> FindText(std::string_view path);

    /// Loads from the current engine's resources. T is Template, Texture,
    /// AudioClip or TextAsset.
    template <class T>
    [[nodiscard]] static std::shared_ptr<const T> Load(std::string_view path);

private:
    [[nodiscard]] std::filesystem::path FindFile(std::string_view path,
                                                 std::initializer_list<std::string_view> extensions) const;

    std::filesystem::path assetRoot_;
    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::vector<std::pair<std::string, PatternBuilder>> patterns_;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templateCache_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textureCache_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clipCache_;
    std::map<std::string, std::shared_ptr<const TextAsset>, std::less<>> textCache_;
};

template <> std::shared_ptr<const Template> Resources::Load<Template>(std::string_view path);
template <> std::shared_ptr<const Texture> Resources::Load<Texture>(std::string_view path);
template <> std::shared_ptr<const AudioClip> Resources::Load<AudioClip>(std::string_view path);
template <> std::shared_ptr<const TextAsset> Resources::Load<TextAsset>(std::string_view path);

/// Builds a copy of `original` under `parent` (a root of the active scene when
/// null). Null template → null.
GameObject* Instantiate(const std::shared_ptr<const Template>& original, Transform* parent = nullptr);

/// True when `path` matches `pattern`, where '*' matches any run of characters.
[[nodiscard]] bool MatchesPattern(std::string_view pattern, std::string_view path);

} // namespace atl::engine
