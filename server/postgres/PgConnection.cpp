#include "server/postgres/PgConnection.hpp"

#include <libpq-fe.h>

#include <cassert>
#include <utility>
#include <vector>

namespace atl::server {

namespace {

/// libpq's message without its trailing line break.
std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

} // namespace

PgRows::PgRows(pg_result* result) : result_(result) {}
PgRows::~PgRows() {
    if (result_) PQclear(result_);
}
PgRows::PgRows(PgRows&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
PgRows& PgRows::operator=(PgRows&& other) noexcept {
    if (this != &other) {
        if (result_) PQclear(result_);
        result_ = std::exchange(other.result_, nullptr);
    }
    return *this;
}

int PgRows::size() const { return result_ ? PQntuples(result_) : 0; }

bool PgRows::IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

std::string_view PgRows::View(int row, int column) const {
    assert(row < size() && "a row past the answer");
    return {PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column))};
}

std::string PgRows::Text(int row, int column) const { return std::string(View(row, column)); }

std::int64_t PgRows::Int(int row, int column) const {
    const std::string_view text = View(row, column);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        throw PgFailure{"22P02", "a stored number is not readable", false};
    }
    return value;
}

std::int64_t PgRows::Affected() const {
    const char* count = result_ ? PQcmdTuples(result_) : "";
    std::int64_t value = 0;
    std::from_chars(count, count + std::char_traits<char>::length(count), value);
    return value;
}

std::unique_ptr<PgConnection> PgConnection::Connect(const std::string& url, std::string* error) {
    // Keywords are read in order and the last one wins: the defaults come
    // first, the URL (expanded from "dbname") may override them.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {"10", "atoll-server", url.c_str(), nullptr};
    pg_conn* connection = PQconnectdbParams(keys, values, 1);
    if (!connection) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        if (error) *error = "cannot connect to " + RedactedUrl(url) + ": " + Trimmed(PQerrorMessage(connection));
        PQfinish(connection);
        return nullptr;
    }
    // The server's notices ("already exists, skipping") are no news to us;
    // libpq would print them on stderr.
    PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
    return std::unique_ptr<PgConnection>(new PgConnection(connection, PQgetCancel(connection)));
}

PgConnection::~PgConnection() {
    if (cancel_) PQfreeCancel(cancel_);
    PQfinish(connection_);
}

void PgConnection::Cancel() {
    if (!cancel_) return;
    char message[256];
    PQcancel(cancel_, message, sizeof message);
}

void PgConnection::Fail(pg_result* result) {
    PgFailure failure;
    if (result) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        failure.sqlstate = state ? state : "";
        failure.message = Trimmed(PQresultErrorMessage(result));
        PQclear(result);
    }
    if (failure.message.empty()) failure.message = Trimmed(PQerrorMessage(connection_));
    failure.connectionLost = PQstatus(connection_) != CONNECTION_OK;
    if (failure.connectionLost) failure.sqlstate.clear();
    throw failure;
}

void PgConnection::Exec(const char* sql) {
    pg_result* result = PQexec(connection_, sql);
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result);
    PQclear(result);
}

PgRows PgConnection::Run(const char* sql, std::initializer_list<PgParam> params) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        std::string name = "atoll_" + std::to_string(prepared_.size() + 1);
        pg_result* result = PQprepare(connection_, name.c_str(), sql, 0, nullptr);
        if (!result || PQresultStatus(result) != PGRES_COMMAND_OK) Fail(result);
        PQclear(result);
        found = prepared_.emplace(sql, std::move(name)).first;
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const PgParam& param : params) {
        // Text parameters end at their first NUL: a value holding one would
        // be stored cut short, silently.
        if (param.text().find('\0') != std::string::npos) {
            throw PgFailure{"22021", "a text holds a NUL byte, which the database cannot keep", false};
        }
        values.push_back(param.null() ? nullptr : param.text().c_str());
    }
    pg_result* result = PQexecPrepared(connection_, found->second.c_str(), static_cast<int>(values.size()),
                                       values.data(), nullptr, nullptr, 0);
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(result);
    return PgRows(result);
}

bool PgConnection::Ok() const { return PQstatus(connection_) == CONNECTION_OK; }

bool PgConnection::InTransaction() const { return PQtransactionStatus(connection_) != PQTRANS_IDLE; }

void PgConnection::RollbackQuietly() {
    if (!Ok()) return;
    if (PQtransactionStatus(connection_) == PQTRANS_IDLE) return;
    if (pg_result* result = PQexec(connection_, "ROLLBACK")) PQclear(result);
}

std::string RedactedUrl(std::string_view url) {
    std::string text(url);
    // postgresql://user:password@host/...
    if (const auto scheme = text.find("://"); scheme != std::string::npos) {
        const auto start = scheme + 3;
        const auto at = text.find('@', start);
        const auto slash = text.find('/', start);
        if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
            const auto colon = text.find(':', start);
            if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // password=... as a keyword (in a key=value string or a URI's query).
    for (std::size_t from = 0;;) {
        const auto key = text.find("password=", from);
        if (key == std::string::npos) break;
        const auto start = key + 9;
        std::size_t end = start;
        if (end < text.size() && text[end] == '\'') {
            ++end;
            while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, text.size());
        } else {
            while (end < text.size() && text[end] != ' ' && text[end] != '&') ++end;
        }
        text.replace(start, end - start, "***");
        from = start + 3;
    }
    return text;
}

} // namespace atl::server
