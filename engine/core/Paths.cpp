/*
 * Works out the per-user folders for settings, data and state, and checks that a folder can be
 * written by its owner alone. The three getters take the shared override when one is set and
 * otherwise resolve the XDG location afresh on each call. They only compute a path: EnsureDir
 * creates the folder, or passes an existing one to IsPrivateDir.
 */
#include "engine/core/Paths.hpp"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <unistd.h>

namespace atl::engine::Paths {
namespace {

// Guards g_override. XdgDir runs under it too, which matters because getpwuid returns a buffer
// that a later call overwrites.
std::mutex g_mutex;
std::filesystem::path g_override;

// A relative value in the variable is ignored, as XDG asks: with XDG_DATA_HOME=data and
// HOME=/home/u the result is /home/u/.local/share/atoll.
std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(variable); v && *v == '/') return std::filesystem::path(v) / "atoll";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / fallbackUnderHome / "atoll";
    }
    // No HOME in the environment (a service, a stripped shell): the account's
    // own home folder, never a folder shared with other users, since the
    // credentials live here.
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir && *account->pw_dir) {
        return std::filesystem::path(account->pw_dir) / fallbackUnderHome / "atoll";
    }
    return std::filesystem::temp_directory_path() / ("atoll-" + std::to_string(::getuid()));
}

} // namespace

std::filesystem::path ConfigDir() {
    std::lock_guard lock(g_mutex);
    return g_override.empty() ? XdgDir("XDG_CONFIG_HOME", ".config") : g_override;
}

std::filesystem::path DataDir() {
    std::lock_guard lock(g_mutex);
    return g_override.empty() ? XdgDir("XDG_DATA_HOME", ".local/share") : g_override;
}

std::filesystem::path StateDir() {
    std::lock_guard lock(g_mutex);
    return g_override.empty() ? XdgDir("XDG_STATE_HOME", ".local/state") : g_override;
}

void SetDataDirOverride(std::filesystem::path dir) {
    std::lock_guard lock(g_mutex);
    g_override = std::move(dir);
}

bool IsPrivateDir(const std::filesystem::path& dir, std::string* reason) {
    struct stat info {};
    // A missing folder passes, since EnsureDir can still create it; any other stat failure counts
    // as a refusal.
    if (::stat(dir.c_str(), &info) != 0) return errno == ENOENT;
    auto refuse = [&](std::string why) {
        if (reason) *reason = dir.string() + " " + why;
        return false;
    };
    if (!S_ISDIR(info.st_mode)) return refuse("is not a folder");
    if (info.st_uid != ::geteuid()) return refuse("belongs to another user");
    // Mode 0755 passes, 0775 is refused.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return refuse("can be written by other users");
    return true;
}

bool EnsureDir(const std::filesystem::path& dir, std::string* reason) {
    std::error_code ec;
    if (std::filesystem::exists(dir, ec)) return IsPrivateDir(dir, reason);
    // create_directories also returns false, without an error, when the folder is already there,
    // so only false together with ec is a failure.
    if (!std::filesystem::create_directories(dir, ec) && ec) {
        if (reason) *reason = "cannot create the folder " + dir.string() + ": " + ec.message();
        return false;
    }
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    return true;
}

} // namespace atl::engine::Paths
