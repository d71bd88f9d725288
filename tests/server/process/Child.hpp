/*
 * Starts a program with a pipe as its stdout and stderr and lets a test wait for text, send
 * signals and take the exit status. A reader thread appends what arrives to output_ and wakes the
 * waiters; output_ and closed_ are shared with it under mutex_. Wait reaps the process and, when
 * it ended in time, joins the reader, so Output() is complete afterwards. The destructor kills a
 * child that has not been reaped.
 */
#pragma once

// A program of the build run as a child process, its stdout and stderr
// collected, for tests that check whole programs.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace atl::testing {

class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::vector<std::string>& environment = {}) {
        int fds[2];
        // Both ends close on exec, so children started later do not hold the write end open. The
        // copies made by dup2 lose that flag and stay open in the program.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::dup2(fds[1], 2);
            // putenv keeps the pointer rather than a copy; the strings live until exec replaces
            // the process image.
            for (const auto& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent has closed its write end by now, so read returns 0 once the program's copies
        // are gone.
        reader_ = std::thread([this, fd = fds[0]] {
            char buffer[4096];
            for (;;) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got <= 0) break;
                std::lock_guard lock(mutex_);
                output_.append(buffer, static_cast<std::size_t>(got));
                changed_.notify_all();
            }
            ::close(fd);
            // Waiters have to hear of the end too, or they would sleep until their timeout for
            // text that can no longer come.
            std::lock_guard lock(mutex_);
            closed_ = true;
            changed_.notify_all();
        });
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait(std::chrono::seconds(10));
        }
        if (reader_.joinable()) reader_.join();
    }

    /// Waits until the output holds `text`; false after `timeout` or when the program ended without it.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return output_.find(text) != std::string::npos || closed_; }) &&
               output_.find(text) != std::string::npos;
    }
    [[nodiscard]] std::string Output() {
        std::lock_guard lock(mutex_);
        return output_;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    /// The exit status (or 128 + the signal); -1 when it did not end in time
    /// (it is then killed).
    int Wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                // Once reaped, the pid may go to another process, so the destructor must not
                // signal it.
                reaped_ = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        reaped_ = true;
        if (reader_.joinable()) reader_.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    bool closed_ = false;
};

} // namespace atl::testing
