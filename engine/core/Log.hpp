#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace atl::engine {

enum class LogLevel { Debug, Warning, Error };

/// How the log file is kept small.
struct LogFileOptions {
    /// A file that reaches this size is moved aside and a new one begun.
    std::size_t maxBytes = std::size_t{1} << 20;
    /// Files moved aside that are kept (`atoll.log.1` the newest … `.keep`);
    /// the oldest goes when another is moved aside.
    int keep = 3;
};

/// One line per call on stderr, prefixed with its level, and, once a file
/// is open, the same line with the time in the log file. Thread-safe.
/// Never pass a token, password, nonce or credential to these functions.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    /// Control characters (line breaks, escapes) are shown as "\xNN", and a
    /// line longer than `kMaxLineBytes` is cut, so no text can forge a line or
    /// flood the log.
    static void Write(LogLevel level, std::string_view line);

    static constexpr std::size_t kMaxLineBytes = 4096;
    /// What a text from outside (a server's message, an answer, a file's
    /// content) may take of a log line by default.
    static constexpr std::size_t kOutsideBytes = 300;

    /// `text` made fit for a log line: control characters as "\xNN", cut
    /// after `maxBytes` bytes (never inside a UTF-8 sequence) with the full
    /// size noted. Use it for every text that did not come from this program.
    [[nodiscard]] static std::string Outside(std::string_view text, std::size_t maxBytes = kOutsideBytes);

    /// Lines below this level are dropped (stderr and sink alike). Default: Debug.
    static void SetMinimumLevel(LogLevel level);

    /// Replaces stderr with `sink` (tests capture lines this way); an empty
    /// sink restores stderr. The sink is called under the log's lock.
    static void SetSink(Sink sink);

    /// "debug", "warning" or "error" as a level; none for anything else.
    [[nodiscard]] static std::optional<LogLevel> ParseLevel(std::string_view name);

    /// Writes every line from now on to `file` as well ("<UTC time> <level>:
    /// <line>"), created owner-only. A file left by an earlier run is moved
    /// aside first (`file.1`, the one before to `file.2`, …), so each run
    /// begins a file of its own and the last runs are kept; a file that grows
    /// past `maxBytes` is moved aside the same way. False, with `error` set,
    /// when the file cannot be opened: lines keep going to stderr alone.
    static bool OpenFile(const std::filesystem::path& file, const LogFileOptions& options = {},
                         std::string* error = nullptr);
    /// Stops writing the file (nothing is moved).
    static void CloseFile();
    /// The log file's descriptor, or -1. For the crash handler, which writes
    /// to it without the log's lock.
    [[nodiscard]] static int FileDescriptor();
};

} // namespace atl::engine
