/*
 * Turns a message into one escaped line of limited length and sends it to the log file, if one is
 * open, and then to the sink or stderr. Cutting and escaping need no shared state and run before
 * the lock is taken; the level check and all output run under it, so lines from different threads
 * do not mix. An existing file is moved aside when the log is opened, and again whenever the next
 * line would pass the size limit.
 */
#include "engine/core/Log.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atl::engine {
namespace {

// Built on first use, so logging also works from the initialisers of other static objects.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Debug;
    return level;
}

/// The log file: guarded by the log's lock, except `fd`, which the crash
/// handler reads without it.
struct LogFile {
    std::filesystem::path path;
    LogFileOptions options;
    // Counted from the lines written since opening, not read back from the disk.
    std::size_t size = 0;
    std::atomic<int> fd{-1};
};
LogFile& File() {
    static LogFile file;
    return file;
}

std::filesystem::path Aside(const std::filesystem::path& file, int n) {
    std::filesystem::path p = file;
    p += "." + std::to_string(n);
    return p;
}

/// Moves `file` to `file.1`, `file.1` to `file.2`, …; the one past `keep` goes.
void MoveAside(const std::filesystem::path& file, int keep) {
    std::error_code ec;
    if (keep <= 0) {
        std::filesystem::remove(file, ec);
        return;
    }
    std::filesystem::remove(Aside(file, keep), ec);
    // Goes from the highest number down so that no rename lands on a file still to be moved. With
    // `keep` 3, .3 is removed, .2 becomes .3, .1 becomes .2, and the file itself becomes .1. A
    // missing number only makes its own rename fail, which is ignored.
    for (int n = keep - 1; n >= 1; --n) std::filesystem::rename(Aside(file, n), Aside(file, n + 1), ec);
    std::filesystem::rename(file, Aside(file, 1), ec);
}

/// Opens the file for appending, owner-only; never through a link planted in its place.
int OpenForAppend(const std::filesystem::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && error) *error = "cannot open the log file " + file.string() + ": " + std::strerror(errno);
    return fd;
}

// A write may take only part of the bytes, so the loop continues from where it stopped. An
// interrupted call is repeated; after another error the rest of the line is dropped.
void WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

/// "2025-06-01T10:00:00.123Z": the time in UTC to the millisecond.
void AppendTime(std::string& out) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ ", utc.tm_year + 1900,
                                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec / 1000000);
    if (n > 0) out.append(text, static_cast<std::size_t>(n));
}

/// Appends one line to the log file; under the log's lock.
void WriteToFile(std::string_view prefixed) {
    LogFile& file = File();
    int fd = file.fd.load();
    if (fd < 0) return;
    std::string line;
    line.reserve(prefixed.size() + 26);
    AppendTime(line);
    line.append(prefixed);
    // An empty file takes a line of whatever length, as moving it aside would gain no room. With a
    // limit of 1024, a file of 1000 bytes and a line of 60, the sum of 1060 moves the file first.
    if (file.size > 0 && file.size + line.size() > file.options.maxBytes) {
        // Moved aside before the line that would pass the limit, so the
        // newest lines are always in the file of the same name.
        ::close(fd);
        file.fd.store(-1);
        MoveAside(file.path, file.options.keep);
        fd = OpenForAppend(file.path, nullptr);
        file.fd.store(fd);
        file.size = 0;
        // The descriptor stays at -1, so later lines skip the file until OpenFile succeeds again.
        if (fd < 0) return;
    }
    WriteAll(fd, line.data(), line.size());
    file.size += line.size();
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "log";
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : text) {
        // Where char is signed, UTF-8 bytes would be negative and pass for control characters. A
        // line break becomes \x0a, while bytes from 0x80 up stay as they are.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out.append("\\x");
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xf]);
        } else {
            out.push_back(c);
        }
    }
}

/// The longest prefix of `text` of at most `maxBytes` bytes that does not end
/// inside a UTF-8 sequence.
std::string_view CutAt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut sequence.
    std::size_t back = 0;
    // `text[end]` is the first byte dropped; if it is a continuation byte, the cut splits a
    // sequence. Cutting "aé" (three bytes) at 2 lands on the second byte of "é", so `end` goes
    // back to 1 and "a" remains. The bound of four steps limits the loss when the text is not
    // valid UTF-8.
    while (end > 0 && back < 4 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
        --end;
        ++back;
    }
    return text.substr(0, end);
}

} // namespace

std::string Log::Outside(std::string_view text, std::size_t maxBytes) {
    std::string out;
    const std::string_view kept = CutAt(text, maxBytes);
    out.reserve(kept.size() + 32);
    // Escaping follows the cut, so `maxBytes` counts bytes of the input: 300 control characters
    // grow to 1200 here.
    AppendEscaped(out, kept);
    if (kept.size() < text.size()) out.append("... (" + std::to_string(text.size()) + " bytes)");
    return out;
}

void Log::Debug(std::string_view line) { Write(LogLevel::Debug, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    std::string clean;
    const std::string_view kept = CutAt(line, kMaxLineBytes);
    clean.reserve(kept.size() + 32);
    AppendEscaped(clean, kept);
    if (kept.size() < line.size()) clean.append("... (" + std::to_string(line.size()) + " bytes)");
    std::lock_guard lock(LogMutex());
    if (level < MinimumLevel()) return;
    std::string out;
    out.reserve(clean.size() + 12);
    out.append(Prefix(level)).append(": ").append(clean).push_back('\n');
    WriteToFile(out);
    if (CurrentSink()) {
        // The sink gets the line without level prefix or line break. It must not log itself: the
        // mutex is held and not recursive.
        CurrentSink()(level, clean);
        return;
    }
    std::fwrite(out.data(), 1, out.size(), stderr);
}

std::optional<LogLevel> Log::ParseLevel(std::string_view name) {
    if (name == "debug") return LogLevel::Debug;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}

bool Log::OpenFile(const std::filesystem::path& file, const LogFileOptions& options, std::string* error) {
    std::lock_guard lock(LogMutex());
    LogFile& current = File();
    // The old file is closed first, so a failed open leaves no log file in use.
    if (const int old = current.fd.exchange(-1); old >= 0) ::close(old);
    std::error_code ec;
    // Looks at the link itself, so even a dangling one is cleared away; OpenForAppend would refuse
    // to open it.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) MoveAside(file, options.keep);
    const int fd = OpenForAppend(file, error);
    if (fd < 0) return false;
    current.path = file;
    current.options = options;
    // The floor keeps a tiny limit from moving the file aside at almost every line.
    current.options.maxBytes = std::max<std::size_t>(options.maxBytes, 1024);
    current.size = 0;
    current.fd.store(fd);
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(LogMutex());
    if (const int fd = File().fd.exchange(-1); fd >= 0) ::close(fd);
}

// Takes no lock, because a crash may interrupt the very thread that holds it.
int Log::FileDescriptor() { return File().fd.load(); }

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    MinimumLevel() = level;
}

void Log::SetSink(Sink sink) {
    // The lock also keeps a sink from being replaced while Write is calling it.
    std::lock_guard lock(LogMutex());
    CurrentSink() = std::move(sink);
}

} // namespace atl::engine
