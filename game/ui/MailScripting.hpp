#pragma once

namespace atl::engine {
class StateDump;
}

namespace atl::game {

/// Registers the dump sections of the mailbox and the wallet screens, each
/// written while its screen is open (ranks between `screens` and `labels`):
/// - `mail`: `list` (while the mailbox is open: `dirty`, `empty`, `scroll` (1:
///   the top of the list shows, 0: its end), `entries`
///   with `index`, `id`, `title`, `read`, `reward` (null or `type`,
///   `quantity`)) and `message` (while a message is open: `id`, `subject`,
///   `content`, `reward` (null or `type`, `quantity`, `icon`), `confirm`
///   (`text`, `interactable`) and `claim`: null, or what claiming gives
///   (`type`, `quantity`) and whether it was `sent`);
/// - `bind`: `eth` and `thunder`, each `bound` (the address the client holds),
///   `shown` (the address label, or null while the field shows), and the
///   field (null while hidden): `text`, `focused`, `caret`, `selection`,
///   `composition`; and `pending` (a binding is out);
/// - `trade`: `allowance`, `amount` (what a withdrawal asks for now),
///   `amber`, `fxRate`, `limit` (null, or the text shown), `amberText`,
///   `krvText`, `allowanceText`, `wallet`, `canTrade`, `linkWallet` (the
///   button to the wallet screen shows), `pending`, `answer` (null before the
///   first withdrawal's answer, else its `resultcode`, `txid`, `fromamber`,
///   `afterdaily`, `afterweekly`, `aftermonthly`).
void RegisterMailScripting(engine::StateDump& dump);

} // namespace atl::game
