#pragma once

namespace atl::backend {

/// How the player last signed in. Declared for the record; nothing reads or stores it.
enum class LoginStatus { FirstOpen = 0, AppleSignIn = 1, GoogleSignIn = 2 };

} // namespace atl::backend
