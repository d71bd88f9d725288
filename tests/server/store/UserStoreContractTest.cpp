// What the sign-in service's users' store promises, on each implementation
// from one table of cases: the SQLite file of one server, and the
// PostgreSQL database several servers share (two stores on one database
// standing for two servers).

#include "StoreBackends.hpp"
#include "server/auth/UserStore.hpp"
#include "server/postgres/PostgresUserStore.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>

namespace atl::server::testing {
namespace {

// The tests pass the time in as a number instead of reading a clock, so ages are exact: a token
// started at kNow and shown at kNow + 1 is 1 old.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kLifetime = 1000;
// How long after its replacement a token may still be shown again. The rotation table below tries
// both sides: 1 after the replacement is accepted, 61 after is not.
constexpr std::int64_t kGrace = 60;

class UserStoreContractTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (!backend_.Prepare()) {
            // A skip raised in SetUp also keeps the test body from running, so no body meets a
            // null `users_` this way.
            if (backend_.skipped()) GTEST_SKIP() << "no PostgreSQL on this machine (scripts/setup installs it)";
            return;
        }
        users_ = Open();
        // A fatal failure here stops the test before its body, which is why the bodies use
        // `users_` without checking it.
        ASSERT_TRUE(users_);
    }

    /// Another store on the same users, as another server (or, for SQLite,
    /// another process on the same data folder) has.
    std::unique_ptr<UserStorage> Open() {
        std::string error;
        std::unique_ptr<UserStorage> store;
        if (!backend_.postgres()) {
            store = UserStore::Open(backend_.dir(), kNow, &error);
        } else {
            // Every call makes a pool of its own, so two stores opened by one test have only the
            // database in common, as two servers would.
            store = PostgresUserStore::Open(PostgresStore::MakePool(backend_.PostgresSettings()), &error);
        }
        // ASSERT_TRUE needs a function returning void, so a failed open is only recorded here.
        // Tests that open a second store assert on the result before using it.
        EXPECT_TRUE(store) << error;
        return store;
    }

    std::string User() {
        auto id = users_->CreateUser(kNow);
        EXPECT_TRUE(id);
        // A failed creation has already been recorded by the line above; the empty id merely lets
        // the caller carry on without reading an empty optional.
        return id.value_or("");
    }

    // Declared before `users_` because members are destroyed in reverse order: the store closes
    // first, while the backend it works on still exists.
    StoreBackend backend_{GetParam()};
    std::unique_ptr<UserStorage> users_;
};

TEST_P(UserStoreContractTest, AUserIsLiveUntilItsDeletionBeginsAndGoneAfterIt) {
    const std::string id = User();
    EXPECT_EQ(id.size(), 28u);
    EXPECT_EQ(users_->State(id), UserState::Live);
    EXPECT_EQ(users_->State("nobody"), UserState::Missing);
    // Started while the user is live, so that the steps below can show what a deletion does to a
    // token that already exists.
    ASSERT_TRUE(users_->StartRefreshFamily("h1", id, kNow));
    EXPECT_TRUE(users_->BeginDeletion(id, kNow));
    EXPECT_FALSE(users_->BeginDeletion(id, kNow)) << "a deletion begins once";
    EXPECT_EQ(users_->State(id), UserState::Deleting);
    EXPECT_EQ(users_->UsersBeingDeleted(), std::vector<std::string>{id});
    EXPECT_FALSE(users_->StartRefreshFamily("h2", id, kNow)) << "no new sign-in while deleting";
    std::string localId;
    // The token is still known at this point; the answer names the deletion as the reason for the
    // refusal, unlike the Unknown after DeleteUser.
    EXPECT_EQ(users_->RotateRefreshToken("h1", "h3", kNow, kLifetime, kGrace, localId), Rotation::Deleting);
    EXPECT_TRUE(users_->CancelDeletion(id));
    EXPECT_EQ(users_->State(id), UserState::Live);
    EXPECT_TRUE(users_->UsersBeingDeleted().empty());
    // The deletion was cancelled above, so this also shows that DeleteUser works on a live user,
    // without BeginDeletion in force.
    EXPECT_TRUE(users_->DeleteUser(id));
    EXPECT_EQ(users_->State(id), UserState::Missing);
    EXPECT_EQ(users_->RotateRefreshToken("h1", "h4", kNow, kLifetime, kGrace, localId), Rotation::Unknown)
        << "the user's tokens went with it";
}

TEST_P(UserStoreContractTest, AnIdentityMapsToOneUserAndItsProviders) {
    auto found = users_->FindIdentity("google.com", "sub-1");
    // An identity that nobody has is an answer, not a failure: the optional is filled and its
    // state is Missing.
    ASSERT_TRUE(found);
    EXPECT_EQ(found->state, UserState::Missing);
    auto made = users_->CreateIdentityUser("google.com", "sub-1", kNow);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->state, UserState::Live);
    // Creating the same identity again must return the user made the first time, so a repeated
    // sign-in needs no lookup before it.
    auto again = users_->CreateIdentityUser("google.com", "sub-1", kNow);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->localId, made->localId);
    EXPECT_EQ(users_->FindIdentity("google.com", "sub-1")->localId, made->localId);
    // The key is provider and subject together: the same "sub-1" from another provider belongs to
    // another user.
    EXPECT_NE(users_->CreateIdentityUser("apple.com", "sub-1", kNow)->localId, made->localId);
    // Comparing the whole list shows that the repeated creation added no second "google.com" and
    // that the "apple.com" identity did not land on this user.
    EXPECT_EQ(users_->Providers(made->localId), std::vector<std::string>{"google.com"});
    EXPECT_TRUE(users_->Providers(User()).empty());
    ASSERT_TRUE(users_->BeginDeletion(made->localId, kNow));
    EXPECT_EQ(users_->FindIdentity("google.com", "sub-1")->state, UserState::Deleting);
    ASSERT_TRUE(users_->DeleteUser(made->localId));
    EXPECT_EQ(users_->FindIdentity("google.com", "sub-1")->state, UserState::Missing);
}

TEST_P(UserStoreContractTest, RefreshTokensRotateAndACopyShownAgainRevokesTheFamily) {
    const std::string id = User();
    ASSERT_TRUE(users_->StartRefreshFamily("a1", id, kNow));
    ASSERT_TRUE(users_->StartRefreshFamily("b1", id, kNow)) << "a second sign-in, a family of its own";
    // The rows run in order on one store, each from the state the rows above left, so they can't
    // be reordered or run alone. Times are measured from a token's own history: a3 is replaced at
    // kNow + 3 and shown at kNow + 64, 61 later against a grace of 60. b2 is made at kNow + 6 and
    // shown at kNow + 1007, 1001 later against a lifetime of 1000. Its refusal means b3 was never
    // stored, hence Unknown.
    const struct {
        const char* presented;
        const char* replacement;
        std::int64_t at;
        Rotation expected;
    } steps[] = {
        {"a1", "a2", kNow + 1, Rotation::Rotated},
        {"a2", "a3", kNow + 2, Rotation::Rotated},
        // a2 again within the grace, while a3 was never used: the answer
        // of the last refresh was lost; a3 is superseded by a4.
        {"a2", "a4", kNow + 3, Rotation::Rotated},
        // a3, replaced by a4, shown again past the grace: a copy.
        {"a3", "a5", kNow + 3 + kGrace + 1, Rotation::Reused},
        // The family is gone: its newest token too.
        {"a4", "a6", kNow + 3 + kGrace + 2, Rotation::Unknown},
        // The other sign-in's family is untouched.
        {"b1", "b2", kNow + 6, Rotation::Rotated},
        {"b2", "b3", kNow + 7 + kLifetime, Rotation::Expired},
        {"b3", "b4", kNow + 8, Rotation::Unknown},
        {"never", "n2", kNow, Rotation::Unknown},
    };
    for (const auto& step : steps) {
        // Fresh for each step, so an id left by an earlier rotation can't satisfy the check below.
        std::string localId;
        EXPECT_EQ(users_->RotateRefreshToken(step.presented, step.replacement, step.at, kLifetime, kGrace, localId),
                  step.expected)
            << step.presented;
        if (step.expected == Rotation::Rotated) {
            EXPECT_EQ(localId, id) << step.presented;
        }
    }
}

TEST_P(UserStoreContractTest, SignOutAndExpiryForgetTokens) {
    const std::string id = User();
    ASSERT_TRUE(users_->StartRefreshFamily("s1", id, kNow));
    // Already 2000 old at kNow, twice the lifetime, so the clean-up below must take it.
    ASSERT_TRUE(users_->StartRefreshFamily("old", id, kNow - 2 * kLifetime));
    EXPECT_TRUE(users_->RevokeRefreshFamily("s1"));
    // Revoking a token the store doesn't know succeeds, so signing out twice is no error.
    EXPECT_TRUE(users_->RevokeRefreshFamily("not-a-token"));
    EXPECT_TRUE(users_->ForgetExpiredRefreshTokens(kNow, kLifetime));
    std::string localId;
    EXPECT_EQ(users_->RotateRefreshToken("s1", "s2", kNow, kLifetime, kGrace, localId), Rotation::Unknown);
    // Unknown rather than Expired is the proof that the clean-up removed the token; one merely too
    // old but still stored answers Expired, as b2 does in the rotation test.
    EXPECT_EQ(users_->RotateRefreshToken("old", "o2", kNow, kLifetime, kGrace, localId), Rotation::Unknown);
    EXPECT_TRUE(users_->Healthy());
}

TEST_P(UserStoreContractTest, TwoServersSigningInOneNewIdentityMakeOneUser) {
    auto other = Open();
    ASSERT_TRUE(other);
    constexpr int kThreads = 6;
    std::barrier start(kThreads);
    std::mutex mutex;
    std::set<std::string> ids;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Odd threads use the second store and even ones the first, three each, so the race
            // runs both between stores and between threads sharing one.
            UserStorage& on = t % 2 ? *other : *users_;
            start.arrive_and_wait();
            auto identity = on.CreateIdentityUser("google.com", "racer", kNow);
            if (!identity) {
                failures++;
                return;
            }
            std::lock_guard lock(mutex);
            ids.insert(identity->localId);
        });
    }
    for (auto& thread : threads) thread.join();
    // Checked beside the set, because one id alone would also result if one thread succeeded and
    // the other five failed.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(ids.size(), 1u);
}

TEST_P(UserStoreContractTest, OneTokenRefreshedOnTwoServersAtOnceRotatesOnce) {
    // A copy of a refresh token used beside the real one, with no grace
    // for a lost answer (-1): one of the two refreshes wins, the other
    // finds the token replaced and revokes the family, never both get a
    // live token.
    auto other = Open();
    ASSERT_TRUE(other);
    const std::string id = User();
    // Which thread wins varies, so the race is run several times. Each round needs a new token,
    // since the round before ended with its family revoked.
    for (int round = 0; round < 8; ++round) {
        const std::string token = "t" + std::to_string(round);
        ASSERT_TRUE(users_->StartRefreshFamily(token, id, kNow));
        std::barrier start(2);
        // Each thread writes only its own element and both are read after the joins, so no lock is
        // needed.
        Rotation results[2];
        std::thread a([&] {
            start.arrive_and_wait();
            std::string localId;
            results[0] = users_->RotateRefreshToken(token, token + "-a", kNow + 1, kLifetime, -1, localId);
        });
        std::thread b([&] {
            start.arrive_and_wait();
            std::string localId;
            results[1] = other->RotateRefreshToken(token, token + "-b", kNow + 1, kLifetime, -1, localId);
        });
        a.join();
        b.join();
        const int rotated = (results[0] == Rotation::Rotated) + (results[1] == Rotation::Rotated);
        EXPECT_EQ(rotated, 1) << "round " << round;
        const int reused = (results[0] == Rotation::Reused) + (results[1] == Rotation::Reused);
        EXPECT_EQ(reused, 1) << "round " << round;
        // The copy revoked the family: the winner's new token is dead too.
        std::string localId;
        EXPECT_EQ(users_->RotateRefreshToken(results[0] == Rotation::Rotated ? token + "-a" : token + "-b", token + "-c",
                                             kNow + 2, kLifetime, -1, localId),
                  Rotation::Unknown)
            << "round " << round;
    }
}

TEST_P(UserStoreContractTest, ADeletionBegunOnOneServerIsSeenOnTheOther) {
    auto other = Open();
    ASSERT_TRUE(other);
    const std::string id = User();
    // Read once before the deletion, so a store that kept this answer for itself would be caught
    // by the next check.
    EXPECT_EQ(other->State(id), UserState::Live);
    ASSERT_TRUE(users_->BeginDeletion(id, kNow));
    EXPECT_EQ(other->State(id), UserState::Deleting);
    EXPECT_FALSE(other->StartRefreshFamily("late", id, kNow));
    EXPECT_FALSE(other->BeginDeletion(id, kNow));
}

// The users' store on PostgreSQL has one way of keeping changes apart.
INSTANTIATE_TEST_SUITE_P(Stores, UserStoreContractTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::PostgresRowLocks),
                         [](const ::testing::TestParamInfo<StoreKind>& info) -> std::string {
                             // Test names must be unique within the suite: every kind but Sqlite
                             // is called "Postgres" here, so a third kind in the list needs a name
                             // of its own.
                             return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
                         });

} // namespace
} // namespace atl::server::testing
