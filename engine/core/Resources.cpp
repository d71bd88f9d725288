/*
 * Turns resource paths without extension into templates, textures, clips and texts, and keeps each
 * one found in a cache for its type. Templates come from registered code, by exact path first and
 * then by pattern; the other three come from files that FindFile looks up under assetRoot_. A miss
 * is not cached, so a file or template added later is found on the next request. Load goes to the
 * current engine's Resources, and Instantiate runs the builder of a template. Nothing here locks,
 * so calls on one Resources must not overlap between threads.
 */
#include "engine/core/Resources.hpp"

#include "engine/core/Engine.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace atl::engine {

namespace {

/// An installed game keeps its assets in share/atoll beside its bin folder
/// (wherever it was installed: /usr, /usr/local, a home prefix); a program
/// run from the build tree has none there and takes the source tree's.
std::filesystem::path InstalledAssets() {
    std::error_code ec;
    // The link names the running program itself, whatever the working folder: /usr/bin/game leads
    // to /usr/share/atoll.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    auto installed = program.parent_path().parent_path() / "share" / "atoll";
    // Looking for the UI folder inside keeps a share/atoll without assets from being chosen.
    if (std::filesystem::is_directory(installed / "UI", ec)) return installed;
    return {};
}

} // namespace

Resources::Resources() {
    // An empty variable counts as unset. A value that is set wins without a check that the folder
    // exists.
    if (const char* env = std::getenv("ATOLL_ASSETS_DIR"); env && *env) {
        assetRoot_ = env;
    } else if (auto installed = InstalledAssets(); !installed.empty()) {
        assetRoot_ = std::move(installed);
    } else {
        assetRoot_ = ATOLL_DEFAULT_ASSETS_DIR;
    }
}

void Resources::SetAssetRoot(std::filesystem::path root) {
    assetRoot_ = std::move(root);
    // The cached entries hold file paths or contents from the old root. Templates are built by
    // code, so their cache stays, and resources callers already hold remain valid.
    textureCache_.clear();
    clipCache_.clear();
    textCache_.clear();
}

void Resources::RegisterTemplate(std::string path, TemplateBuilder build) {
    // Drops the template built from an earlier registration, which would otherwise keep being
    // returned. This has to come before the next line, which moves `path` away.
    templateCache_.erase(path);
    templates_[std::move(path)] = std::move(build);
}

// Afterwards a lookup of the same path can still succeed through a matching pattern.
void Resources::UnregisterTemplate(std::string_view path) {
    if (auto it = templateCache_.find(path); it != templateCache_.end()) templateCache_.erase(it);
    if (auto it = templates_.find(path); it != templates_.end()) templates_.erase(it);
}

void Resources::RegisterTemplatePattern(std::string pattern, PatternBuilder build) {
    templateCache_.clear();
    // Added at the end, so an earlier pattern that matches the same path still wins.
    patterns_.emplace_back(std::move(pattern), std::move(build));
}

std::shared_ptr<const Template> Resources::FindTemplate(std::string_view path) {
    if (auto it = templateCache_.find(path); it != templateCache_.end()) return it->second;
    std::shared_ptr<const Template> found;
    if (auto it = templates_.find(path); it != templates_.end()) {
        found = std::make_shared<const Template>(Template{std::string(path), it->second});
    } else {
        for (const auto& [pattern, build] : patterns_) {
            if (!MatchesPattern(pattern, path)) continue;
            std::string p(path);
            found = std::make_shared<const Template>(
                Template{p, [build = build, p](Transform* parent) { return build(p, parent); }});
            break;
        }
    }
    if (found) templateCache_.emplace(std::string(path), found);
    return found;
}

// The order of `extensions` is the priority: with both a .png and a .svg present, FindTexture gets
// the .png. Any ".." in the path is refused, even inside a name such as "a..b".
std::filesystem::path Resources::FindFile(std::string_view path,
                                          std::initializer_list<std::string_view> extensions) const {
    // Resource paths are ours, but never let one climb out of the asset folder.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string_view::npos) return {};
    for (std::string_view ext : extensions) {
        // The extension is appended as text, not swapped in, so a dot in the name survives:
        // "Image/v1.2" becomes "Image/v1.2.png".
        std::filesystem::path candidate = assetRoot_ / (std::string(path) + std::string(ext));
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::shared_ptr<const Texture> Resources::FindTexture(std::string_view path) {
    if (auto it = textureCache_.find(path); it != textureCache_.end()) return it->second;
    auto file = FindFile(path, {".png", ".svg", ".jpg"});
    if (file.empty()) return nullptr;
    auto texture = std::make_shared<const Texture>(Texture{std::string(path), file});
    textureCache_.emplace(std::string(path), texture);
    return texture;
}

std::shared_ptr<const AudioClip> Resources::FindAudioClip(std::string_view path) {
    if (auto it = clipCache_.find(path); it != clipCache_.end()) return it->second;
    auto file = FindFile(path, {".ogg", ".wav"});
    if (file.empty()) return nullptr;
    auto clip = std::make_shared<const AudioClip>(AudioClip{std::string(path), file});
    clipCache_.emplace(std::string(path), clip);
    return clip;
}

std::shared_ptr<const TextAsset> Resources::FindText(std::string_view path) {
    if (auto it = textCache_.find(path); it != textCache_.end()) return it->second;
    auto file = FindFile(path, {".txt", ".csv", ".json"});
    if (file.empty()) return nullptr;
    // Binary mode keeps the bytes as they are on disk. An empty file gives a TextAsset with empty
    // text, not null.
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream content;
    content << in.rdbuf();
    auto text = std::make_shared<const TextAsset>(TextAsset{std::string(path), content.str()});
    textCache_.emplace(std::string(path), text);
    return text;
}

template <>
std::shared_ptr<const Template> Resources::Load<Template>(std::string_view path) {
    return Engine::Current().resources().FindTemplate(path);
}
template <>
std::shared_ptr<const Texture> Resources::Load<Texture>(std::string_view path) {
    return Engine::Current().resources().FindTexture(path);
}
template <>
std::shared_ptr<const AudioClip> Resources::Load<AudioClip>(std::string_view path) {
    return Engine::Current().resources().FindAudioClip(path);
}
template <>
std::shared_ptr<const TextAsset> Resources::Load<TextAsset>(std::string_view path) {
    return Engine::Current().resources().FindText(path);
}

GameObject* Instantiate(const std::shared_ptr<const Template>& original, Transform* parent) {
    // Calling an empty std::function would throw, so a template without a builder gives null as
    // well.
    if (!original || !original->build) return nullptr;
    return original->build(parent);
}

bool MatchesPattern(std::string_view pattern, std::string_view path) {
    // Iterative wildcard match with backtracking to the last '*'.
    std::size_t p = 0, s = 0, star = std::string_view::npos, mark = 0;
    while (s < path.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Lets this '*' match nothing at first and remembers where to resume. Only the latest
            // '*' needs remembering, because a longer run for an earlier one could not match
            // anything more.
            star = p++;
            mark = s;
        } else if (p < pattern.size() && pattern[p] == path[s]) {
            ++p;
            ++s;
        } else if (star != std::string_view::npos) {
            // Makes the last '*' take one more character and retries after it. For "a*bc" on
            // "abbc", the first 'b' matches but 'c' meets the second 'b'; the star then takes the
            // first 'b', and "bc" matches the rest.
            p = star + 1;
            s = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace atl::engine
