/*
 * Runs the sign-in service inside the test process, on a temporary data folder and a clock that
 * moves only when a test adds seconds to it. Requests go in as an action name and a JSON body, and
 * the tests check the status, the error text and the tokens that come back. A restart is played by
 * destroying one service and opening another on the same folder, so whatever still holds
 * afterwards was on disk. Some tests also open the SQLite file directly, to plant an old or newer
 * schema or to see what was stored. Expiry, retry grace, user recheck and rate limits are all
 * tested by moving that one clock, without waiting.
 */
#include "server/auth/AuthService.hpp"
#include "server/auth/SigningKey.hpp"
#include "server/auth/UserStore.hpp"

#include "TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <array>
#include <atomic>
#include <fstream>
#include <iterator>

namespace atl::server {
namespace {

using Json = nlohmann::json;
using testing::TempDir;

// Each test gets its own fixture, hence its own folder and clock. Services opened in one test
// share both, which is how restarts and several servers on one folder are set up.
class AuthServiceTest : public ::testing::Test {
protected:
    // Emulated providers are on by default because the Google and Apple sign-ins here need tokens
    // that the service mints itself. An empty key leaves the service to generate one in the data
    // folder.
    AuthSettings Settings(bool emulate = true, std::string key = {}) {
        AuthSettings settings;
        settings.dataDir = dir_.path();
        settings.emulateProviders = emulate;
        settings.signingKey = std::move(key);
        // Both clocks read now_, so one addition moves token expiry and the steady-clock intervals
        // together. The lambdas hold a pointer to the fixture, so a service must not outlive it.
        settings.now = [this] { return now_.load(); };
        settings.steadyClock = [this] { return std::chrono::steady_clock::time_point{} + std::chrono::seconds(now_); };
        return settings;
    }
    std::unique_ptr<AuthService> Open(bool emulate = true, std::string key = {}) { return Open(Settings(emulate, key)); }
    // A failed open is recorded with its reason, but null is still returned, since a fatal
    // assertion cannot be used in a function that returns a value. The settings are taken by
    // value, so a caller can open a second service from the same ones.
    std::unique_ptr<AuthService> Open(AuthSettings settings) {
        std::string error;
        auto service = AuthService::Open(std::move(settings), &error);
        EXPECT_TRUE(service) << error;
        return service;
    }
    static AuthReply Refresh(AuthService& auth, const std::string& refreshToken) {
        return auth.Handle("refresh", Json{{"refreshToken", refreshToken}}.dump());
    }
    // Parsing runs with exceptions off: a body that is not JSON gives a discarded value, which is
    // no object, and the result is an empty string rather than a throw.
    static std::string ErrorStatus(const AuthReply& reply) {
        const Json body = Json::parse(reply.body, nullptr, false);
        return body.is_object() && body.contains("error") ? body["error"].value("status", "") : "";
    }
    // The text starts with a code such as TOKEN_EXPIRED, which tells apart refusals that have the
    // same status.
    static std::string ErrorMessage(const AuthReply& reply) {
        const Json body = Json::parse(reply.body, nullptr, false);
        return body.is_object() && body.contains("error") ? body["error"].value("message", "") : "";
    }
    /// Every byte the sign-in service has on disk (the store and its log).
    std::string StoredBytes() {
        std::string bytes;
        // In write-ahead mode SQLite may hold recent rows only in the -wal file, so searching the
        // main file alone could miss a token just written. A side file that does not exist adds
        // nothing.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::ifstream in(dir_.path() / (std::string(UserStore::FileName) + suffix), std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), {});
        }
        return bytes;
    }
    // A wrong status is recorded and the body is parsed anyway, so the failure message shows the
    // answer. A body that is not JSON throws and ends the test.
    static Json Ok(const AuthReply& reply) {
        EXPECT_EQ(reply.status, 200) << reply.body;
        return Json::parse(reply.body);
    }
    // Mints a token as the named provider would for this subject. It works only on a service that
    // emulates providers; others answer 404, which Ok reports.
    static std::string EmulatorToken(AuthService& auth, const std::string& provider, const std::string& subject) {
        return Ok(auth.Handle("emulator/idToken", Json{{"providerId", provider}, {"subject", subject}}.dump()))["idToken"];
    }
    // Signs in by the same two steps as a client: obtain the provider's token, then trade it for a
    // session. The same provider and subject give the same user, but each call starts a new
    // sign-in with its own refresh token.
    static Json SignInWith(AuthService& auth, const std::string& provider, const std::string& subject) {
        const std::string token = EmulatorToken(auth, provider, subject);
        return Ok(auth.Handle("signInWithIdp", Json{{"providerId", provider}, {"idToken", token}}.dump()));
    }

    TempDir dir_;
    // Unix seconds, from a fixed start, so that each expiry in the tests can be worked out from
    // the additions alone.
    std::atomic<std::int64_t> now_{1'800'000'000};
};

TEST_F(AuthServiceTest, AnonymousSignInMakesANewUserEachTimeWithAWorkingToken) {
    auto auth = Open();
    const Json first = Ok(auth->Handle("signInAnonymously", "{}"));
    const Json second = Ok(auth->Handle("signInAnonymously", "{}"));
    EXPECT_NE(first["localId"], second["localId"]);
    EXPECT_EQ(first["providerId"], "anonymous");
    // An ID token lives one hour. The field is a string of seconds, not a number.
    EXPECT_EQ(first["expiresIn"], "3600");
    EXPECT_EQ(auth->VerifyIdToken(first["idToken"].get<std::string>()), first["localId"].get<std::string>());
    EXPECT_EQ(auth->VerifyAuthorization("Bearer " + first["idToken"].get<std::string>()),
              first["localId"].get<std::string>());
}

// A user is found by provider and subject together: bob at Google and ann at Apple are both
// different users from ann at Google.
TEST_F(AuthServiceTest, TheSameProviderSubjectKeepsItsUserAcrossRestarts) {
    std::string ann;
    {
        // The inner scope closes the service, so the reopened one can know ann only from the
        // folder.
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

// With the start as T, the first ID token ends at T+3600. The refresh at T+3000 gives one that
// lasts until T+6600, so at T+4000 only the second is valid.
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
    // This token still has 2600 seconds to run, so its refusal comes from the deletion and not
    // from expiry.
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
    // Reads the table with plain SQLite once the service is closed, so the check does not depend
    // on the store's own code.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / UserStore::FileName).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT token_hash FROM refresh_tokens", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The text belongs to the statement and is gone after finalize, so it is copied into a string
    // first.
    const std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // A SHA-256 digest is 32 bytes, which is 64 characters in hex.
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
    // Without emulation the minting action does not exist, so it is answered like an unknown
    // action (404) and not like a refused one.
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
    // A body that cannot be used is 400: not JSON, not an object, an unknown provider, or a
    // missing, empty or overlong field. A well-formed request whose token does not hold is 401,
    // and an unknown action is 404.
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
    // st_mode also carries the file type, so only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir_.path() / UserStore::FileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the user file is the server's alone";
    auto reopened = Open();
    // A key generated anew at the second start would have signed differently, and the token would
    // fail.
    EXPECT_TRUE(reopened->VerifyIdToken(token));
}

TEST_F(AuthServiceTest, AConfiguredKeyIsUsedAndTokensOfOtherKeysFail) {
    // Forty characters, since a key shorter than 32 is refused.
    const std::string keyA(40, 'a');
    std::string token;
    {
        auto auth = Open(true, keyA);
        token = Ok(auth->Handle("signInAnonymously", "{}"))["idToken"];
    }
    // A configured key is not written to the folder. This has to be checked before the last line
    // of the test, where opening without a key generates the file.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / SigningKey::FileName));
    EXPECT_TRUE(Open(true, keyA)->VerifyIdToken(token));
    EXPECT_FALSE(Open(true, std::string(40, 'b'))->VerifyIdToken(token));
    EXPECT_FALSE(Open(true)->VerifyIdToken(token));  // the generated key
}

TEST_F(AuthServiceTest, RefusesAShortKeyAKeyFileOthersCanReadAndANewerSchema) {
    std::string error;
    // Five characters: the refusal names the minimum length, so the operator knows what to change.
    EXPECT_FALSE(SigningKey::Load("short", {}, dir_.path(), &error));
    EXPECT_NE(error.find("32"), std::string::npos);

    // The service is destroyed at once, but it leaves behind both the key file and the user store
    // that the rest of the test alters.
    Open();  // writes the key file
    ::chmod((dir_.path() / SigningKey::FileName).c_str(), 0644);
    EXPECT_FALSE(SigningKey::Load("", {}, dir_.path(), &error));
    EXPECT_NE(error.find("0600"), std::string::npos);
    ::chmod((dir_.path() / SigningKey::FileName).c_str(), 0600);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / UserStore::FileName).c_str(), &db), SQLITE_OK);
    // A schema version far above the current one stands for a store written by a later program. It
    // must be refused, because this program cannot know what its tables mean.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(UserStore::Open(dir_.path(), now_, &error));
    EXPECT_NE(error.find("newer"), std::string::npos);
}

TEST_F(AuthServiceTest, ADeletedUserStaysRefusedAfterARestart) {
    // Bob is the control: a reopened service that refused everybody would pass the checks on ann
    // alone.
    Json ann, bob;
    {
        auto auth = Open();
        ann = SignInWith(*auth, "google.com", "ann");
        bob = Ok(auth->Handle("signInAnonymously", "{}"));
        auth->DeleteUser(ann["localId"]);
        EXPECT_FALSE(auth->VerifyIdToken(ann["idToken"].get<std::string>()));
    }
    // Nothing of the deletion lived in memory only: a new process refuses
    // the deleted user's unexpired ID token and its refresh token.
    auto reopened = Open();
    EXPECT_FALSE(reopened->VerifyIdToken(ann["idToken"].get<std::string>()));
    EXPECT_FALSE(reopened->VerifyAuthorization("Bearer " + ann["idToken"].get<std::string>()));
    // Missing, not Deleting: DeleteUser runs the deletion to its end, so after the restart no
    // trace of a step in progress remains.
    EXPECT_EQ(reopened->State(ann["localId"]), UserState::Missing);
    const AuthReply refresh = Refresh(*reopened, ann["refreshToken"]);
    EXPECT_EQ(refresh.status, 401);
    EXPECT_EQ(ErrorStatus(refresh), "UNAUTHENTICATED");
    // The signature alone still checks out: only the store tells.
    EXPECT_EQ(reopened->TokenUser(ann["idToken"].get<std::string>()), ann["localId"].get<std::string>());
    // Other users are untouched.
    EXPECT_EQ(reopened->VerifyIdToken(bob["idToken"].get<std::string>()), bob["localId"].get<std::string>());
    EXPECT_EQ(Refresh(*reopened, bob["refreshToken"]).status, 200);
}

// A server may remember for userRecheck that a user is live and skip the store for that long. So a
// deletion made elsewhere may go unseen for at most that interval.
TEST_F(AuthServiceTest, AUserDeletedByAnotherServerOnTheFolderIsRefusedHereWithinTheRecheck) {
    using namespace std::chrono_literals;
    for (const auto recheck : {0ms, 1000ms}) {
        SCOPED_TRACE(recheck.count());
        auto settings = Settings();
        settings.userRecheck = recheck;
        auto here = Open(settings);
        auto there = Open(settings);  // another server process on the same data folder
        const Json ann = Ok(here->Handle("signInAnonymously", "{}"));
        const std::string token = ann["idToken"];
        // This call also makes `here` remember the user as live. Without it the 1000 ms round
        // would have no remembered answer to outlast.
        ASSERT_EQ(here->VerifyIdToken(token), ann["localId"].get<std::string>());
        there->DeleteUser(ann["localId"]);
        EXPECT_FALSE(there->VerifyIdToken(token)) << "at once where it was deleted";
        // Only the round with no memory demands an immediate refusal here. With 1000 ms the old
        // answer is still allowed at this point, so nothing is asserted about it.
        if (recheck.count() == 0) {
            EXPECT_FALSE(here->VerifyIdToken(token)) << "no memory: at once here too";
        }
        // One second is exactly the 1000 ms recheck, so the remembered answer has run out and the
        // store is asked again.
        now_ += 1;
        EXPECT_FALSE(here->VerifyIdToken(token));
        EXPECT_EQ(here->State(ann["localId"]), UserState::Missing);
    }
}

// A deletion begins and then is either cancelled or finished. Each step is stored, so a server
// that stops halfway finds the user in UsersBeingDeleted at its next start and can go on from
// there.
TEST_F(AuthServiceTest, TheStepsOfADeletionAreKeptAndRefuseTheUserInBetween) {
    std::string uid, idToken, refreshToken;
    {
        auto auth = Open();
        const Json ann = SignInWith(*auth, "google.com", "ann");
        uid = ann["localId"];
        idToken = ann["idToken"];
        refreshToken = ann["refreshToken"];
        ASSERT_EQ(auth->BeginDeletion(uid), DeletionStart::Began);
        // NotLive covers both a user already being deleted and, as the end of the test shows, one
        // that is gone.
        EXPECT_EQ(auth->BeginDeletion(uid), DeletionStart::NotLive) << "one deletion at a time";
    }
    auto auth = Open();
    EXPECT_EQ(auth->UsersBeingDeleted(), std::vector<std::string>{uid});
    EXPECT_EQ(auth->State(uid), UserState::Deleting);
    EXPECT_FALSE(auth->VerifyIdToken(idToken));
    // Refused for now, but not for good: the deletion may still be undone.
    const AuthReply refresh = Refresh(*auth, refreshToken);
    // The status tells the client what to do with its token: 503 means keep it and try later,
    // while 401 would mean the sign-in is over.
    EXPECT_EQ(refresh.status, 503);
    EXPECT_EQ(ErrorStatus(refresh), "UNAVAILABLE");
    const std::string provider = EmulatorToken(*auth, "google.com", "ann");
    EXPECT_EQ(auth->Handle("signInWithIdp", Json{{"providerId", "google.com"}, {"idToken", provider}}.dump()).status,
              503);

    // After the cancellation the very same tokens work again, so the refusals in between neither
    // used up nor revoked the refresh token.
    ASSERT_TRUE(auth->CancelDeletion(uid));
    EXPECT_EQ(auth->VerifyIdToken(idToken), uid);
    const Json renewed = Ok(Refresh(*auth, refreshToken));
    EXPECT_EQ(renewed["localId"], uid);

    ASSERT_EQ(auth->BeginDeletion(uid), DeletionStart::Began);
    ASSERT_TRUE(auth->FinishDeletion(uid));
    EXPECT_TRUE(auth->UsersBeingDeleted().empty());
    EXPECT_EQ(Refresh(*auth, renewed["refreshToken"]).status, 401);
    EXPECT_EQ(auth->BeginDeletion(uid), DeletionStart::NotLive);
    // Finishing also frees the provider identity; otherwise ann would still lead to the deleted
    // user.
    EXPECT_NE(SignInWith(*auth, "google.com", "ann")["localId"], uid) << "the subject starts over";
}

// A family is the chain of refresh tokens that descend from one sign-in, with one current token at
// its end. Here the phone's chain is first, second, third, and the tablet's chain belongs to the
// same user but is separate.
TEST_F(AuthServiceTest, EachRefreshReplacesTheRefreshTokenAndAReusedOneSignsTheFamilyOut) {
    auto auth = Open();
    const Json phone = SignInWith(*auth, "google.com", "ann");
    const Json tablet = SignInWith(*auth, "google.com", "ann");  // another sign-in: a family of its own
    const std::string first = phone["refreshToken"];

    now_ += 600;
    const Json second = Ok(Refresh(*auth, first));
    EXPECT_EQ(second["localId"], phone["localId"]);
    EXPECT_EQ(second["providerId"], "google.com");
    ASSERT_NE(second["refreshToken"], first);
    now_ += 600;
    const Json third = Ok(Refresh(*auth, second["refreshToken"]));
    ASSERT_NE(third["refreshToken"], second["refreshToken"]);
    ASSERT_NE(third["refreshToken"], first);

    // None of them is kept in clear, replaced or current.
    const std::string stored = StoredBytes();
    // The hashes are on disk, but a search for the clear text must find nothing, for the current
    // token as much as for the replaced ones.
    for (const auto& token : {first, second["refreshToken"].get<std::string>(), third["refreshToken"].get<std::string>()}) {
        EXPECT_EQ(stored.find(token), std::string::npos);
    }

    // A replaced token shown again: someone else has a copy. The whole
    // family goes, the current token too; the other sign-in stays.
    now_ += 600;
    // The first token was replaced at 600 seconds and comes back at 1800, so 1200 seconds have
    // passed: too late to count as a retry of a lost answer.
    const AuthReply reused = Refresh(*auth, first);
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(ErrorStatus(reused), "UNAUTHENTICATED");
    EXPECT_EQ(ErrorMessage(reused).rfind("INVALID_REFRESH_TOKEN", 0), 0u) << ErrorMessage(reused);
    // This was the current token and had never been used, so only the end of the family explains
    // its refusal.
    EXPECT_EQ(Refresh(*auth, third["refreshToken"]).status, 401);
    EXPECT_EQ(Refresh(*auth, second["refreshToken"]).status, 401);
    EXPECT_EQ(Ok(Refresh(*auth, tablet["refreshToken"]))["localId"], phone["localId"]);
    // The ID tokens already given stay good until they expire.
    EXPECT_TRUE(auth->VerifyIdToken(third["idToken"].get<std::string>()));
}

TEST_F(AuthServiceTest, ARefreshWhoseAnswerWasLostMayBeRetriedShortlyAfter) {
    auto settings = Settings();
    // For 60 seconds after a token is replaced, showing it again counts as a retry and gets a new
    // successor instead of ending the family.
    settings.refreshRetryGrace = 60;
    auto auth = Open(std::move(settings));
    const std::string first = Ok(auth->Handle("signInAnonymously", "{}"))["refreshToken"];
    const std::string lost = Ok(Refresh(*auth, first))["refreshToken"];
    // The client never saw `lost` and tries again with the token it has.
    now_ += 30;
    // At 30 seconds the first token is still within its grace. The retry makes a different
    // successor, and that one takes the place of `lost`.
    const Json retried = Ok(Refresh(*auth, first));
    const std::string kept = retried["refreshToken"];
    EXPECT_NE(kept, lost);
    now_ += 30;
    const std::string next = Ok(Refresh(*auth, kept))["refreshToken"];
    // The superseded answer is a stolen copy if it ever shows up: it ends
    // the family.
    EXPECT_EQ(Refresh(*auth, lost).status, 401);
    EXPECT_EQ(Refresh(*auth, next).status, 401);

    // Past the grace, a retry is a reuse like any other.
    const std::string again = Ok(auth->Handle("signInAnonymously", "{}"))["refreshToken"];
    const std::string replacement = Ok(Refresh(*auth, again))["refreshToken"];
    // One second past the 60 of grace, so the repeat ends the family and takes the unused
    // replacement with it.
    now_ += 61;
    EXPECT_EQ(Refresh(*auth, again).status, 401);
    EXPECT_EQ(Refresh(*auth, replacement).status, 401);
}

// Every refresh issues a token with a full lifetime of its own, so a player is signed out by
// staying away too long and not by the age of the sign-in.
TEST_F(AuthServiceTest, RefreshTokensLiveTheirLifetimeFromTheirOwnRefresh) {
    constexpr std::int64_t kDay = 86400;
    auto settings = Settings();
    settings.refreshTokenLifetime = 10 * kDay;
    auto auth = Open(settings);
    const Json session = Ok(auth->Handle("signInAnonymously", "{}"));
    std::string token = session["refreshToken"];
    // A player who comes back within the lifetime each time stays signed in.
    for (int visit = 0; visit < 4; ++visit) {
        // The visits fall on days 9, 18, 27 and 36, each one day before its token ends, so the
        // sign-in reaches far beyond the ten days of one token.
        now_ += 9 * kDay;
        token = Ok(Refresh(*auth, token))["refreshToken"];
    }
    const std::string unused = Ok(auth->Handle("signInAnonymously", "{}"))["refreshToken"];
    // Both tokens were issued on day 36 and are now exactly ten days old: a token whose age equals
    // the lifetime has already expired.
    now_ += 10 * kDay;
    for (const auto& expired : {token, unused}) {
        const AuthReply reply = Refresh(*auth, expired);
        EXPECT_EQ(reply.status, 401);
        // rfind from position 0 that returns 0 means the message starts with this code.
        EXPECT_EQ(ErrorMessage(reply).rfind("TOKEN_EXPIRED", 0), 0u) << ErrorMessage(reply);
    }
    // An expired token is not kept past a restart either.
    auth.reset();
    auth = Open(settings);
    // The reason changes from expired to invalid because the row has been removed, and the service
    // no longer knows that the token ever existed.
    EXPECT_EQ(ErrorMessage(Refresh(*auth, token)).rfind("INVALID_REFRESH_TOKEN", 0), 0u);
    EXPECT_EQ(StoredBytes().find(unused), std::string::npos);
}

TEST_F(AuthServiceTest, SignOutRevokesThatSignInOnly) {
    auto auth = Open();
    const Json phone = SignInWith(*auth, "google.com", "ann");
    const Json tablet = SignInWith(*auth, "google.com", "ann");
    // One refresh first, so that the sign-out has a replaced and a current token of the phone to
    // revoke.
    const std::string phoneNow = Ok(Refresh(*auth, phone["refreshToken"]))["refreshToken"];

    const AuthReply out = auth->Handle("signOut", Json{{"refreshToken", phoneNow}}.dump());
    EXPECT_EQ(out.status, 200);
    EXPECT_EQ(out.body, "{}");
    EXPECT_EQ(Refresh(*auth, phoneNow).status, 401);
    EXPECT_EQ(Refresh(*auth, phone["refreshToken"]).status, 401);
    EXPECT_EQ(Refresh(*auth, tablet["refreshToken"]).status, 200);

    struct Case {
        std::string body;
        int status;
    };
    // Signing out succeeds for any token of acceptable form, so a client may repeat it. Only a
    // missing, overlong or unreadable token is 400.
    const Case cases[] = {
        {Json{{"refreshToken", phoneNow}}.dump(), 200},       // signed out already
        {R"({"refreshToken":"never-issued"})", 200},          // tells nothing about which tokens exist
        {R"({})", 400},
        {"not json", 400},
        {Json{{"refreshToken", std::string(5000, 'a')}}.dump(), 400},
    };
    for (const auto& c : cases) EXPECT_EQ(auth->Handle("signOut", c.body).status, c.status) << c.body;
}

TEST_F(AuthServiceTest, AStoreOfTheFirstSchemaIsMigratedAndItsSignInsKeepWorking) {
    // A user store as the first schema left it: one Google user with a
    // refresh token made long ago (tokens of that schema never expired).
    const std::string legacyToken = "bGVnYWN5LXJlZnJlc2gtdG9rZW4tb2YtdGhlLWZpcnN0LXNjaGVtYQ";
    // Hashed here with OpenSSL rather than by the service, so the test fixes the stored form:
    // SHA-256 in lower-case hex. Were that form to change, tokens in existing stores would stop
    // matching.
    std::string legacyHash;
    {
        std::array<unsigned char, 32> digest{};
        unsigned int length = 0;
        EVP_Digest(legacyToken.data(), legacyToken.size(), digest.data(), &length, EVP_sha256(), nullptr);
        for (unsigned int i = 0; i < length; ++i) {
            static constexpr char kHex[] = "0123456789abcdef";
            // The high half of the byte comes first: 0xaf becomes "a" and then "f".
            legacyHash += kHex[digest[i] >> 4];
            legacyHash += kHex[digest[i] & 15];
        }
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_.path() / UserStore::FileName).c_str(), &db), SQLITE_OK);
        // The old refresh_tokens table has no family and no expiry, only a creation time, so the
        // migration has to supply what the newer rules need. user_version=1 is what marks the file
        // as the first schema.
        const std::string sql = R"sql(
CREATE TABLE users (local_id TEXT PRIMARY KEY, created_at INTEGER NOT NULL);
CREATE TABLE identities (provider TEXT NOT NULL, subject TEXT NOT NULL,
  local_id TEXT NOT NULL REFERENCES users(local_id) ON DELETE CASCADE, PRIMARY KEY (provider, subject));
CREATE INDEX identities_by_user ON identities(local_id);
CREATE TABLE refresh_tokens (token_hash TEXT PRIMARY KEY,
  local_id TEXT NOT NULL REFERENCES users(local_id) ON DELETE CASCADE, created_at INTEGER NOT NULL);
CREATE INDEX refresh_tokens_by_user ON refresh_tokens(local_id);
INSERT INTO users VALUES('legacyUser', 1000);
INSERT INTO identities VALUES('google.com', 'ann', 'legacyUser');
INSERT INTO refresh_tokens VALUES(')sql" + legacyHash + R"sql(', 'legacyUser', 1000);
PRAGMA user_version=1;
)sql";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    auto auth = Open();
    // The row dates from second 1000 while the clock stands at 1.8 billion, so a lifetime counted
    // from its creation would have ended long ago. The migrated token must still be good for a
    // refresh.
    const Json refreshed = Ok(Refresh(*auth, legacyToken));
    EXPECT_EQ(refreshed["localId"], "legacyUser");
    EXPECT_EQ(refreshed["providerId"], "google.com");
    EXPECT_NE(refreshed["refreshToken"], legacyToken);
    now_ += 3600;
    EXPECT_EQ(Refresh(*auth, legacyToken).status, 401) << "the old token is replaced like any other";
    // Reusing the old token ended that sign-in, not the user: the migrated identity still leads to
    // the same account.
    EXPECT_EQ(SignInWith(*auth, "google.com", "ann")["localId"], "legacyUser");

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / UserStore::FileName).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The file itself must carry the new version, or the next start would take it for a
    // first-schema store again.
    EXPECT_EQ(sqlite3_column_int(statement, 0), UserStore::SchemaVersion);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// The rule is the same for both sources: any permission bit for group or others refuses the file,
// write-only ones included, while an owner's read-only 0400 is accepted.
TEST_F(AuthServiceTest, AKeyFileIsRefusedWhenOthersMayReadOrChangeItWhereverItComesFrom) {
    const std::string key(40, 'k');
    const auto configured = dir_.path() / "configured.key";
    {
        std::ofstream out(configured);
        out << key << "\n";
    }
    struct Case {
        const char* source;
        ::mode_t mode;
        bool accepted;
    };
    const Case cases[] = {
        {"configured", 0600, true},  {"configured", 0400, true},  {"configured", 0640, false},
        {"configured", 0604, false}, {"configured", 0620, false}, {"configured", 0602, false},
        {"data folder", 0600, true}, {"data folder", 0640, false}, {"data folder", 0644, false},
        {"data folder", 0660, false},
    };
    // The configured file does not exist as a setting yet, so this start generates the folder's
    // key, which half of the cases then use.
    Open();  // writes signing.key into the data folder
    const auto generated = dir_.path() / SigningKey::FileName;
    for (const auto& c : cases) {
        const bool fromConfigured = std::string(c.source) == "configured";
        const auto& file = fromConfigured ? configured : generated;
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        std::string error;
        // An empty path means that no key file is configured, and Load falls back to the one in
        // the data folder.
        const auto loaded = SigningKey::Load("", fromConfigured ? configured : std::filesystem::path(), dir_.path(), &error);
        EXPECT_EQ(loaded.has_value(), c.accepted) << c.source << " " << std::oct << c.mode;
        if (!c.accepted) {
            // The refusal must name the file and the remedy, since the operator has to know which
            // of the two to change.
            EXPECT_NE(error.find(file.string()), std::string::npos) << error;
            EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
        } else if (fromConfigured) {
            EXPECT_EQ(loaded, key) << "the line end is not part of the key";
        }
        // The same refusal reaches whoever starts the service.
        auto settings = Settings();
        if (fromConfigured) settings.signingKeyFile = configured;
        std::string openError;
        // AuthService::Open is called directly because the fixture's Open would record each
        // expected refusal as a failure.
        EXPECT_EQ(AuthService::Open(settings, &openError) != nullptr, c.accepted) << c.source << " " << openError;
        ::chmod(file.c_str(), 0600);
    }
    // A configured key may be a link (secret mounts are), judged by what it
    // points to; a configured file that is no key is refused too.
    const auto link = dir_.path() / "link.key";
    // chmod and the permission check both follow the link, so changing the target's mode below
    // changes the verdict on the link.
    ASSERT_EQ(::symlink(configured.c_str(), link.c_str()), 0);
    std::string error;
    EXPECT_EQ(SigningKey::Load("", link, dir_.path(), &error), key) << error;
    ::chmod(configured.c_str(), 0644);
    EXPECT_FALSE(SigningKey::Load("", link, dir_.path(), &error));
    EXPECT_FALSE(SigningKey::Load("", dir_.path(), dir_.path(), &error)) << "a folder";
    // A configured file that is missing is an error. The folder holds a usable generated key at
    // this point, and falling back to it would silently sign with a different key.
    EXPECT_FALSE(SigningKey::Load("", dir_.path() / "missing.key", dir_.path(), &error));
    {
        // Truncating keeps the file's mode, which is still 0644 here. It is set to 0600 before
        // loading so that the length, and not the mode, is what gets refused.
        std::ofstream out(configured, std::ios::trunc);
        out << "short\n";
    }
    ::chmod(configured.c_str(), 0600);
    EXPECT_FALSE(SigningKey::Load("", configured, dir_.path(), &error));
    EXPECT_NE(error.find("32"), std::string::npos);
}

// Two limits apply to each address: one on new users per hour, one on sign-in calls per minute.
// Both refill steadily with the clock, and the message tells which of them refused.
TEST_F(AuthServiceTest, SignUpsAndSignInsAreLimitedPerAddress) {
    auto settings = Settings();
    settings.signUpsPerHour = 3;
    settings.signInsPerMinute = 4;
    auto auth = Open(settings);
    auto anonymous = [&](std::string_view peer) { return auth->Handle("signInAnonymously", "{}", peer); };
    for (int i = 0; i < 3; ++i) ASSERT_EQ(anonymous("203.0.113.7").status, 200) << i;
    const AuthReply refused = anonymous("203.0.113.7");
    // The fourth sign-up of the hour from this address; three are allowed.
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(ErrorStatus(refused), "RESOURCE_EXHAUSTED");
    EXPECT_NE(ErrorMessage(refused).find("sign-ups"), std::string::npos);
    // The same address written as IPv4-mapped IPv6 shares the limit.
    EXPECT_EQ(anonymous("::ffff:203.0.113.7").status, 429);
    EXPECT_EQ(anonymous("203.0.113.8").status, 200);
    // An IPv6 host holds a whole /64: its addresses share one limit.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(anonymous("2001:db8:1:2::" + std::to_string(i + 1)).status, 200) << i;
    // The first 64 bits are 2001:db8:1:2 as in the three calls above, so this is a fourth sign-up.
    // The next address differs in the fourth group and starts afresh.
    EXPECT_EQ(anonymous("2001:db8:1:2:ffff::9").status, 429);
    EXPECT_EQ(anonymous("2001:db8:1:3::1").status, 200);
    // The bucket refills: 3 an hour is one every 20 minutes.
    now_ += 20 * 60;
    // 1200 seconds refill exactly one sign-up, so the first call passes and the next one is
    // refused.
    EXPECT_EQ(anonymous("203.0.113.7").status, 200);
    EXPECT_EQ(anonymous("203.0.113.7").status, 429);

    // A first provider sign-in makes a user and is a sign-up; a returning
    // one is a sign-in only.
    auto idp = [&](std::string_view peer, const std::string& subject) {
        // The token is minted without a peer address, so this step does not count against the
        // address under test.
        const std::string token = EmulatorToken(*auth, "google.com", subject);
        return auth->Handle("signInWithIdp", Json{{"providerId", "google.com"}, {"idToken", token}}.dump(), peer);
    };
    now_ += 3600;
    // Ann, bob and cid use up the three sign-ups, and ann's return makes the fourth sign-in of the
    // minute. The fifth call is then stopped by the sign-in limit.
    const Json ann = Json::parse(idp("198.51.100.1", "ann").body);
    ASSERT_TRUE(ann.contains("localId"));
    EXPECT_EQ(idp("198.51.100.1", "bob").status, 200);
    EXPECT_EQ(idp("198.51.100.1", "cid").status, 200);
    EXPECT_EQ(idp("198.51.100.1", "ann").status, 200) << "a returning user is no sign-up";
    const AuthReply signIns = idp("198.51.100.1", "ann");
    EXPECT_EQ(signIns.status, 429);
    EXPECT_NE(ErrorMessage(signIns).find("sign-ins"), std::string::npos);
    // A minute refills all four sign-ins but only a twentieth of a sign-up, so eve is now stopped
    // by the other limit while ann still gets in.
    now_ += 60;
    const AuthReply signUps = idp("198.51.100.1", "eve");
    EXPECT_EQ(signUps.status, 429) << "three sign-ups this hour from here already";
    EXPECT_NE(ErrorMessage(signUps).find("sign-ups"), std::string::npos);
    EXPECT_EQ(idp("198.51.100.1", "ann").status, 200);

    // Refreshes and sign-outs share the sign-in limit.
    now_ += 3600;
    std::string token = ann["refreshToken"];
    // Each refresh replaces the token, so the loop has to carry the new one forward; repeating the
    // old one would test the retry rules instead. The four calls use up the minute for a new
    // address.
    for (int i = 0; i < 4; ++i) {
        const AuthReply reply = auth->Handle("refresh", Json{{"refreshToken", token}}.dump(), "192.0.2.5");
        ASSERT_EQ(reply.status, 200) << i;
        token = Json::parse(reply.body)["refreshToken"];
    }
    EXPECT_EQ(auth->Handle("refresh", Json{{"refreshToken", token}}.dump(), "192.0.2.5").status, 429);
    EXPECT_EQ(auth->Handle("signOut", Json{{"refreshToken", token}}.dump(), "192.0.2.5").status, 429);
    // This works only if the limit is checked before the token is touched: the throttled refresh
    // did not replace it and the throttled sign-out did not revoke it.
    EXPECT_EQ(Refresh(*auth, token).status, 200) << "a throttled refresh changed nothing";
}

// Zero switches a limit off rather than allowing nothing. The clock stands still through all 200
// sign-ups, so no refill can account for their success.
TEST_F(AuthServiceTest, LimitsOfZeroLetEverySignInThrough) {
    auto settings = Settings();
    settings.signUpsPerHour = 0;
    settings.signInsPerMinute = 0;
    auto auth = Open(settings);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(auth->Handle("signInAnonymously", "{}").status, 200) << i;
}

} // namespace
} // namespace atl::server
