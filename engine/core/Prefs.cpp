/*
 * Holds one process-wide JSON object behind a mutex and serves typed reads and writes from it.
 * Each accessor locks, has the file read on first use, then works on the object in memory; changes
 * only raise a dirty flag. Save writes a dirty object out through a synced temporary file. Reload
 * drops the object along with its unsaved changes, so a caller that wants to keep them must call
 * Save first.
 */
#include "engine/core/Prefs.hpp"

#include "engine/core/JsonDepth.hpp"
#include "engine/core/LocalFile.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Paths.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace atl::engine {
namespace {

struct Store {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    nlohmann::json values = nlohmann::json::object();
};

// Built on the first call, so code that runs during static initialisation can use preferences
// whatever the order.
Store& TheStore() {
    static Store store;
    return store;
}

// Caller holds the lock.
void EnsureLoaded(Store& s) {
    if (s.loaded) return;
    // Set before the read, so a missing or damaged file is tried once and not at each access; only
    // Reload clears it.
    s.loaded = true;
    s.dirty = false;
    s.values = nlohmann::json::object();
    const auto path = Prefs::FilePath();
    LocalFileText file = ReadLocalFile(path);
    if (file.status == LocalFileText::Status::Missing) return;
    // Unreadable is not the same as damaged: this path leaves the file in place instead of setting
    // it aside.
    if (!file.ok()) {
        Log::Error("Prefs: " + file.error + "; starting with empty preferences");
        return;
    }
    // An over-deep text is valid JSON but would overflow the stack when
    // written back: it counts as damaged, like one that does not parse.
    if (JsonDepthWithin(file.text)) {
        // With exceptions off, a parse error gives a discarded value, for which is_object() is
        // false. It therefore takes the same way out as valid JSON of the wrong kind, such as [1].
        auto parsed = nlohmann::json::parse(file.text, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_object()) {
            s.values = std::move(parsed);
            return;
        }
    }
    const auto aside = SetAsideDamagedFile(path);
    Log::Error("Prefs: " + path.string() + " is not a valid preferences file; starting with empty preferences" +
               (aside.empty() ? std::string() : " (kept as " + aside.string() + ")"));
}

} // namespace

std::filesystem::path Prefs::FilePath() { return Paths::ConfigDir() / "prefs.json"; }

bool Prefs::HasKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    return s.values.contains(key);
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    // A value of another type counts as absent: a stored 1.5 or "7" gives the default.
    if (it == s.values.end() || !it->is_number_integer()) return defaultValue;
    return it->get<int>();
}

void Prefs::SetInt(std::string_view key, int value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    s.values[std::string(key)] = value;
    s.dirty = true;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    s.values[std::string(key)] = std::string(value);
    s.dirty = true;
}

void Prefs::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    // Deleting an absent key leaves the flag alone, so it causes no write.
    if (s.values.erase(std::string(key)) > 0) s.dirty = true;
}

void Prefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    s.values = nlohmann::json::object();
    s.dirty = true;
}

bool Prefs::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (!s.loaded || !s.dirty) return true;
    const auto path = FilePath();
    if (std::string reason; !Paths::EnsureDir(path.parent_path(), &reason)) {
        Log::Error("Prefs: cannot use the folder: " + reason);
        return false;
    }
    auto temp = path;
    // Next to the target, so the rename stays within one file system and can replace the file in
    // one step.
    temp += ".tmp";
    const std::string text = s.values.dump(2);
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The data must be on disk before the rename; otherwise a crash could leave a partial file
    // under the final name. `ok` stands last here and below so that an earlier failure skips
    // neither the flush nor the close.
    ok = f && std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 && ok;
    if (f) ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) {
        // The dirty flag stays set on this path, so a later Save tries again.
        std::filesystem::remove(temp, ec);
        Log::Error("Prefs: cannot write " + path.string());
        return false;
    }
    s.dirty = false;
    return true;
}

void Prefs::Reload() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.values = nlohmann::json::object();
}

} // namespace atl::engine
