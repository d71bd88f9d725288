#pragma once

namespace atl::engine {

/// What a fatal signal leaves behind: the log's last lines are already in the
/// log file (every line is written as it is logged); the handler adds
/// "error: crash: signal N (NAME)", the backtrace of the thread that crashed
/// and "error: crash: end of backtrace", on stderr and in the log file, and
/// then lets the signal end the process as it would have (core dump, exit
/// status). Function names show where the program exports its symbols.
namespace CrashHandler {
/// Takes SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on a stack of its own
/// (a stack overflow still gets its backtrace). Call once, early in main.
void Install();
} // namespace CrashHandler

} // namespace atl::engine
