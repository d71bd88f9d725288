#pragma once

#include "engine/core/Coroutine.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "game/ui/UIControllerBasic.hpp"
#include "records/tables/SystemLanguage.hpp"

#include <array>

namespace atl::game {

class RTDBConnection;

/// The settings screen: music and sound switches, the language switch (every
/// label takes the new language at once and the server is told), the account
/// id and the invitation link with their copy buttons, the number of players
/// the link brought, a hint panel, and account deletion.
class UISetting : public UIControllerBasic {
public:
    engine::Ref<engine::Text> Music;
    engine::Ref<engine::Text> Sound;
    engine::Ref<engine::Text> Account;
    /// The hint panel, hidden on every Show.
    engine::Ref<engine::GameObject> InfoPanel;
    engine::Ref<engine::Text> RecommendLink;
    engine::Ref<engine::Text> GiftContent;
    /// The hint panel's layout rectangle, rebuilt once its text is in.
    engine::Ref<engine::RectTransform> ResizeParent;

    /// The languages the switch steps through, in order; after the last
    /// comes the first again.
    static constexpr std::array<SystemLanguage, 11> kLanguageRing = {
        SystemLanguage::English,    SystemLanguage::ChineseTraditional, SystemLanguage::Spanish,
        SystemLanguage::Portuguese, SystemLanguage::Russian,            SystemLanguage::Japanese,
        SystemLanguage::Korean,     SystemLanguage::Thai,               SystemLanguage::Vietnamese,
        SystemLanguage::Indonesian, SystemLanguage::ChineseSimplified,
    };
    /// The language after `language` in the ring; English for one outside it.
    [[nodiscard]] static SystemLanguage NextLanguage(SystemLanguage language);

    void Show() override;
    /// Fills the switches' labels, the account id, the link and the count.
    void UpdateUI();
    void OnClickMusic();
    void OnClickSound();
    /// Steps the player's language, re-renders every active label in it and
    /// sends it to the server; the local change stands whatever the answer.
    void OnClickLanguage();
    void OnSyncPlayerData(RTDBConnection* obj, const GeneralEventArgs& result);
    /// The account id to the desktop clipboard.
    void OnClickCopy();
    /// The invitation link (or the text shown in its place) to the clipboard.
    void OnClickCopyRecommendLink();
    void OnClickHint();
    engine::Coroutine SizeAdjust();
    void OnClickConfirmHint();
    /// Sends the deletion at once (the template asks first). The server's
    /// yes (resultcode 1) restarts the game; anything else leaves the player
    /// where they are, told that the account could not be deleted (or, for
    /// the maintenance answer, by the maintenance message).
    void OnClickDeleteAccount();
    void OnFinishServerDelete(RTDBConnection* sender, const GeneralEventArgs& e);

    /// The template's confirmation, then OnClickDeleteAccount on yes.
    void AskDeleteAccount();

    [[nodiscard]] std::string_view ClassName() const override { return "UISetting"; }
};

} // namespace atl::game
