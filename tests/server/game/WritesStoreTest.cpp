// Which functions the game says may write: the HTTP front end serves the
// others on its io threads, so one that wrote there would hold up every
// connection of that thread behind the store's writer.

#include "GameFixture.hpp"

namespace atl::server::testing {
namespace {

class WritesStoreTest : public GameFixture {};

TEST_F(WritesStoreTest, FunctionsSaidNotToWriteLeaveTheStoreAsItWas) {
    Login();
    Advance(std::chrono::hours(30));
    std::vector<std::string> readers;
    for (const auto& function : service_->Functions()) {
        if (!service_->WritesStore(function)) readers.push_back(function);
    }
    ASSERT_FALSE(readers.empty());
    for (const auto& function : readers) {
        SCOPED_TRACE(function);
        const std::string before = Dump();
        (void)Raw(function, {{"tileid", "1"}, {"animalid", "1"}, {"messageid", "1"}, {"trashid", "1"}});
        EXPECT_EQ(Dump(), before);
    }
}

TEST_F(WritesStoreTest, FunctionsThatChangeThePlayerSayTheyWrite) {
    const std::string writers[] = {"loginFromServer", "collectFoodFromServer", "buyTileFromServer", "deleteAccount",
                                   "readTextMessage", "claimTrash", "updateLanguage"};
    for (const auto& function : writers) EXPECT_TRUE(service_->WritesStore(function)) << function;
    for (const char* function : {"getServerTimeFromServer", "getPlayerInfoFromServer", "helloauthget"}) {
        EXPECT_FALSE(service_->WritesStore(function)) << function;
    }
    EXPECT_FALSE(service_->WritesStore("noSuchFunction"));
    EXPECT_FALSE(service_->WritesStore(""));
}

} // namespace
} // namespace atl::server::testing
