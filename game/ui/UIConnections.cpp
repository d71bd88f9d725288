/*
 * Creates the slot set on first use; Reset assigns over it, so references to it stay valid.
 */
#include "game/ui/UIConnections.hpp"

namespace atl::game {

UIConnections& UIConnections::Current() {
    static UIConnections current;
    return current;
}

void UIConnections::Reset() { Current() = UIConnections{}; }

} // namespace atl::game
