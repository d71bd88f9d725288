#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace atl::engine {

enum class LogLevel { Debug, Warning, Error };

/// One line per call on stderr, prefixed with its level. Thread-safe.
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
};

} // namespace atl::engine
