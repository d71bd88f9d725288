#pragma once

// A throwaway PostgreSQL cluster for tests and benchmarks: initdb into a
// folder of the build tree, a free port of the loopback, password sign-in,
// stopped and removed when the object goes. A watchdog process started
// beside it stops it too when the program that made it dies in any way
// (a failed assertion's abort, a crash, a kill by the test runner), so no
// cluster outlives its test.
//
// PostgreSQL refuses to run as root: a program run as root starts the
// cluster as the unprivileged "atoll-test" user (made by scripts/setup), or
// as "nobody" when that user is missing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace atl::testing {

struct PgClusterOptions {
    /// The folder under which the cluster's own folder is made (the build tree).
    std::filesystem::path root;
    /// Part of the cluster's folder name, to tell clusters apart.
    std::string name = "cluster";
    /// fsync and synchronous commits on, as a deployment runs (benchmarks);
    /// off, the default, for tests: they kill servers, never the machine.
    bool durable = false;
    int maxConnections = 300;
};

class PgCluster {
public:
    /// A started cluster; null with `why` set when it cannot be had. `noWay`
    /// (when given) tells the machine lacks what it takes (no PostgreSQL
    /// binaries, root with no unprivileged user) from a start that failed
    /// (initdb or the server refused: `why` then holds their output).
    [[nodiscard]] static std::unique_ptr<PgCluster> Start(const PgClusterOptions& options, std::string* why,
                                                          bool* noWay = nullptr);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    /// "postgresql://atoll:PASSWORD@127.0.0.1:PORT/DATABASE".
    [[nodiscard]] std::string Url(const std::string& database = "postgres") const;
    /// Makes an empty database and gives its URL; empty with `error` set when it cannot.
    [[nodiscard]] std::string CreateDatabase(const std::string& name, std::string* error);
    /// Runs constant SQL text on `database`; false with `error` set when it fails.
    bool Sql(const std::string& database, const std::string& sql, std::string* error = nullptr);
    /// The rows of a constant query, each value as text ("" for NULL).
    [[nodiscard]] std::vector<std::vector<std::string>> Query(const std::string& database, const std::string& sql,
                                                              std::string* error = nullptr);
    /// The last lines of the server's log, for a failure's message.
    [[nodiscard]] std::string LogTail(std::size_t bytes = 4000) const;

    [[nodiscard]] std::uint16_t port() const { return port_; }
    [[nodiscard]] const std::string& user() const { return user_; }
    [[nodiscard]] const std::string& password() const { return password_; }
    [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
    /// The folder of initdb, pg_ctl, pgbench.
    [[nodiscard]] const std::filesystem::path& bin() const { return bin_; }

private:
    PgCluster() = default;
    /// Runs `args` (as the cluster's owner when this program is root), its
    /// output appended to `log`; the exit status, or -1.
    int RunAsOwner(const std::vector<std::string>& args, const std::filesystem::path& log) const;

    std::filesystem::path bin_;
    std::filesystem::path dir_;
    std::string user_ = "atoll";
    std::string password_;
    std::uint16_t port_ = 0;
    /// The account the server runs as when this program is root; empty otherwise.
    std::string owner_;
    bool started_ = false;
    int watchdogPipe_ = -1;
    int watchdogPid_ = -1;
};

} // namespace atl::testing
