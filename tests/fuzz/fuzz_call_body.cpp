// Any body for any server function, through the router into the real game
// rules and a real store, as a signed-in player: every answer must be one of
// the statuses the protocol names with a well-formed JSON body, a 200 must
// carry a result with its resultcode, and the store must never fail.
//
// The first input byte picks the function (in catalogue order, skipping
// deleteAccount, which would end the player and every later call with it);
// the rest is the body.

#include "engine/core/Log.hpp"
#include "server/auth/AuthService.hpp"
#include "server/core/Router.hpp"
#include "server/game/OpenGameService.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using namespace atl;
using Json = nlohmann::json;
namespace fs = std::filesystem;

[[noreturn]] void Fail(const char* why, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", why, detail.c_str());
    std::abort();
}

class Rig {
public:
    static Rig& Get() {
        static Rig rig;
        return rig;
    }

    void Call(std::size_t pick, std::string_view body) {
        const std::string& function = functions_[pick % functions_.size()];
        const std::string target = "/functions/" + function;
        std::string text(body);
        for (std::size_t at = text.find(kUid); at != std::string::npos; at = text.find(kUid, at + uid_.size())) {
            text.replace(at, std::string_view(kUid).size(), uid_);
        }
        const server::RouteRequest request{
            .method = "POST", .target = target, .authorization = authorization_, .body = text};
        (void)router_->MayWait(request);
        const server::RouteResponse response = router_->Handle(request);
        Check(function, response);
    }

private:
    Rig() {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        std::string pattern = (fs::temp_directory_path() / "atoll-fuzz-calls-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        server::GameServiceSettings settings;
        settings.dataDir = dir_;
        settings.tablesDir = fs::path(ATOLL_SOURCE_DIR) / "assets/tables";
        settings.randomSeed = 1;
        std::string error;
        game_ = server::OpenGameService(settings, &error);
        if (!game_) Fail("cannot open the game", error);
        server::AuthSettings auth;
        auth.dataDir = dir_;
        auth.signingKey = std::string(48, 'f');
        auth_ = server::AuthService::Open(auth, &error);
        if (!auth_) Fail("cannot open the sign-in service", error);
        router_ = std::make_unique<server::Router>(*game_, *auth_, nullptr);
        // A user the sign-in service has (it refuses tokens of any other); the
        // corpus names it "fuzzer", which each call turns into its id.
        const Json session = Json::parse(auth_->Handle("signInAnonymously", "{}", "").body, nullptr, false);
        if (!session.is_object() || !session.contains("localId")) Fail("cannot sign in", session.dump());
        uid_ = session["localId"].get<std::string>();
        authorization_ = "Bearer " + session["idToken"].get<std::string>();
        for (auto& name : game_->Functions()) {
            if (name != server::Router::DeleteAccountFunction) functions_.push_back(name);
        }
        // A player to act on, so that the calls reach past "no such player".
        const auto login = router_->Handle(
            {.method = "POST",
             .target = "/functions/loginFromServer",
             .authorization = authorization_,
             .body = R"({"data":{"language":"10","authaccount":")" + uid_ +
                     R"(","deeplinksource":"0","recommendationsource":"0"}})"});
        if (login.status != 200) Fail("cannot log in", login.body);
    }
    ~Rig() {
        router_.reset();
        auth_.reset();
        game_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static void Check(const std::string& function, const server::RouteResponse& response) {
        switch (response.status) {
        case 200:
        case 400:
        case 401:
        case 403:
        case 404:
        case 503: break;
        default: Fail(("unexpected status " + std::to_string(response.status) + " from " + function).c_str(), response.body);
        }
        const Json answer = Json::parse(response.body, nullptr, false);
        if (!answer.is_object()) Fail("an answer that is not a JSON object", response.body);
        if (response.status == 200) {
            const auto result = answer.find("result");
            if (result == answer.end() || !result->is_object() || !result->contains("resultcode") ||
                !(*result)["resultcode"].is_number_integer()) {
                Fail("a 200 without a result code", response.body);
            }
            return;
        }
        const auto error = answer.find("error");
        if (error == answer.end() || !error->is_object() || !error->contains("status") ||
            !(*error)["status"].is_string()) {
            Fail("a failure without its status", response.body);
        }
    }

    static constexpr const char* kUid = "fuzzer";
    fs::path dir_;
    std::unique_ptr<server::GameService> game_;
    std::unique_ptr<server::AuthService> auth_;
    std::unique_ptr<server::Router> router_;
    std::string authorization_;
    std::string uid_;
    std::vector<std::string> functions_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Rig::Get().Call(data[0], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
