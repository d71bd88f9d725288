#pragma once

#include <string>
#include <string_view>

namespace atl::game {

/// The wallet addresses a player binds (ETH and Thunder) and the game's
/// deposit address: "0x" and 40 hexadecimal digits, either case, the one
/// form the game server stores and sends tokens to. The client checks an
/// address with the server's own rule before it sends it, and never writes
/// one whole into the log: an address ties a player to their money.
namespace WalletAddress {

/// True for "0x" (or "0X") followed by exactly 40 hexadecimal digits.
[[nodiscard]] bool IsValid(std::string_view text);

/// What a player typed or pasted, made into the address it stands for:
/// the spaces and line breaks around it go, and the full-width forms an
/// input method types in its full-width mode ("０ｘ１２…", the ideographic
/// space) become the ASCII they stand for. Nothing inside is dropped or
/// added, so a wrong address stays wrong and is refused.
[[nodiscard]] std::string FromTyped(std::string_view typed);

/// "0x5aAe…eAed" for an address (its first six and last four characters),
/// for log lines; anything shorter than an address is "…".
[[nodiscard]] std::string Masked(std::string_view address);

/// `text` with every address in it masked (an answer that carries the
/// player's record, before it is logged).
[[nodiscard]] std::string MaskAll(std::string_view text);

} // namespace WalletAddress
} // namespace atl::game
