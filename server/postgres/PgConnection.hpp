#pragma once

// One connection to PostgreSQL (libpq), used by one thread at a time, with
// the statements it has prepared. Every statement that carries a value runs
// as a named prepared statement with the values as parameters: no value
// ever becomes part of an SQL text.

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace atl::server {

/// A failed statement or connection. Thrown by PgConnection and by the
/// stores' operations inside a transaction, caught where the transaction is
/// run, which rolls back.
struct PgFailure {
    /// The five-character SQLSTATE ("40001", "23505", ...); empty when the
    /// connection itself failed.
    std::string sqlstate;
    std::string message;
    /// The connection is unusable after this failure.
    bool connectionLost = false;

    /// A serialization failure or a deadlock: the transaction lost a race
    /// and may be run again from the start.
    [[nodiscard]] bool LostARace() const { return sqlstate == "40001" || sqlstate == "40P01"; }
    /// A unique key taken meanwhile by another transaction (two first calls
    /// of one new player): run again, the work then sees the other's row.
    [[nodiscard]] bool KeyTaken() const { return sqlstate == "23505"; }
};

/// The rows of one statement's answer, in text form.
class PgRows {
public:
    PgRows() = default;
    explicit PgRows(pg_result* result);
    ~PgRows();
    PgRows(PgRows&& other) noexcept;
    PgRows& operator=(PgRows&& other) noexcept;
    PgRows(const PgRows&) = delete;
    PgRows& operator=(const PgRows&) = delete;

    [[nodiscard]] int size() const;
    [[nodiscard]] bool empty() const { return size() == 0; }
    [[nodiscard]] bool IsNull(int row, int column) const;
    [[nodiscard]] std::string Text(int row, int column) const;
    [[nodiscard]] std::string_view View(int row, int column) const;
    /// The value as a whole number; a failure when it is not one.
    [[nodiscard]] std::int64_t Int(int row, int column) const;
    /// Rows touched by an INSERT, UPDATE or DELETE.
    [[nodiscard]] std::int64_t Affected() const;

private:
    pg_result* result_ = nullptr;
};

/// One parameter value in text form; a number is written out in decimal;
/// an empty optional is NULL.
class PgParam {
public:
    PgParam(std::string_view text) : text_(text) {} // NOLINT: implicit by design
    PgParam(const std::string& text) : text_(text) {}
    PgParam(const char* text) : text_(text) {}
    PgParam(std::int64_t number) : text_(std::to_string(number)) {}
    PgParam(std::int32_t number) : text_(std::to_string(number)) {}
    PgParam(const std::optional<std::string>& text) : text_(text.value_or("")), null_(!text) {}
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] bool null() const { return null_; }

private:
    std::string text_;
    bool null_ = false;
};

class PgConnection {
public:
    /// Connects with `url` (a "postgresql://" URI or a "key=value" string).
    /// A URL that names no connect_timeout gets 10 seconds, so that an
    /// unreachable database is reported instead of waited for. Null with
    /// `error` set (never holding the password) when it cannot connect.
    [[nodiscard]] static std::unique_ptr<PgConnection> Connect(const std::string& url, std::string* error);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    /// Runs a constant text (BEGIN, COMMIT, a schema step) that carries no
    /// value; several statements may be separated by semicolons. Throws
    /// PgFailure.
    void Exec(const char* sql);
    /// Runs `sql`, a string literal with $1, $2, ... for `params`, as a
    /// statement prepared on this connection at its first use (the literal's
    /// address names it). Throws PgFailure; a text parameter holding a NUL
    /// byte, which PostgreSQL cannot store, is one too.
    PgRows Run(const char* sql, std::initializer_list<PgParam> params = {});

    /// False once the connection broke.
    [[nodiscard]] bool Ok() const;
    /// Inside a transaction block (also an aborted one).
    [[nodiscard]] bool InTransaction() const;
    /// Rolls back whatever transaction is open, ignoring failures.
    void RollbackQuietly();
    /// Asks the server to cancel the statement this connection is running
    /// (it then fails with SQLSTATE 57014); nothing when none runs. The one
    /// call that may come from another thread than the connection's user.
    void Cancel();

private:
    PgConnection(pg_conn* connection, pg_cancel* cancel) : connection_(connection), cancel_(cancel) {}
    [[noreturn]] void Fail(pg_result* result);

    pg_conn* connection_ = nullptr;
    pg_cancel* cancel_ = nullptr;
    std::unordered_map<const char*, std::string> prepared_;
};

/// `url` with its password (in the userinfo or as password=) replaced by
/// "***", for log lines and messages.
[[nodiscard]] std::string RedactedUrl(std::string_view url);

} // namespace atl::server
