/*
 * Builds a server's settings in layers: the values the caller passes in, then a TOML file, then
 * command-line options, each layer replacing only what it names. ResolveServerSettings applies
 * them in that order, after a CLI parse has filled the ServerCommandLine given to
 * AddServerOptions. The steps work on a copy and hand it over at the end, so a failed call returns
 * false with a message in error and leaves settings as they were. File and command line share the
 * checks of addresses, store URLs and listen texts. The default data folder and the mail reward
 * parser stand apart from this.
 */
#include "app/ServerSettings.hpp"

#include "records/tables/RewardType.hpp"

#include <CLI/CLI.hpp>
#include <toml++/toml.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace atl::app {
namespace {

bool IEquals(std::string_view a, std::string_view b) {
    // The lengths are compared first because std::equal reads as many characters from b as a has.
    // The casts are needed because tolower is undefined for the negative values a plain char can
    // hold.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool ReadText(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::ostringstream out;
    // An empty file inserts nothing and sets the fail bit of out, yet str() still returns the
    // empty text, which is a valid file without keys.
    out << in.rdbuf();
    text = out.str();
    return true;
}

/// Reads the typed keys of one table; `prefix` names the table in messages.
class Reader {
public:
    // Keeps references to the table and the warnings list, so both must outlive the reader. The
    // prefix brings its own dot: "auth." and "rate_limit" give auth.rate_limit in a message.
    Reader(const toml::table& table, std::string prefix, std::string source, std::vector<std::string>& warnings)
        : table_(table), prefix_(std::move(prefix)), source_(std::move(source)), warnings_(warnings) {}

    bool Text(const char* key, std::string& out) {
        // The reads note their key first, present or not, so that WarnUnknown can tell known keys
        // from stray ones. A missing key succeeds and leaves out alone, which is how a value from
        // an earlier layer survives.
        seen_.push_back(key);
        const auto* node = table_.get(key);
        if (!node) return true;
        if (!node->is_string()) return Fail(key, "must be a text");
        out = node->as_string()->get();
        return true;
    }
    bool Bool(const char* key, bool& out) {
        // Goes through the optional overload so that a missing key can be told from false.
        std::optional<bool> value;
        if (!Bool(key, value)) return false;
        if (value) out = *value;
        return true;
    }
    bool Bool(const char* key, std::optional<bool>& out) {
        seen_.push_back(key);
        const auto* node = table_.get(key);
        if (!node) return true;
        if (!node->is_boolean()) return Fail(key, "must be true or false");
        out = node->as_boolean()->get();
        return true;
    }
    bool TextList(const char* key, std::vector<std::string>& out) {
        seen_.push_back(key);
        const auto* node = table_.get(key);
        if (!node) return true;
        const auto* array = node->as_array();
        if (!array) return Fail(key, "must be a list of texts");
        // Collected separately, so a wrong item halfway leaves out untouched. The list replaces
        // the earlier one and is not added to it; an empty list clears it.
        std::vector<std::string> values;
        for (const auto& item : *array) {
            if (!item.is_string()) return Fail(key, "must be a list of texts");
            values.push_back(item.as_string()->get());
        }
        out = std::move(values);
        return true;
    }
    bool Number(const char* key, double& out, double low, double high) {
        seen_.push_back(key);
        const auto* node = table_.get(key);
        if (!node) return true;
        double value = 0;
        // TOML gives 20 and 20.0 different types; both are accepted here and compared as doubles.
        if (node->is_integer()) {
            value = static_cast<double>(node->as_integer()->get());
        } else if (node->is_floating_point()) {
            value = node->as_floating_point()->get();
        } else {
            return Fail(key, "must be a number");
        }
        // Written as a negated range so that TOML's nan, for which both comparisons are false, is
        // refused too.
        if (!(value >= low && value <= high)) return Fail(key, "is out of range");
        out = value;
        return true;
    }
    template <typename T>
    bool Integer(const char* key, T& out, std::int64_t low, std::int64_t high) {
        seen_.push_back(key);
        const auto* node = table_.get(key);
        if (!node) return true;
        if (!node->is_integer()) return Fail(key, "must be a whole number");
        const auto value = node->as_integer()->get();
        // Tested on the 64-bit value before the cast, so a number too large for T is refused and
        // not cut down, as long as high itself fits T.
        if (value < low || value > high) return Fail(key, "is out of range");
        out = static_cast<T>(value);
        return true;
    }
    // To be called after the last read, when seen_ is complete; a key not read yet would be
    // reported as unknown. The names in tables are those that get a reader of their own.
    void WarnUnknown(const std::vector<std::string>& tables = {}) {
        for (const auto& [key, node] : table_) {
            const std::string name(key.str());
            if (std::find(seen_.begin(), seen_.end(), name) != seen_.end()) continue;
            if (std::find(tables.begin(), tables.end(), name) != tables.end()) continue;
            warnings_.push_back(source_ + ": unknown key " + prefix_ + name + " (ignored)");
        }
    }
    std::string error;

private:
    // Gives false so that a read can return it directly. There is room for one message, so callers
    // stop at the first failure.
    bool Fail(const char* key, const char* what) {
        error = source_ + ": " + prefix_ + key + " " + what;
        return false;
    }
    const toml::table& table_;
    std::string prefix_;
    std::string source_;
    std::vector<std::string>& warnings_;
    std::vector<std::string> seen_;
};

/// A password in a store URL: in its user part or as password=.
bool HoldsPassword(std::string_view url) {
    // Searched in the whole URL, since the password can also be given as a query parameter.
    if (url.find("password=") != std::string_view::npos) return true;
    const auto start = url.find("://");
    if (start == std::string_view::npos) return false;
    const auto at = url.find('@', start + 3);
    const auto slash = url.find('/', start + 3);
    // An @ behind the first slash belongs to the path or query, so host:5432/db?x=a@b has no user
    // part and its colon only marks the port.
    if (at == std::string_view::npos || (slash != std::string_view::npos && slash < at)) return false;
    // For user:pw@host/db the text before the @ is user:pw, and its colon gives the password away.
    // In user@host:5432/db the colon comes after the @ and does not count.
    return url.substr(start + 3, at - start - 3).find(':') != std::string_view::npos;
}

} // namespace

bool CheckAddress(const std::string& address, const std::string& source, std::string& error) {
    // An IPv4 address, or an IPv6 one (with a colon); nothing to resolve.
    unsigned char bytes[16];
    // Sixteen bytes are enough for either family, and the parsed bytes are not used further.
    // inet_pton takes numeric forms only, so a name such as localhost is refused.
    if (::inet_pton(AF_INET, address.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
        return true;
    }
    error = source + ": " + address + " is not an IP address";
    return false;
}

bool CheckStoreUrl(const std::string& url, const std::string& source, std::string& error) {
    // Looks at the scheme only, in lower case and in the two spellings libpq knows. An empty URL
    // fails, so a caller that allows one must test for it first.
    if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return true;
    error = source + " must be a postgresql:// URL";
    return false;
}

bool ParseListen(std::string_view text, std::string& host, std::uint16_t& port, std::string& error) {
    std::string_view hostPart;
    std::string_view portPart;
    // Brackets keep the colons of an IPv6 host apart from the one before the port. In [::1]:8080
    // the bracket closes at index 4, the host is ::1 and the port text starts at index 6.
    if (text.starts_with('[')) {
        const auto close = text.find(']');
        // The length is tested before the character is read, so a text that ends with the bracket
        // is not read past its end.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            error = "listen address must be HOST:PORT";
            return false;
        }
        hostPart = text.substr(1, close - 1);
        portPart = text.substr(close + 2);
    } else {
        // Splits at the last colon, so an unbracketed ::1:8080 also gives the host ::1 and the
        // port 8080.
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos) {
            error = "listen address must be HOST:PORT";
            return false;
        }
        hostPart = text.substr(0, colon);
        portPart = text.substr(colon + 1);
    }
    // Wider than the port, so that 70000 is seen as too large and does not wrap around to 4464.
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), value);
    // from_chars stops at the first character that is no digit, so 80x is caught by comparing end
    // with the end of the text. An empty or signed port gives an error code. Port 0 passes, and
    // the host only has to be non-empty.
    if (hostPart.empty() || ec != std::errc() || end != portPart.data() + portPart.size() || value > 65535) {
        error = "listen address must be HOST:PORT with a port from 0 to 65535";
        return false;
    }
    // Written only when both parts are good, so a refused text changes neither.
    host = std::string(hostPart);
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool ParseServerSettings(std::string_view text, const std::string& source, ServerSettings& settings,
                         std::string& error, std::vector<std::string>& warnings) {
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        error = source + ": line " + std::to_string(e.source().begin.line) + ", column " +
                std::to_string(e.source().begin.column) + ": " + std::string(e.description());
        return false;
    }
    // Everything below writes to this copy and to found, so a file that fails in its last table
    // changes neither settings nor warnings.
    ServerSettings next = settings;
    std::vector<std::string> found;
    std::string listen;
    std::string dataDir;
    std::string tablesDir;
    Reader top(root, "", source, found);
    // The chain stops at the first failure, so top.error describes that one. The three texts go
    // into locals because an empty one must not replace an earlier value.
    bool ok = top.Text("listen", listen) && top.Text("data_dir", dataDir) && top.Text("tables_dir", tablesDir) &&
              top.Bool("maintenance", next.maintenance) && top.Bool("emulate_providers", next.emulateProviders);
    if (!ok) {
        error = top.error;
        return false;
    }
    if (!listen.empty() && !ParseListen(listen, next.listenAddress, next.listenPort, error)) {
        // ParseListen has already put its reason in error; the file and the key are added in front
        // of it.
        error = source + ": listen: " + error;
        return false;
    }
    if (!dataDir.empty()) next.dataDir = dataDir;
    if (!tablesDir.empty()) next.tablesDir = tablesDir;
    top.WarnUnknown({"auth", "game", "http", "store"});

    // Null both for a missing name and for one that is no table. The loop below turns the second
    // case into an error, so after it null simply means that the table was not given.
    auto table = [&](const char* name) -> const toml::table* {
        const auto* node = root.get(name);
        return node ? node->as_table() : nullptr;
    };
    for (const char* name : {"auth", "game", "http", "store"}) {
        if (root.get(name) && !table(name)) {
            error = source + ": " + name + " must be a table";
            return false;
        }
    }
    if (const auto* auth = table("auth")) {
        Reader reader(*auth, "auth.", source, found);
        std::string key;
        std::string keyFile;
        if (!reader.Text("signing_key", key) || !reader.Text("signing_key_file", keyFile) ||
            !reader.Number("rate_limit", next.rateLimit, 0, 1e6) ||
            !reader.Number("refresh_token_days", next.refreshTokenDays, 1, 3650) ||
            !reader.Number("signups_per_hour", next.signUpsPerHour, 0, 1e6) ||
            !reader.Number("signins_per_minute", next.signInsPerMinute, 0, 1e6)) {
            error = reader.error;
            return false;
        }
        // Tested on the locals, so only a file that gives both is refused; one given here and the
        // other in an earlier layer is fine.
        if (!key.empty() && !keyFile.empty()) {
            error = source + ": give auth.signing_key or auth.signing_key_file, not both";
            return false;
        }
        // The file's key replaces any key set before, whichever way it is given.
        if (!key.empty()) {
            next.signingKey = key;
            next.signingKeyFile.clear();
        }
        if (!keyFile.empty()) {
            next.signingKeyFile = keyFile;
            next.signingKey.clear();
        }
        reader.WarnUnknown();
    }
    if (const auto* game = table("game")) {
        Reader reader(*game, "game.", source, found);
        if (!reader.Number("fxrate", next.fxrate, 1e-9, 1e9) || !reader.Number("gas_price", next.gasPrice, 0, 1e9)) {
            error = reader.error;
            return false;
        }
        reader.WarnUnknown();
    }
    if (const auto* http = table("http")) {
        Reader reader(*http, "http.", source, found);
        // The thread counts may be 0, the other numbers may not. The shifted limits are 67,108,864
        // bytes for a body and 1,048,576 for the headers.
        if (!reader.Integer("io_threads", next.ioThreads, 0, 1024) ||
            !reader.Integer("workers", next.workerThreads, 0, 4096) ||
            !reader.Integer("max_body_bytes", next.maxBodyBytes, 1024, 64 << 20) ||
            !reader.Integer("max_header_bytes", next.maxHeaderBytes, 1024, 1 << 20) ||
            !reader.Integer("max_connections", next.maxConnections, 1, 1'000'000) ||
            !reader.Integer("idle_timeout", next.idleTimeoutSeconds, 1, 86400) ||
            !reader.Integer("header_timeout", next.headerTimeoutSeconds, 1, 3600) ||
            !reader.Integer("body_timeout", next.bodyTimeoutSeconds, 1, 86400) ||
            !reader.Bool("access_log", next.accessLog) || !reader.TextList("trusted_proxies", next.trustedProxies)) {
            error = reader.error;
            return false;
        }
        reader.WarnUnknown();
    }
    // Stands outside the http block, so a list that came in with settings is checked too. One bad
    // address refuses the whole file.
    for (const auto& proxy : next.trustedProxies) {
        if (!CheckAddress(proxy, source + ": http.trusted_proxies", error)) return false;
    }
    if (const auto* store = table("store")) {
        Reader reader(*store, "store.", source, found);
        if (!reader.Text("url", next.storeUrl) || !reader.Integer("pool_size", next.storePoolSize, 0, 10000)) {
            error = reader.error;
            return false;
        }
        // An empty url is accepted in the file and drops a URL set by an earlier layer.
        if (!next.storeUrl.empty() && !CheckStoreUrl(next.storeUrl, source + ": store.url", error)) return false;
        reader.WarnUnknown();
    }
    warnings.insert(warnings.end(), found.begin(), found.end());
    settings = std::move(next);
    return true;
}

bool LoadServerSettingsFile(const std::filesystem::path& file, ServerSettings& settings, std::string& error,
                            std::vector<std::string>& warnings) {
    std::string text;
    if (!ReadText(file, text, error)) return false;
    // The path serves as the source name, so messages and warnings begin with it.
    return ParseServerSettings(text, file.string(), settings, error, warnings);
}

bool ApplyServerOverrides(ServerSettings& settings, const ServerOverrides& overrides, std::string& error) {
    ServerSettings next = settings;
    if (overrides.listen && !ParseListen(*overrides.listen, next.listenAddress, next.listenPort, error)) return false;
    // An unset override keeps the value below it; a set one replaces it, and for switches false
    // counts as set.
    if (overrides.dataDir) next.dataDir = *overrides.dataDir;
    if (overrides.tablesDir) next.tablesDir = *overrides.tablesDir;
    if (overrides.maintenance) next.maintenance = *overrides.maintenance;
    if (overrides.emulateProviders) next.emulateProviders = *overrides.emulateProviders;
    if (overrides.signingKeyFile) {
        // Without this test an empty name would clear the key from the settings file and put no
        // file in its place.
        if (overrides.signingKeyFile->empty()) {
            error = "--signing-key-file needs a file";
            return false;
        }
        next.signingKeyFile = *overrides.signingKeyFile;
        // Key and key file exclude each other, so the option must also remove a key written in the
        // settings file.
        next.signingKey.clear();
    }
    // Ties an option to its place in next by reference, so one loop can check and store all four.
    // The references hold because overrides and next outlive the array.
    struct Limit {
        const std::optional<double>& value;
        double& into;
        const char* option;
        double low;
    };
    const Limit limits[] = {
        {overrides.rateLimit, next.rateLimit, "--rate-limit", 0},
        {overrides.refreshTokenDays, next.refreshTokenDays, "--refresh-token-days", 1},
        {overrides.signUpsPerHour, next.signUpsPerHour, "--signups-per-hour", 0},
        {overrides.signInsPerMinute, next.signInsPerMinute, "--signins-per-minute", 0},
    };
    for (const Limit& limit : limits) {
        if (!limit.value) continue;
        // Negated so that nan is refused as well. The message picks "0" or "1" by hand, so another
        // lower limit in the array would need a change there too.
        if (!(*limit.value >= limit.low && *limit.value <= 1e6)) {
            error = std::string(limit.option) + " must be from " + (limit.low == 0 ? "0" : "1") + " to 1000000";
            return false;
        }
        limit.into = *limit.value;
    }
    if (overrides.fxrate) {
        // Also refuses nan, which a test for a value of 0 or less would let through.
        if (!(*overrides.fxrate > 0)) {
            error = "--fxrate must be above 0";
            return false;
        }
        next.fxrate = *overrides.fxrate;
    }
    if (overrides.ioThreads) next.ioThreads = *overrides.ioThreads;
    if (overrides.workerThreads) next.workerThreads = *overrides.workerThreads;
    if (overrides.accessLog) next.accessLog = *overrides.accessLog;
    if (overrides.trustedProxies) {
        // All addresses are checked before the list is taken over. It then replaces the file's
        // list and is not joined to it.
        for (const auto& proxy : *overrides.trustedProxies) {
            if (!CheckAddress(proxy, "--trusted-proxy", error)) return false;
        }
        next.trustedProxies = *overrides.trustedProxies;
    }
    if (overrides.storeUrl) {
        // An empty URL fails here, so the option cannot switch off a store URL that the file has
        // set.
        if (!CheckStoreUrl(*overrides.storeUrl, "--store-url", error)) return false;
        // Every user of the machine can read a command line.
        if (HoldsPassword(*overrides.storeUrl)) {
            error = "--store-url must not hold the password: put it in the settings file ([store] url), "
                    "a libpq passfile or PGPASSWORD";
            return false;
        }
        next.storeUrl = *overrides.storeUrl;
    }
    if (overrides.storePoolSize) next.storePoolSize = *overrides.storePoolSize;
    settings = std::move(next);
    return true;
}

namespace {

/// `--name` sets `value` true, `--no-name` false; neither leaves it unset.
void AddSwitch(CLI::App& cli, const std::string& name, std::optional<bool>& value, const std::string& description) {
    // The reference is used when the command line is parsed, so the optional must still exist
    // then.
    auto* on = cli.add_flag_callback("--" + name, [&value] { value = true; }, description);
    auto* off = cli.add_flag_callback("--no-" + name, [&value] { value = false; }, "The opposite of --" + name);
    // Giving both forms is a parse error; without this one would silently overwrite the other.
    on->excludes(off);
}

} // namespace

void AddServerOptions(CLI::App& cli, ServerCommandLine& line) {
    // The parser keeps references to the fields of line, so line must outlive the parse. An option
    // not given leaves its optional unset, which later lets the file's value through. The defaults
    // in the help texts are words only and set nothing.
    ServerOverrides& o = line.overrides;
    cli.add_option("--config", line.config, "A TOML settings file (see docs/server.md)");
    cli.add_option("--listen", o.listen, "HOST:PORT to listen on (default 127.0.0.1:8080)");
    cli.add_option("--data-dir", o.dataDir, "Folder of the stores and the signing key");
    cli.add_option("--tables", o.tablesDir, "Folder of the CSV design tables (default: assets/tables)");
    AddSwitch(cli, "maintenance", o.maintenance,
              "Start in maintenance (every function answers 999); sets the stored operator switch");
    AddSwitch(cli, "emulate-providers", o.emulateProviders,
              "Serve the emulated Google/Apple providers (development only)");
    cli.add_option("--signing-key-file", o.signingKeyFile,
                   "File holding the token signing secret, mode 0600 (default: signing.key in the data folder)");
    cli.add_option("--rate-limit", o.rateLimit, "Calls per second per user; 0: no limit (default 20)");
    cli.add_option("--refresh-token-days", o.refreshTokenDays, "Lifetime of a refresh token in days (default 60)");
    cli.add_option("--signups-per-hour", o.signUpsPerHour, "New users per client address and hour; 0: no limit (default 30)");
    cli.add_option("--signins-per-minute", o.signInsPerMinute,
                   "Sign-ins and refreshes per client address and minute; 0: no limit (default 60)");
    cli.add_option("--fxrate", o.fxrate, "Amber per KRV token for withdrawals (default 0.01)");
    cli.add_option("--io-threads", o.ioThreads, "Socket threads (default: a quarter of the processors)");
    cli.add_option("--workers", o.workerThreads, "Game call threads (default: half the processors)");
    AddSwitch(cli, "access-log", o.accessLog, "One line per request on stderr (default on)");
    cli.add_option("--trusted-proxy", o.trustedProxies,
                   "Address of a proxy in front (HAProxy) whose X-Forwarded-For names the client; repeatable");
    cli.add_option("--store-url", o.storeUrl,
                   "postgresql://USER@HOST/DB: the stores in PostgreSQL, shared by several servers (default: SQLite "
                   "files in the data folder)");
    cli.add_option("--store-pool-size", o.storePoolSize,
                   "Database connections at most (default: one per worker and two more)");
}

bool ResolveServerSettings(const ServerCommandLine& line, ServerSettings& settings, std::string& error,
                           std::vector<std::string>& warnings) {
    // The file is loaded first so that the options win over it. When the file loads but an
    // override fails, settings stay unchanged, while the file's warnings have already been added.
    ServerSettings next = settings;
    if (!line.config.empty() && !LoadServerSettingsFile(line.config, next, error, warnings)) return false;
    if (!ApplyServerOverrides(next, line.overrides, error)) return false;
    settings = std::move(next);
    return true;
}

std::filesystem::path DefaultServerDataDir() {
    // A variable that is set but empty counts as unset. The last resort is a relative path, so
    // that folder depends on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "atoll-server";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "atoll-server";
    }
    return "atoll-server-data";
}

bool ParseMailReward(std::string_view text, MailReward& reward, std::string& error) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Splits at every colon and keeps empty parts: 5:20 gives two, 5:7:20 gives three, and 5::20
    // gives three with an empty id, which is refused further down.
    for (;;) {
        const auto colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (parts.size() != 2 && parts.size() != 3) {
        error = "--reward must be TYPE:QTY or TYPE:ID:QTY";
        return false;
    }
    auto number = [](std::string_view part, int& out) {
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        // The whole part must be the number: 12x stops early and fails, and a value too large for
        // an int gives an error code.
        return !part.empty() && ec == std::errc() && end == part.data() + part.size();
    };
    MailReward next;
    bool named = false;
    for (const auto& member : EnumMembers(game::RewardType{})) {
        if (IEquals(member.name, parts[0])) {
            next.type = static_cast<int>(member.value);
            named = true;
        }
    }
    // A number is tried only when no name matched, in any letter case.
    if (!named && !number(parts[0], next.type)) {
        error = "--reward: unknown reward type " + std::string(parts[0]);
        return false;
    }
    // Holds for named types too, so a name whose value is 0 is refused just like the number 0.
    if (next.type <= 0 || next.type > static_cast<int>(game::RewardType::Battery)) {
        error = "--reward: unknown reward type " + std::string(parts[0]);
        return false;
    }
    // With two parts the id keeps the default of MailReward.
    if (parts.size() == 3 && !number(parts[1], next.id)) {
        error = "--reward: the id must be a whole number";
        return false;
    }
    // back() is the quantity in both forms, the second part or the third.
    if (!number(parts.back(), next.quantity) || next.quantity <= 0) {
        error = "--reward: the quantity must be a whole number above 0";
        return false;
    }
    // Assigned last, so a refused text leaves the caller's reward unchanged.
    reward = next;
    return true;
}

} // namespace atl::app
