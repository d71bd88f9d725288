/*
 * Checks nonce making and hashing at two levels: the generator is driven directly with scripted
 * bytes, and the Apple handler's static functions use whatever byte source is installed. Scripted
 * ends after its list, so a test can count the draws and see what running out does. The handler's
 * source is static state, so the test that replaces it sets nullptr again before it ends.
 */
#include "backend/AppleSignInHandler.hpp"
#include "backend/NonceGenerator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace atl::backend {
namespace {

/// Hands out the given bytes in order, then fails.
NonceGenerator::ByteSource Scripted(std::vector<int> bytes, int* drawn = nullptr) {
    // The read position sits behind a shared_ptr, so copies of the returned lambda go on from one
    // position instead of each starting over.
    auto state = std::make_shared<std::pair<std::vector<int>, std::size_t>>(std::move(bytes), 0);
    return [state, drawn]() -> std::optional<std::uint8_t> {
        if (state->second >= state->first.size()) return std::nullopt;
        if (drawn) ++*drawn;
        return static_cast<std::uint8_t>(state->first[state->second++]);
    };
}

TEST(NonceTest, CharacterSetHasSixtyFourDistinctCharactersWithoutCapitalW) {
    std::string set(NonceGenerator::CharacterSet);
    EXPECT_EQ(set.size(), 64u);
    EXPECT_EQ(set.find('W'), std::string::npos);
    // std::unique finds only neighbouring duplicates, so the set is sorted first; it returns end()
    // when nothing was removed.
    std::sort(set.begin(), set.end());
    EXPECT_EQ(std::unique(set.begin(), set.end()), set.end());
}

TEST(NonceTest, CryptographicNonceHasTheLengthAndOnlyCharactersOfTheSet) {
    for (int length : {1, 16, 32, 100}) {
        auto nonce = AppleSignInHandler::GenerateRandomString(length);
        ASSERT_TRUE(nonce);
        EXPECT_EQ(nonce->size(), static_cast<std::size_t>(length));
        EXPECT_EQ(nonce->find_first_not_of(NonceGenerator::CharacterSet), std::string::npos) << *nonce;
    }
    // Two failed calls would compare equal, so this also fails if both results are empty.
    EXPECT_NE(AppleSignInHandler::GenerateRandomString(32), AppleSignInHandler::GenerateRandomString(32));
}

TEST(NonceTest, BytesOfSixtyFourAndAboveAreSkippedInRoundsOfSixteen) {
    // First round: 0, 63, then 64..255 skipped, 10 — three characters; second
    // round supplies the last one and its remaining bytes are drawn but unused.
    std::vector<int> bytes = {0, 63, 64, 255, 128, 10, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
                              37, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
    int drawn = 0;
    auto nonce = NonceGenerator::GenerateRandomString(4, Scripted(bytes, &drawn));
    ASSERT_TRUE(nonce);
    const auto& set = NonceGenerator::CharacterSet;
    EXPECT_EQ(*nonce, std::string({set[0], set[63], set[10], set[37]}));
    EXPECT_EQ(drawn, 32);

    // 64 is the lowest skipped value; sixteen of them fill one round without giving a character,
    // and the next draw gets nullopt.
    auto skipped = NonceGenerator::GenerateRandomString(1, Scripted(std::vector<int>(16, 64)));
    EXPECT_FALSE(skipped) << "a source that only yields skipped bytes runs out rather than yielding them";
}

TEST(NonceTest, NonPositiveLengthIsAnErrorResult) {
    for (int length : {0, -1}) {
        std::string error;
        EXPECT_FALSE(AppleSignInHandler::GenerateRandomString(length, &error));
        EXPECT_EQ(error, "Expected nonce to have positive length");
    }
}

TEST(NonceTest, HashedNonceIsLowerCaseHexSha256) {
    EXPECT_EQ(AppleSignInHandler::GenerateSHA256NonceFromRawNonce("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(AppleSignInHandler::GenerateSHA256NonceFromRawNonce(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(NonceTest, ScriptedSourceReplacesTheCryptographicOne) {
    AppleSignInHandler::SetRandomByteSource(Scripted(std::vector<int>(16, 5)));
    auto nonce = AppleSignInHandler::GenerateRandomString(3);
    // Reset before the check, so a mismatch can't leave the scripted source to later tests.
    AppleSignInHandler::SetRandomByteSource(nullptr);
    EXPECT_EQ(nonce, std::string(3, NonceGenerator::CharacterSet[5]));
}

} // namespace
} // namespace atl::backend
