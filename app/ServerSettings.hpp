#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::app {

/// What atoll-server runs with: the settings file (`--config`) with the
/// command line over it. docs/server.md lists every key.
struct ServerSettings {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 8080;
    std::filesystem::path dataDir;
    std::filesystem::path tablesDir;
    bool maintenance = false;
    bool emulateProviders = false;
    /// The token signing secret; empty: signing.key in the data dir.
    std::string signingKey;
    /// Calls per second per user; 0: no limit.
    double rateLimit = 20;
    double fxrate = 0.01;
    double gasPrice = 0.0005;
    unsigned ioThreads = 0;
    unsigned workerThreads = 0;
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;
    unsigned idleTimeoutSeconds = 60;
    bool accessLog = true;
    /// The PostgreSQL database of the game and sign-in stores, shared by
    /// every server that names it; empty: the SQLite files of the data folder.
    std::string storeUrl;
    /// Database connections of this process at most; 0: one per worker
    /// thread and two more (health checks, the maintenance flag).
    unsigned storePoolSize = 0;
};

/// The command line's part; an unset field leaves the file's value.
struct ServerOverrides {
    std::optional<std::string> listen;
    std::optional<std::string> dataDir;
    std::optional<std::string> tablesDir;
    std::optional<bool> maintenance;
    std::optional<bool> emulateProviders;
    std::optional<std::string> signingKeyFile;
    std::optional<double> rateLimit;
    std::optional<double> fxrate;
    std::optional<unsigned> ioThreads;
    std::optional<unsigned> workerThreads;
    std::optional<bool> accessLog;
    std::optional<std::string> storeUrl;
    std::optional<unsigned> storePoolSize;
};

/// Reads a TOML settings text over `settings`. False with `error` set (and
/// `settings` untouched) for a syntax error, a key of the wrong type or a bad
/// value; unknown keys add a warning.
bool ParseServerSettings(std::string_view text, const std::string& source, ServerSettings& settings,
                         std::string& error, std::vector<std::string>& warnings);
/// The same for a file; a missing file is an error (the operator named it).
bool LoadServerSettingsFile(const std::filesystem::path& file, ServerSettings& settings, std::string& error,
                            std::vector<std::string>& warnings);
/// Lays the command line over `settings`; the signing key file is read here.
bool ApplyServerOverrides(ServerSettings& settings, const ServerOverrides& overrides, std::string& error);
/// False with `error` set unless `url` is a "postgresql://" (or
/// "postgres://") URL; `source` names where it came from.
bool CheckStoreUrl(const std::string& url, const std::string& source, std::string& error);
/// "HOST:PORT" (IPv6 in brackets) into its parts.
bool ParseListen(std::string_view text, std::string& host, std::uint16_t& port, std::string& error);

/// The default data folder: $XDG_DATA_HOME/atoll-server, else
/// ~/.local/share/atoll-server.
[[nodiscard]] std::filesystem::path DefaultServerDataDir();

/// A mail reward "TYPE:QTY" or "TYPE:ID:QTY"; TYPE a reward type name
/// (Amber, Food, Seed, Battery, Item; any case) or its number.
struct MailReward {
    int type = 0;
    int id = 0;
    int quantity = 0;
};
bool ParseMailReward(std::string_view text, MailReward& reward, std::string& error);

} // namespace atl::app
