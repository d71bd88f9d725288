/*
 * Turns text into single, bounded log lines and delivers them to a sink or to stderr. Debug,
 * Warning and Error go through Write, which cuts, escapes and then delivers under one mutex; the
 * same mutex guards the sink and the minimum level. Outside applies the same cut and escape steps
 * to text that will become part of a line.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace atl::engine {
namespace {

// This mutex, the sink and the level are function-local statics, built on first use, so logging
// also works during static initialisation of other files.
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

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "log";
}

// A line break (0x0a) becomes the four characters \x0a. Bytes from 0x80 up pass unchanged, which
// keeps UTF-8 readable; without the unsigned cast they would be negative where char is signed, and
// be escaped too.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : text) {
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
    // text[end] is the first byte dropped; if it is a continuation byte, the cut splits a
    // sequence. For "aé" (61 c3 a9) and a limit of 2, text[2] is a9, so end goes back to 1 and
    // only "a" is kept. The cap of four steps bounds the walk on bytes that are not UTF-8.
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
    AppendEscaped(out, kept);
    // The size noted is that of the input before cutting. Escaping makes four bytes out of one, so
    // the result may be longer than maxBytes.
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
    // Read under the lock because another thread may be changing the level.
    if (level < MinimumLevel()) return;
    if (CurrentSink()) {
        // The mutex is held during the call and is not recursive, so a sink must not write to the
        // log or replace itself.
        CurrentSink()(level, clean);
        return;
    }
    std::string out;
    out.reserve(clean.size() + 12);
    out.append(Prefix(level)).append(": ").append(clean).push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    MinimumLevel() = level;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    CurrentSink() = std::move(sink);
}

} // namespace atl::engine
