/*
 * Holds compiled-in messages as plain constants, mostly in Zh and En pairs from which the caller
 * picks by language. There is no lookup or fallback here, so a change of meaning has to be made in
 * both halves of a pair.
 */
#pragma once

namespace atl::game {

/// The fixed texts of the loading scene (it runs before the text table has
/// arrived from the server, so they are compiled in, Chinese and English).
struct LoadingTexts {
    static constexpr const char* kMaintainZh = "伺服器維護中，請稍候登入。";
    static constexpr const char* kMaintainEn = "Game server is under maintance. Please login later.";
    static constexpr const char* kNoServerZh = "尚未設定遊戲伺服器，請設定後重試。";
    static constexpr const char* kNoServerEn = "No game server is configured. Set one up, then retry.";
    static constexpr const char* kLoginFailedZh = "無法連線到遊戲伺服器，請重試。";
    static constexpr const char* kLoginFailedEn = "Cannot reach the game server. Please retry.";
    // Refused and unauthorized logins ask for a new sign-in, whereas the unreachable-server text
    // above asks only for a retry.
    static constexpr const char* kLoginRefusedZh = "遊戲伺服器拒絕了登入，請重新登入。";
    static constexpr const char* kLoginRefusedEn = "The game server refused the login. Please sign in again.";
    static constexpr const char* kLoginUnauthorizedZh = "遊戲伺服器不接受目前的登入，請重新登入。";
    static constexpr const char* kLoginUnauthorizedEn = "The game server did not accept your sign-in. Please sign in again.";
    static constexpr const char* kSignInFailedZh = "登入失敗，請重試。";
    static constexpr const char* kSignInFailedEn = "Sign-in failed. Please retry.";
    static constexpr const char* kStoreProblemZh =
        "無法讀取或寫入已儲存的登入資料，為保留您的帳號，不會建立新帳號。請修正檔案權限後重試。";
    // Adjacent literals are joined into one string, so the space that ends the first part is what
    // separates the two sentences.
    static constexpr const char* kStoreProblemEn =
        "Your saved sign-in cannot be read or written. To keep your account, no new one was made. "
        "Fix the file's permissions, then retry.";
    static constexpr const char* kStartupFailedZh = "無法載入遊戲資料，請重試。";
    static constexpr const char* kStartupFailedEn = "The game data could not be loaded. Please retry.";
    // The one text without a language pair, so it reads the same on a Chinese device.
    static constexpr const char* kWaiting = "Loading...";
    static constexpr const char* kTermsZh =
        "歡迎來到 atoll！開始遊戲前，請閱讀並同意服務條款與隱私權政策。按下「確認」即表示您同意上述條款。";
    static constexpr const char* kTermsEn =
        "Welcome to atoll! Before you play, please read and accept the terms of use and the privacy policy. "
        "By pressing \"Confirm\" you accept them.";
};

} // namespace atl::game
