#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace atl::engine {
namespace {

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

} // namespace

void Log::Debug(std::string_view line) { Write(LogLevel::Debug, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(LogMutex());
    if (level < MinimumLevel()) return;
    if (CurrentSink()) {
        CurrentSink()(level, line);
        return;
    }
    std::string out;
    out.reserve(line.size() + 12);
    out.append(Prefix(level)).append(": ").append(line).push_back('\n');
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
