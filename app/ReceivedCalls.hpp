#pragma once

#include "backend/HttpSender.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace atl::app {

/// Passes every request on to the embedded server and keeps what the last
/// login sent it (its language and its two link sources; never the account
/// or a token), so that a scripted run can check what the server received.
class LoginRecorder final : public backend::HttpSender {
public:
    explicit LoginRecorder(std::shared_ptr<backend::HttpSender> server) : server_(std::move(server)) {}
    void Post(backend::HttpRequest request, Completion completion) override;
    /// The last login's recorded values (the text the server got), empty before one.
    [[nodiscard]] std::map<std::string, std::string> LastLogin() const;

private:
    std::shared_ptr<backend::HttpSender> server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> lastLogin_;
};

} // namespace atl::app
