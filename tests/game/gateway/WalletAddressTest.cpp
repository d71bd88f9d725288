// Wallet addresses: the one form the server takes, what a player's typing
// becomes, and the masked form the log gets.

#include "records/gateway/WalletAddress.hpp"

#include <gtest/gtest.h>

#include <string>

namespace atl::game {
namespace {

// Mixed upper and lower case. The cases below cut off its prefix with substr(2), or its first four
// characters with substr(4), and put other text in front.
const std::string kAddress = "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed";

TEST(WalletAddress, OnlyZeroXAndFortyHexadecimalDigitsAreAnAddress) {
    const std::pair<std::string, bool> cases[] = {
        {kAddress, true},
        {"0X" + kAddress.substr(2), true},
        {"0x" + std::string(40, 'f'), true},
        {"0x" + std::string(39, 'f'), false},
        {"0x" + std::string(41, 'f'), false},
        {"0x" + std::string(39, 'f') + "g", false},
        {"1x" + std::string(40, 'f'), false},
        {"0y" + std::string(40, 'f'), false},
        {" " + kAddress, false},
        {kAddress + "\n", false},
        {"", false},
        {"0x", false},
        // Full-width digits are no hexadecimal digits for the server.
        {"0x" + std::string(38, 'a') + "\xEF\xBC\x91", false},
    };
    // Both 0x and 0X pass, and 39 or 41 digits fail on either side of 40. IsValid does not trim,
    // so a leading space or a trailing line feed is enough to refuse a text.
    for (const auto& [text, valid] : cases) EXPECT_EQ(WalletAddress::IsValid(text), valid) << text;
}

TEST(WalletAddress, TypingBecomesTheAddressItStandsForAndNothingMore) {
    const std::pair<std::string, std::string> cases[] = {
        {kAddress, kAddress},
        {"  " + kAddress + " \r\n", kAddress},
        // An input method in its full-width mode: ０ｘ５ａ… and an ideographic space.
        {"\xE3\x80\x80\xEF\xBC\x90\xEF\xBD\x98\xEF\xBC\x95\xEF\xBD\x81" + kAddress.substr(4), kAddress},
        // What is inside stays as it is: a space in the middle is refused later, not mended.
        {"0x5aAeb605 3F3E94C9b9A09f33669435E7Ef1BeAed", "0x5aAeb605 3F3E94C9b9A09f33669435E7Ef1BeAed"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"", ""},
        {" \n ", ""},
    };
    // Blanks at the ends go, the ideographic space included, and full-width characters become
    // their ASCII forms. Text that is no address at all comes back unchanged, so the result still
    // needs IsValid.
    for (const auto& [typed, address] : cases) {
        EXPECT_EQ(WalletAddress::FromTyped(typed), address) << typed;
    }
    EXPECT_TRUE(WalletAddress::IsValid(WalletAddress::FromTyped("\xE3\x80\x80\xEF\xBC\x90\xEF\xBD\x98" + kAddress.substr(2))));
}

TEST(WalletAddress, TheLogSeesOnlyTheEndsOfAnAddress) {
    // Six characters, an ellipsis and the last four remain. The literal is split because a
    // hexadecimal escape takes in the hexadecimal digits after it: the e would otherwise join
    // \xA6.
    EXPECT_EQ(WalletAddress::Masked(kAddress), "0x5aAe\xE2\x80\xA6" "eAed");
    // A text this short would be shown whole by its two ends, so none of it is kept.
    EXPECT_EQ(WalletAddress::Masked("0x12"), "\xE2\x80\xA6");
    const std::string tx = "0x" + std::string(64, 'a');
    const std::string answer = R"({"gameuser":{"ethaddress":")" + kAddress + R"(","thunderaddress":"0X)" +
                               std::string(40, 'B') + R"("},"withdraw":{"txid":")" + tx + R"(","short":"0x1234"}})";
    const std::string masked = WalletAddress::MaskAll(answer);
    EXPECT_EQ(masked.find(kAddress), std::string::npos);
    EXPECT_EQ(masked.find(std::string(40, 'B')), std::string::npos);
    EXPECT_NE(masked.find("\"ethaddress\":\"0x5aAe\xE2\x80\xA6" "eAed\""), std::string::npos) << masked;
    EXPECT_NE(masked.find("\"thunderaddress\":\"0XBBBB\xE2\x80\xA6" "BBBB\""), std::string::npos) << masked;
    // The first 42 characters of the id would pass as an address, so MaskAll has to look at where
    // the run of digits ends before it masks.
    EXPECT_NE(masked.find(tx), std::string::npos) << "a transaction id is no address";
    EXPECT_NE(masked.find("\"0x1234\""), std::string::npos);
    EXPECT_EQ(WalletAddress::MaskAll("no address here 0x"), "no address here 0x");
    EXPECT_EQ(WalletAddress::MaskAll(kAddress), WalletAddress::Masked(kAddress));
    EXPECT_EQ(WalletAddress::MaskAll("=" + kAddress), "=" + WalletAddress::Masked(kAddress));
    // The left side counts too: after "=" the address is masked, but f is itself a hexadecimal
    // digit and makes the address part of a longer run.
    EXPECT_EQ(WalletAddress::MaskAll("f" + kAddress), "f" + kAddress) << "inside a longer hexadecimal run";
}

} // namespace
} // namespace atl::game
