#pragma once

#include <functional>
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
    static void Write(LogLevel level, std::string_view line);

    /// Lines below this level are dropped (stderr and sink alike). Default: Debug.
    static void SetMinimumLevel(LogLevel level);

    /// Replaces stderr with `sink` (tests capture lines this way); an empty
    /// sink restores stderr. The sink is called under the log's lock.
    static void SetSink(Sink sink);
};

} // namespace atl::engine
