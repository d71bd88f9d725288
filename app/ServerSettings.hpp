#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace atl::app {

/// What atoll-server runs with: for every key the command line, else the
/// settings file (`--config`), else the default here. docs/server.md lists
/// every key.
struct ServerSettings {
    std::string listenAddress = "127.0.0.1";
    std::uint16_t listenPort = 8080;
    std::filesystem::path dataDir;
    std::filesystem::path tablesDir;
    /// Given: the server starts with maintenance so, and the stored operator
    /// switch is set to it. Not given: the stored switch decides (off when
    /// it was never set).
    std::optional<bool> maintenance;
    bool emulateProviders = false;
    /// The token signing secret as text; empty: `signingKeyFile`, else
    /// $ATOLL_SIGNING_KEY, else signing.key in the data dir.
    std::string signingKey;
    /// A file holding the signing secret; read (and its mode checked) when
    /// the sign-in service starts.
    std::filesystem::path signingKeyFile;
    /// Calls per second per user; 0: no limit.
    double rateLimit = 20;
    /// Lifetime of a refresh token, days; each refresh makes a new one.
    double refreshTokenDays = 60;
    /// New users per client address and hour; 0: no limit.
    double signUpsPerHour = 30;
    /// Sign-ins, refreshes and sign-outs per client address and minute; 0: no limit.
    double signInsPerMinute = 60;
    double fxrate = 0.01;
    double gasPrice = 0.0005;
    unsigned ioThreads = 0;
    unsigned workerThreads = 0;
    std::size_t maxBodyBytes = 64 * 1024;
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxConnections = 16384;
    unsigned idleTimeoutSeconds = 60;
    unsigned headerTimeoutSeconds = 10;
    unsigned bodyTimeoutSeconds = 30;
    bool accessLog = true;
    /// Proxies whose X-Forwarded-For names the client (IP addresses).
    std::vector<std::string> trustedProxies;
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
    std::optional<double> refreshTokenDays;
    std::optional<double> signUpsPerHour;
    std::optional<double> signInsPerMinute;
    std::optional<double> fxrate;
    std::optional<unsigned> ioThreads;
    std::optional<unsigned> workerThreads;
    std::optional<bool> accessLog;
    std::optional<std::vector<std::string>> trustedProxies;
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
/// Lays the command line over `settings`. False with `error` set (and
/// `settings` untouched) for a bad value.
bool ApplyServerOverrides(ServerSettings& settings, const ServerOverrides& overrides, std::string& error);

/// atoll-server's command line before it is applied.
struct ServerCommandLine {
    /// The settings file, empty for none.
    std::string config;
    ServerOverrides overrides;
};
/// Declares atoll-server's options on `cli`, filling `line` when it parses.
/// An option absent from the command line stays unset, so the file's value
/// (or the default) holds; each `--x` / `--no-x` pair sets its key only when
/// one of the two is given, and refuses both at once.
void AddServerOptions(CLI::App& cli, ServerCommandLine& line);
/// `settings` (holding the defaults) with the settings file laid over it,
/// then the command line.
bool ResolveServerSettings(const ServerCommandLine& line, ServerSettings& settings, std::string& error,
                           std::vector<std::string>& warnings);
/// False with `error` set unless `address` is an IPv4 or IPv6 address.
bool CheckAddress(const std::string& address, const std::string& source, std::string& error);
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
