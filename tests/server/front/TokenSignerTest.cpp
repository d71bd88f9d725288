/*
 * Checks the token signer from both sides: claims are signed into text of three parts joined by
 * dots, and that text is verified against an expected kind and a time the caller gives. The time
 * is an argument, so the tests step across an expiry by passing another number and need no clock.
 * Each test builds its own signers over the shared key and claims, then changes one thing, such as
 * the key, the kind, the time or a part of the text, so that a refusal has a single cause.
 */
#include "server/auth/TokenSigner.hpp"

#include <gtest/gtest.h>

#include <string>

namespace atl::server {
namespace {

// Signers meant to be foreign take a key of the same length made of another letter, so only the
// content of the key differs.
const std::string kKey(32, 'k');
// The payload written by hand in RefusesEveryAlteredOrForeignToken repeats this time and the
// default expiry as plain digits; a change here must be made there too.
constexpr std::int64_t kNow = 1'800'000'000;

// The issue time stays at kNow whatever the expiry, so Claims(kNow) makes a token that is already
// over when checked at kNow.
TokenClaims Claims(std::int64_t expiresAt = kNow + 3600) {
    return {.subject = "user-1", .provider = "google.com", .kind = "id", .issuedAt = kNow, .expiresAt = expiresAt};
}

TEST(TokenSignerTest, SignedTokenVerifiesWithItsClaims) {
    TokenSigner signer(kKey);
    const auto claims = signer.Verify(signer.Sign(Claims()), "id", kNow);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->subject, "user-1");
    EXPECT_EQ(claims->provider, "google.com");
    EXPECT_EQ(claims->expiresAt, kNow + 3600);
}

TEST(TokenSignerTest, ATokenVerifiedBeforeIsHeldToTheSameChecksWhenSeenAgain) {
    TokenSigner signer(kKey);
    TokenSigner other(std::string(32, 'o'));
    // Sixty seconds of life put the edge between the rows at kNow + 59, still accepted, and kNow +
    // 60, refused.
    const std::string token = signer.Sign(Claims(kNow + 60));
    // Verified once first, on this thread, so that every case below sees
    // a token this thread has verified before.
    ASSERT_TRUE(signer.Verify(token, "id", kNow));
    // A null signer in a row stands for the copy, which is made only after the table.
    struct Case {
        const char* what;
        const TokenSigner* by;
        const char* kind;
        std::int64_t now;
        bool accepted;
    };
    // The rows run in order on one thread. The last one repeats an accepted check after the
    // refusals, to show that a refusal leaves nothing behind that spoils a good token.
    const Case cases[] = {
        {"again, in time", &signer, "id", kNow + 59, true},
        {"again, once expired", &signer, "id", kNow + 60, false},
        {"again, long expired", &signer, "id", kNow + 100000, false},
        {"again, as another kind", &signer, "emulator", kNow, false},
        {"by a signer of another key", &other, "id", kNow, false},
        {"by a copy of the signer", nullptr, "id", kNow, true},
        {"again, in time, after the refusals", &signer, "id", kNow, true},
    };
    // Copied after the first verification, so the copy comes from a signer that has already
    // accepted this token.
    const TokenSigner copy = signer;
    for (const Case& c : cases) {
        const TokenSigner& by = c.by ? *c.by : copy;
        const auto claims = by.Verify(token, c.kind, c.now);
        EXPECT_EQ(claims.has_value(), c.accepted) << c.what;
        if (claims) {
            EXPECT_EQ(claims->subject, "user-1") << c.what;
            EXPECT_EQ(claims->expiresAt, kNow + 60) << c.what;
        }
    }
    // A token the other key refused stays refused by it, and one it signed
    // is not taken for this signer's.
    const std::string foreign = other.Sign(Claims());
    // The foreign token is first accepted by its own signer on this thread; the refusal below then
    // shows that this acceptance does not carry over to another key.
    ASSERT_TRUE(other.Verify(foreign, "id", kNow));
    EXPECT_FALSE(signer.Verify(foreign, "id", kNow));
    EXPECT_FALSE(other.Verify(token, "id", kNow));
}

TEST(TokenSignerTest, RefusesEveryAlteredOrForeignToken) {
    TokenSigner signer(kKey);
    const std::string good = signer.Sign(Claims());
    // Base64url text holds no dot, so the first and the last dot bound the payload exactly.
    const auto dot1 = good.find('.');
    const auto dot2 = good.rfind('.');
    const std::string header = good.substr(0, dot1);
    const std::string payload = good.substr(dot1 + 1, dot2 - dot1 - 1);
    const std::string signature = good.substr(dot2 + 1);
    // Differs from Claims() only in the subject: kind, issue time and expiry are all good at kNow,
    // which leaves the old signature as the reason to refuse.
    const std::string otherPayload =
        TokenSigner::Base64UrlEncode(R"({"iss":"atoll","sub":"user-2","provider":"google.com","kind":"id",)"
                                     R"("iat":1800000000,"exp":1800003600})");
    const std::string noneHeader = TokenSigner::Base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
    std::string flipped = signature;
    // An 'A' becomes 'B' and anything else becomes 'A', so the text surely changes. The first
    // character carries six bits of real data, while the last one of a base64url text may hold
    // unused bits.
    flipped[0] = flipped[0] == 'A' ? 'B' : 'A';

    struct Case {
        const char* name;
        std::string token;
    };
    const Case cases[] = {
        {"payload of another user under the old signature", header + "." + otherPayload + "." + signature},
        {"signed with another key", TokenSigner(std::string(32, 'x')).Sign(Claims())},
        {"signature altered", header + "." + payload + "." + flipped},
        {"algorithm none, no signature", noneHeader + "." + payload + "."},
        {"algorithm none with the old signature", noneHeader + "." + payload + "." + signature},
        {"signature cut short", header + "." + payload + "." + signature.substr(0, 20)},
        {"no signature part", header + "." + payload},
        {"four parts", good + ".x"},
        {"not base64url", header + "." + payload + ".***"},
        {"empty", ""},
        {"expired", signer.Sign(Claims(kNow))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(signer.Verify(c.token, "id", kNow)) << c.name;
    }
}

TEST(TokenSignerTest, KindMustMatch) {
    TokenSigner signer(kKey);
    TokenClaims emulator = Claims();
    emulator.kind = "emulator";
    const std::string token = signer.Sign(emulator);
    // The same token is accepted on the next line under its own kind, so the kind alone causes
    // this refusal.
    EXPECT_FALSE(signer.Verify(token, "id", kNow));
    EXPECT_TRUE(signer.Verify(token, "emulator", kNow));
}

TEST(TokenSignerTest, ExpiryIsExclusive) {
    TokenSigner signer(kKey);
    const std::string token = signer.Sign(Claims(kNow + 10));
    EXPECT_TRUE(signer.Verify(token, "id", kNow + 9));
    EXPECT_FALSE(signer.Verify(token, "id", kNow + 10));
}

TEST(TokenSignerTest, Base64UrlRoundTripsAndRejectsNonCanonicalText) {
    // Lengths 0 to 4 cover each remainder modulo three, hence each shape of the final group. The
    // last string states its length because it holds a zero byte, at which a plain literal would
    // end.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                    std::string("\xff\xfe\x00\x01", 4)}) {
        const auto decoded = TokenSigner::Base64UrlDecode(TokenSigner::Base64UrlEncode(bytes));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, bytes);
    }
    // The 16 bits of fb ff split into 111110, 111111 and 1111 filled up with 00, that is 62, 63
    // and 60, spelled '-', '_' and '8'. The first two are where base64url differs from plain
    // base64.
    EXPECT_EQ(TokenSigner::Base64UrlEncode("\xfb\xff"), "-_8");
    EXPECT_FALSE(TokenSigner::Base64UrlDecode("YR"));  // leftover bits set: "YQ" is the one spelling of "a"
    EXPECT_FALSE(TokenSigner::Base64UrlDecode("Y"));   // a lone character carries no byte
    EXPECT_FALSE(TokenSigner::Base64UrlDecode("YQ=="));  // JWTs carry no padding
}

} // namespace
} // namespace atl::server
