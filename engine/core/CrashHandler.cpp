#include "engine/core/CrashHandler.hpp"

#include "engine/core/Log.hpp"

#include <csignal>
#include <cstddef>
#include <cstring>

#include <execinfo.h>
#include <unistd.h>

namespace atl::engine::CrashHandler {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;

// The handler may run on an overflowed stack: it gets one of its own.
alignas(16) char g_stack[64 * 1024];

// Everything below runs inside the signal handler: only write(2), no lock,
// no allocation, no stdio.
void Put(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

void PutBoth(const char* text, std::size_t size) {
    Put(STDERR_FILENO, text, size);
    if (const int fd = Log::FileDescriptor(); fd >= 0) Put(fd, text, size);
}

void PutBoth(const char* text) { PutBoth(text, std::strlen(text)); }

/// `value` in decimal into `out` (at least 21 bytes); returns its length.
std::size_t Decimal(long value, char* out) {
    char digits[24];
    std::size_t n = 0;
    unsigned long v = value < 0 ? static_cast<unsigned long>(-value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    std::size_t len = 0;
    if (value < 0) out[len++] = '-';
    while (n > 0) out[len++] = digits[--n];
    return len;
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    char number[24];
    const std::size_t length = Decimal(signal, number);
    PutBoth("error: crash: signal ");
    PutBoth(number, length);
    PutBoth(" (");
    PutBoth(SignalName(signal));
    PutBoth("), backtrace:\n");
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    if (const int fd = Log::FileDescriptor(); fd >= 0) ::backtrace_symbols_fd(frames, count, fd);
    PutBoth("error: crash: end of backtrace\n");
    // The handler was reset on entry (SA_RESETHAND): the signal now does what
    // it would have done without us.
    ::raise(signal);
}

} // namespace

void Install() {
    // backtrace() loads the unwinder on its first call, which allocates: do
    // that now rather than inside the handler.
    void* warm[1];
    (void)::backtrace(warm, 1);

    stack_t stack{};
    stack.ss_sp = g_stack;
    stack.ss_size = sizeof g_stack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

} // namespace atl::engine::CrashHandler
