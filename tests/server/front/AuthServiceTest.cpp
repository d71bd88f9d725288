#include "server/auth/AuthService.hpp"
#include "server/auth/SigningKey.hpp"
#include "server/auth/UserStore.hpp"

#include "TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>

namespace atl::server {
namespace {

using Json = nlohmann::json;
using testing::TempDir;

class AuthServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<AuthService> Open(bool emulate = true, std::string key = {}) {
        AuthSettings settings;
        settings.dataDir = dir_.path();
        settings.emulateProviders = emulate;
        settings.signingKey = std::move(key);
        settings.now = [this] { return now_.load(); };
        std::string error;
        auto service = AuthService::Open(std::move(settings), &error);
        EXPECT_TRUE(service) << error;
        return service;
    }
    static Json Ok(const AuthReply& reply) {
        EXPECT_EQ(reply.status, 200) << reply.body;
        return Json::parse(reply.body);
    }
    static std::string EmulatorToken(AuthService& auth, const std::string& provider, const std::string& subject) {
        return Ok(auth.Handle("emulator/idToken", Json{{"providerId", provider}, {"subject", subject}}.dump()))["idToken"];
    }
    static Json SignInWith(AuthService& auth, const std::string& provider, const std::string& subject) {
        const std::string token = EmulatorToken(auth, provider, subject);
        return Ok(auth.Handle("signInWithIdp", Json{{"providerId", provider}, {"idToken", token}}.dump()));
    }

    TempDir dir_;
    std::atomic<std::int64_t> now_{1'800'000'000};
};

TEST_F(AuthServiceTest, AnonymousSignInMakesANewUserEachTimeWithAWorkingToken) {
    auto auth = Open();
    const Json first = Ok(auth->Handle("signInAnonymously", "{}"));
    const Json second = Ok(auth->Handle("signInAnonymously", "{}"));
    EXPECT_NE(first["localId"], second["localId"]);
    EXPECT_EQ(first["providerId"], "anonymous");
    EXPECT_EQ(first["expiresIn"], "3600");
    EXPECT_EQ(auth->VerifyIdToken(first["idToken"].get<std::string>()), first["localId"].get<std::string>());
    EXPECT_EQ(auth->VerifyAuthorization("Bearer " + first["idToken"].get<std::string>()),
              first["localId"].get<std::string>());
}

TEST_F(AuthServiceTest, TheSameProviderSubjectKeepsItsUserAcrossRestarts) {
    std::string ann;
    {
        auto auth = Open();
        const Json signedIn = SignInWith(*auth, "google.com", "ann");
        ann = signedIn["localId"];
        EXPECT_EQ(signedIn["providerData"][0]["providerId"], "google.com");
        EXPECT_EQ(SignInWith(*auth, "google.com", "ann")["localId"], ann);
        EXPECT_NE(SignInWith(*auth, "google.com", "bob")["localId"], ann);
        EXPECT_NE(SignInWith(*auth, "apple.com", "ann")["localId"], ann);
    }
    auto reopened = Open();
    EXPECT_EQ(SignInWith(*reopened, "google.com", "ann")["localId"], ann);
}

TEST_F(AuthServiceTest, RefreshGivesAFreshTokenOfTheSameUserUntilTheUserIsDeleted) {
    auto auth = Open();
    const Json session = SignInWith(*auth, "google.com", "ann");
    now_ += 3000;
    const Json refreshed = Ok(auth->Handle("refresh", Json{{"refreshToken", session["refreshToken"]}}.dump()));
    EXPECT_EQ(refreshed["localId"], session["localId"]);
    EXPECT_EQ(refreshed["providerId"], "google.com");
    now_ += 1000;  // the first token has expired, the refreshed one has not
    EXPECT_FALSE(auth->VerifyIdToken(session["idToken"].get<std::string>()));
    EXPECT_EQ(auth->VerifyIdToken(refreshed["idToken"].get<std::string>()), session["localId"].get<std::string>());

    EXPECT_EQ(auth->Handle("refresh", R"({"refreshToken":"not-a-token"})").status, 401);
    auth->DeleteUser(session["localId"]);
    EXPECT_EQ(auth->Handle("refresh", Json{{"refreshToken", session["refreshToken"]}}.dump()).status, 401);
    EXPECT_FALSE(auth->VerifyIdToken(refreshed["idToken"].get<std::string>()))
        << "the deleted user's unexpired token no longer opens calls";
    // A deleted provider user starts over as a new user.
    EXPECT_NE(SignInWith(*auth, "google.com", "ann")["localId"], session["localId"]);
}

TEST_F(AuthServiceTest, RefreshTokensAreKeptOnlyAsHashes) {
    std::string refreshToken;
    {
        auto auth = Open();
        refreshToken = Ok(auth->Handle("signInAnonymously", "{}"))["refreshToken"];
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / UserStore::FileName).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT token_hash FROM refresh_tokens", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_EQ(stored.size(), 64u);
    EXPECT_EQ(stored.find(refreshToken), std::string::npos);
}

TEST_F(AuthServiceTest, WithoutEmulationProviderTokensAreRefused) {
    std::string minted;
    {
        auto emulating = Open(true);
        minted = EmulatorToken(*emulating, "google.com", "ann");
    }
    // Same data folder, so the same signing key: the token is genuine, but
    // this server does not accept emulated providers.
    auto strict = Open(false);
    EXPECT_EQ(strict->Handle("emulator/idToken", R"({"providerId":"google.com","subject":"ann"})").status, 404);
    const AuthReply reply = strict->Handle("signInWithIdp", Json{{"providerId", "google.com"}, {"idToken", minted}}.dump());
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(Json::parse(reply.body)["error"]["status"], "UNAUTHENTICATED");
}

TEST_F(AuthServiceTest, BadSignInRequestsAreRefused) {
    auto auth = Open();
    const std::string googleToken = EmulatorToken(*auth, "google.com", "ann");
    const std::string idToken = Ok(auth->Handle("signInAnonymously", "{}"))["idToken"];
    struct Case {
        const char* action;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"signInWithIdp", "not json", 400},
        {"signInWithIdp", R"({"providerId":"facebook.com","idToken":"x"})", 400},
        {"signInWithIdp", R"({"providerId":"google.com"})", 400},
        // A Google token offered as an Apple one.
        {"signInWithIdp", Json{{"providerId", "apple.com"}, {"idToken", googleToken}}.dump(), 401},
        // The server's own ID token is not a provider token.
        {"signInWithIdp", Json{{"providerId", "google.com"}, {"idToken", idToken}}.dump(), 401},
        {"emulator/idToken", R"({"providerId":"google.com","subject":""})", 400},
        {"emulator/idToken", Json{{"providerId", "google.com"}, {"subject", std::string(300, 'a')}}.dump(), 400},
        {"refresh", "[]", 400},
        {"nosuchaction", "{}", 404},
    };
    for (const auto& c : cases) EXPECT_EQ(auth->Handle(c.action, c.body).status, c.status) << c.action << " " << c.body;
    // An emulator token is never a bearer token for calls.
    EXPECT_FALSE(auth->VerifyIdToken(googleToken));
}

TEST_F(AuthServiceTest, GeneratedKeyIsOwnerOnlyAndKeptAcrossRestarts) {
    std::string token;
    {
        auto auth = Open();
        token = Ok(auth->Handle("signInAnonymously", "{}"))["idToken"];
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir_.path() / SigningKey::FileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir_.path() / UserStore::FileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the user file is the server's alone";
    auto reopened = Open();
    EXPECT_TRUE(reopened->VerifyIdToken(token));
}

TEST_F(AuthServiceTest, AConfiguredKeyIsUsedAndTokensOfOtherKeysFail) {
    const std::string keyA(40, 'a');
    std::string token;
    {
        auto auth = Open(true, keyA);
        token = Ok(auth->Handle("signInAnonymously", "{}"))["idToken"];
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / SigningKey::FileName));
    EXPECT_TRUE(Open(true, keyA)->VerifyIdToken(token));
    EXPECT_FALSE(Open(true, std::string(40, 'b'))->VerifyIdToken(token));
    EXPECT_FALSE(Open(true)->VerifyIdToken(token));  // the generated key
}

TEST_F(AuthServiceTest, RefusesAShortKeyAKeyFileOthersCanReadAndANewerSchema) {
    std::string error;
    EXPECT_FALSE(SigningKey::Load("short", {}, dir_.path(), &error));
    EXPECT_NE(error.find("32"), std::string::npos);

    Open();  // writes the key file
    ::chmod((dir_.path() / SigningKey::FileName).c_str(), 0644);
    EXPECT_FALSE(SigningKey::Load("", {}, dir_.path(), &error));
    EXPECT_NE(error.find("0600"), std::string::npos);
    ::chmod((dir_.path() / SigningKey::FileName).c_str(), 0600);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / UserStore::FileName).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(UserStore::Open(dir_.path(), now_, &error));
    EXPECT_NE(error.find("newer"), std::string::npos);
}

} // namespace
} // namespace atl::server
