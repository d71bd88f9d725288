/*
 * Stands in front of another sender: for a login it copies up to three values out of the request
 * body, then passes the request on unchanged. The mutex guards that copy, so LastLogin may be
 * called from another thread than Post.
 */
#include "app/ReceivedCalls.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

namespace atl::app {
namespace {

constexpr std::string_view kLoginPath = "/functions/loginFromServer";
constexpr std::array<std::string_view, 3> kKept = {"language", "deeplinksource", "recommendationsource"};

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

void LoginRecorder::Post(backend::HttpRequest request, Completion completion) {
    if (EndsWith(request.url, kLoginPath)) {
        // With exceptions turned off, a malformed body gives a value that is no object; such a
        // login records an empty map.
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        std::map<std::string, std::string> kept;
        if (body.is_object() && body.contains("data") && body["data"].is_object()) {
            for (const auto key : kKept) {
                const auto found = body["data"].find(std::string(key));
                if (found == body["data"].end()) continue;
                // Other types are kept as their JSON text, so a null is recorded as "null".
                kept[std::string(key)] = found->is_string() ? found->get<std::string>() : found->dump();
            }
        }
        std::lock_guard lock(mutex_);
        lastLogin_ = std::move(kept);
    }
    // Called after the lock is released, so a completion that calls LastLogin cannot deadlock.
    server_->Post(std::move(request), std::move(completion));
}

std::map<std::string, std::string> LoginRecorder::LastLogin() const {
    std::lock_guard lock(mutex_);
    return lastLogin_;
}

} // namespace atl::app
