/*
 * Runs a throwaway PostgreSQL server for tests and removes it afterwards. Start finds the
 * binaries, chooses an account that may run them, prepares a folder, runs initdb, forks a watchdog
 * and only then starts the server, trying another port if the chosen one was taken. The fields
 * filled on the way tell the destructor how much there is to undo, so a Start that fails halfway
 * is cleaned up by the same code as a finished cluster. Server commands go through RunAsOwner and
 * Spawn as child processes, while SQL goes through Query on a libpq connection opened for each
 * call.
 */
#include "tests/support/PgCluster.hpp"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace atl::testing {
namespace {

// A non-empty ATOLL_PG_BIN wins and is returned without a look inside. An empty path means that
// nothing was found.
fs::path FindBin() {
    if (const char* env = std::getenv("ATOLL_PG_BIN"); env && *env) return env;
    // Debian keeps each major version apart; the newest installed wins.
    std::vector<fs::path> found;
    // With an error code, a missing folder gives an empty loop instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        if (fs::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path() / "bin");
    }
    // Compared as numbers, since as text "9" would sort after "15". For /usr/lib/postgresql/15/bin
    // the parent's name is "15".
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
    });
    return found.empty() ? fs::path() : found.back();
}

// Binding to port 0 lets the kernel pick a free port, which getsockname then reads back. The
// socket is closed before returning, so another program can take the port before the server does;
// Start retries for that case. Returns 0 on failure.
std::uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

std::string RandomPassword() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string text;
    // 62 is the number of letters and digits; the array has one more element, its terminating
    // zero. With no punctuation in it, the password can stand in a URL unescaped.
    for (int i = 0; i < 24; ++i) text += kChars[device() % 62];
    return text;
}

// A file that can't be opened reads as empty text, so error messages can include a log that was
// never written.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// Runs `args` with `prefix` before them, stdout and stderr to `log`, in `cwd`.
int Spawn(const std::vector<std::string>& prefix, const std::vector<std::string>& args, const fs::path& log,
          const fs::path& cwd) {
    std::vector<std::string> all = prefix;
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change or go away before the
    // exec.
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Appending lets several commands share one log. The copies made by dup2 don't inherit
        // close-on-exec, so the command keeps its output while the extra descriptor closes.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null >= 0) ::dup2(null, 0);
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    // Only 0 means success: a command killed by a signal gives -1, a failed chdir 126 and a failed
    // exec 127.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> OwnerPrefix(const std::string& owner) {
    // With no owner the command runs directly, as the current user.
    if (owner.empty()) return {};
    return {"/usr/bin/setpriv", "--reuid=" + owner, "--regid=" + owner, "--init-groups", "--"};
}

// Together with the process id this keeps folder names apart, both within one program and between
// programs running at once: name-4711-0, name-4711-1.
std::atomic<int> gClusters{0};

} // namespace

// Returns null on failure, with the reason in `why`. `noWay` is true when the machine lacks
// something needed to run a server, and false when a step that should have worked failed. Both
// pointers may be null.
std::unique_ptr<PgCluster> PgCluster::Start(const PgClusterOptions& options, std::string* why, bool* noWay) {
    auto fail = [&](std::string text, bool missing) -> std::unique_ptr<PgCluster> {
        if (why) *why = std::move(text);
        if (noWay) *noWay = missing;
        return nullptr;
    };
    std::unique_ptr<PgCluster> cluster(new PgCluster());
    cluster->bin_ = FindBin();
    if (cluster->bin_.empty()) {
        return fail("no PostgreSQL server binaries (initdb, pg_ctl) under /usr/lib/postgresql; "
                    "scripts/setup installs postgresql-15",
                    true);
    }
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    // PostgreSQL refuses to run as root, so another account must own and run the cluster.
    // Otherwise `owner_` stays empty and the current user does.
    if (uid == 0) {
        for (const char* name : {"atoll-test", "nobody"}) {
            if (const passwd* entry = ::getpwnam(name)) {
                cluster->owner_ = name;
                uid = entry->pw_uid;
                gid = entry->pw_gid;
                break;
            }
        }
        if (cluster->owner_.empty()) {
            return fail("running as root, and neither the atoll-test user (scripts/setup makes it) nor nobody "
                        "exists to run PostgreSQL as",
                        true);
        }
        if (!fs::exists("/usr/bin/setpriv")) return fail("running as root without /usr/bin/setpriv", true);
    }

    const std::string leaf = options.name + "-" + std::to_string(::getpid()) + "-" + std::to_string(gClusters++);
    std::error_code ec;
    fs::path dir = options.root / "pg-clusters" / leaf;
    fs::create_directories(dir, ec);
    bool reachable = !ec && ::chown(dir.c_str(), uid, gid) == 0;
    if (reachable && !cluster->owner_.empty()) {
        // The owner must be able to reach the folder through every parent;
        // a build tree under a private home is not.
        reachable = Spawn(OwnerPrefix(cluster->owner_), {"/usr/bin/test", "-w", dir.string()}, "/dev/null", "/") == 0;
    }
    if (!reachable) {
        fs::remove_all(dir, ec);
        std::string pattern = (fs::temp_directory_path() / ("atoll-" + leaf + "-XXXXXX")).string();
        // mkdtemp writes the final name over the X's, so `pattern` holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) return fail("cannot make a folder for the cluster", false);
        dir = pattern;
        if (::chown(dir.c_str(), uid, gid) != 0) return fail("cannot give " + dir.string() + " to its owner", false);
    }
    // From here on the destructor removes the folder, and RunAsOwner uses it as working directory.
    cluster->dir_ = dir;
    cluster->password_ = RandomPassword();
    const fs::path log = dir / "setup.log";
    const fs::path pwfile = dir / "password";
    {
        // The enclosing block closes the file, and so writes it out, before initdb reads it.
        std::ofstream out(pwfile);
        out << cluster->password_ << "\n";
    }
    ::chmod(pwfile.c_str(), 0600);
    // initdb runs as the owner, and mode 0600 lets no other ordinary account read the file.
    if (::chown(pwfile.c_str(), uid, gid) != 0) return fail("cannot give the password file to its owner", false);
    // Without an fsync of every file: a throwaway cluster that no machine
    // crash will ever test. Byte order for text (C locale), as SQLite has.
    if (cluster->RunAsOwner({(cluster->bin_ / "initdb").string(), "--no-sync", "-D", (dir / "data").string(), "-U",
                             cluster->user_, "--pwfile=" + pwfile.string(), "--auth=scram-sha-256",
                             "--encoding=UTF8", "--locale=C"},
                            log) != 0) {
        return fail("initdb failed:\n" + ReadFile(log), false);
    }
    fs::remove(pwfile, ec);

    // The watchdog: a process of its own session (so a kill of this
    // program's group spares it) that reads the pipe until every writer is
    // gone, that is until this program ends however it ends, and then stops
    // the cluster and removes its folder.
    int fds[2];
    // Close-on-exec is essential: if the server or another command inherited the write end, the
    // watchdog would not see the end of the pipe when this program ends. The watchdog's own copy
    // closes at its exec too.
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail("pipe failed", false);
    // $1 is the folder and $2 is pg_ctl; after the shift, "$@" holds just the owner prefix. With
    // an owner this runs setpriv ... -- pg_ctl, and without one plain pg_ctl.
    const std::string script = "cat >/dev/null; d=$1; c=$2; shift 2; \"$@\" \"$c\" -D \"$d/data\" stop -m immediate "
                               ">/dev/null 2>&1; rm -rf \"$d\"";
    // The extra "sh" becomes $0, so the folder that follows it is $1.
    std::vector<std::string> watch = {"/bin/sh", "-c", script, "sh", dir.string(), (cluster->bin_ / "pg_ctl").string()};
    for (const auto& part : OwnerPrefix(cluster->owner_)) watch.push_back(part);
    std::vector<char*> argv;
    for (auto& arg : watch) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t watchdog = ::fork();
    if (watchdog < 0) return fail("fork failed", false);
    if (watchdog == 0) {
        ::setsid();
        ::dup2(fds[0], 0);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[0]);
    // Nothing is ever written to the pipe; holding it open is the signal. It is in place before
    // the server starts, so a failed start is covered as well.
    cluster->watchdogPipe_ = fds[1];
    cluster->watchdogPid_ = watchdog;

    const fs::path conf = dir / "data" / "postgresql.conf";
    for (int attempt = 0; attempt < 5; ++attempt) {
        cluster->port_ = FreePort();
        {
            // The last line of a key wins: a retry only adds another port.
            std::ofstream out(conf, std::ios::app);
            out << "\nport = " << cluster->port_ << "\nlisten_addresses = '127.0.0.1'\n"
                << "unix_socket_directories = ''\nmax_connections = " << options.maxConnections << "\n";
            if (options.durable) {
                out << "fsync = on\nsynchronous_commit = on\n";
            } else {
                // Commits return before they reach the disk, so a test that kills the server and
                // expects its latest commits back needs `durable`.
                out << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n";
            }
        }
        // With -w, pg_ctl waits up to 60 seconds for the server to be ready, so success means that
        // connections can be made.
        if (cluster->RunAsOwner({(cluster->bin_ / "pg_ctl").string(), "-D", (dir / "data").string(), "-l",
                                 (dir / "server.log").string(), "-w", "-t", "60", "start"},
                                log) == 0) {
            cluster->started_ = true;
            return cluster;
        }
        // Another program took the port between our look and the start.
        if (ReadFile(dir / "server.log").find("Address already in use") == std::string::npos) break;
    }
    return fail("the cluster did not start:\n" + ReadFile(log) + ReadFile(dir / "server.log"), false);
}

// The order matters: the server is stopped first, then closing the pipe releases the watchdog, and
// waiting for it ensures that its own removal of the folder is over before remove_all runs.
PgCluster::~PgCluster() {
    std::error_code ec;
    if (started_) {
        RunAsOwner({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "fast", "-w", "-t", "60", "stop"},
                   dir_ / "setup.log");
    }
    if (watchdogPipe_ >= 0) {
        ::close(watchdogPipe_);
        int status = 0;
        ::waitpid(watchdogPid_, &status, 0);
    }
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

int PgCluster::RunAsOwner(const std::vector<std::string>& args, const fs::path& log) const {
    // Runs in the cluster's folder because the owner may have no access to the directory the tests
    // were started from.
    return Spawn(OwnerPrefix(owner_), args, log, dir_.empty() ? fs::path("/") : dir_);
}

std::string PgCluster::Url(const std::string& database) const {
    return "postgresql://" + user_ + ":" + password_ + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

// Returns the new database's URL, or an empty string on failure. The statement runs in the
// "postgres" database, which initdb creates.
std::string PgCluster::CreateDatabase(const std::string& name, std::string* error) {
    // The name is the test's own constant; quoted as an identifier anyway.
    if (!Sql("postgres", "CREATE DATABASE \"" + name + "\"", error)) return {};
    return Url(name);
}

bool PgCluster::Sql(const std::string& database, const std::string& sql, std::string* error) {
    // Success is judged by this text, because Query returns no rows both for a failure and for a
    // statement without results. The caller's `error` is written only on failure.
    std::string why;
    (void)Query(database, sql, &why);
    if (!why.empty() && error) *error = why;
    return why.empty();
}

std::vector<std::vector<std::string>> PgCluster::Query(const std::string& database, const std::string& sql,
                                                       std::string* error) {
    std::vector<std::vector<std::string>> rows;
    // A new connection for every call, so temporary tables, SET values and open transactions don't
    // last into the next one.
    PGconn* connection = PQconnectdb(Url(database).c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        if (error) *error = PQerrorMessage(connection);
        // libpq needs PQfinish even after a failed connection, to free the object.
        PQfinish(connection);
        return rows;
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (error) *error = PQresultErrorMessage(result);
    } else {
        for (int r = 0; r < PQntuples(result); ++r) {
            std::vector<std::string> row;
            // PQgetvalue gives an empty string for NULL, so callers can't tell NULL from empty
            // text here.
            for (int c = 0; c < PQnfields(result); ++c) row.emplace_back(PQgetvalue(result, r, c));
            rows.push_back(std::move(row));
        }
    }
    PQclear(result);
    PQfinish(connection);
    return rows;
}

std::string PgCluster::LogTail(std::size_t bytes) const {
    const std::string text = ReadFile(dir_ / "server.log");
    // Cuts by bytes, so the first line returned may be incomplete.
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

} // namespace atl::testing
