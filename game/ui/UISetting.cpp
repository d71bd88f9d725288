/*
 * Fills and drives the settings screen from state that others own: the audio controller, the
 * signed-in user and the player's record. The switch handlers change the owner first and then call
 * UpdateUI, which writes the labels again from those sources. A language change and an account
 * deletion also go to the server through RTDBConnection, and their answers come back through a Ref
 * that is checked first, since the screen may be gone by then. The language applies locally before
 * the server is asked, while a deletion restarts the game only after the server's success code.
 */
#include "game/ui/UISetting.hpp"

#include "backend/Auth.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "game/audio/AudioController.hpp"
#include "game/flow/GameController.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/gateway/RTDBResult.hpp"
#include "game/player/PlayerController.hpp"
#include "game/ui/ShopCommon.hpp"
#include "game/ui/TextAdjustment.hpp"
#include "records/gateway/ServerRespond.hpp"
#include "records/tables/EnumMember.hpp"

#include <algorithm>

namespace atl::game {
namespace {

// Text ids, turned into words at the moment of use, so that filling a label again after a language
// change gives the new words. kDeleteFailed is handed to ShowMessage as the id itself.
constexpr std::int32_t kMusicCaption = 10051;
constexpr std::int32_t kSoundCaption = 10052;
constexpr std::int32_t kOn = 10053;
constexpr std::int32_t kOff = 10054;
constexpr std::int32_t kNoLink = 10082;
constexpr std::int32_t kInvited = 10085;
constexpr std::int32_t kDeleteQuestion = 10360;
constexpr std::int32_t kDeleteFailed = 10364;

// A label that is unset or already destroyed is passed over, so UpdateUI can run with only some
// labels in place.
void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

// A missing label reads as empty text, which Copy then ignores.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* t = label.Get();
    return t ? t->text() : std::string();
}

/// "{0}" replaced by `value`; a text without it is kept as it is.
std::string FormatOne(std::string text, const std::string& value) {
    // Only the first "{0}" is replaced, and 3 is its length: "{0} of {0}" with "5" becomes "5 of
    // {0}".
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

// Empty text returns early and leaves the clipboard's present content alone. The warning names the
// kind of text through `what`, not the text itself.
void Copy(const std::string& text, std::string_view what) {
    if (text.empty()) return;
    if (!engine::Platform::CopyToClipboard(text))
        engine::Log::Warning("UISetting: the clipboard refused the " + std::string(what));
}

} // namespace

SystemLanguage UISetting::NextLanguage(SystemLanguage language) {
    const auto* at = std::find(kLanguageRing.begin(), kLanguageRing.end(), language);
    // This test must come before the increment, because stepping past the end iterator is
    // undefined. From ChineseSimplified, the last entry, the step lands on the end and gives
    // English.
    if (at == kLanguageRing.end()) return SystemLanguage::English;
    ++at;
    return at == kLanguageRing.end() ? kLanguageRing.front() : *at;
}

void UISetting::Show() {
    // The screen is kept between openings, so a hint left open last time would otherwise still be
    // there. The panel is closed and the labels filled before the base class shows the screen.
    if (engine::GameObject* panel = InfoPanel.Get()) panel->SetActive(false);
    UpdateUI();
    UIControllerBasic::Show();
}

void UISetting::UpdateUI() {
    const AudioController* audio = AudioController::TryGet();
    // With no audio controller both switches read as on.
    const bool music = audio ? audio->IsBGMOn : true;
    const bool sound = audio ? audio->IsSEOn : true;
    SetText(Music, ShopCommon::Text(kMusicCaption) + " " + ShopCommon::Text(music ? kOn : kOff));
    SetText(Sound, ShopCommon::Text(kSoundCaption) + " " + ShopCommon::Text(sound ? kOn : kOff));
    // Stays empty without an auth instance or a signed-in user; the account's copy button then
    // does nothing.
    std::string account;
    if (const auto auth = backend::Auth::DefaultInstance()) {
        if (const auto user = auth->CurrentUser()) account = user->userId;
    }
    SetText(Account, account);
    const PlayerController* player = ShopCommon::Player();
    // The player or the record may not exist yet. The link then falls back to the "no link" text
    // and the count to 0.
    const PlayerData* data = player && player->PlayerData ? player->PlayerData.get() : nullptr;
    SetText(RecommendLink, data && !data->recommendlink.empty() ? data->recommendlink : ShopCommon::Text(kNoLink));
    SetText(GiftContent, FormatOne(ShopCommon::Text(kInvited), std::to_string(data ? data->recommendcount : 0)));
}

void UISetting::OnClickMusic() {
    // The label is not flipped here: UpdateUI reads the flag back from the controller, so the text
    // shows the state the controller really has.
    if (AudioController* audio = AudioController::TryGet()) audio->SwitchMusic();
    UpdateUI();
}

void UISetting::OnClickSound() {
    if (AudioController* audio = AudioController::TryGet()) audio->SwitchSE();
    UpdateUI();
}

void UISetting::OnClickLanguage() {
    PlayerController* player = ShopCommon::Player();
    // The language lives in the player's record, so without one there is nothing to step and
    // nothing is sent.
    if (!player || !player->PlayerData) return;
    const SystemLanguage next = NextLanguage(player->PlayerData->langguage);
    // Stored before any label is refreshed, so that the texts are looked up in the new language.
    player->PlayerData->langguage = next;
    UpdateUI();
    for (TextAdjustment* label : engine::FindObjectsOfType<TextAdjustment>()) label->ReEnable();
    // The switches' labels carry no text id of their own: filled again after
    // the fonts changed, so their words match the new font.
    UpdateUI();
    engine::Log::Debug("UISetting: language " + EnumName(next));
    if (RTDBConnection* gateway = RTDBConnection::TryGet()) {
        engine::Ref<UISetting> self(this);
        // The server gets the enum's number as decimal text, not the name written to the log, so
        // renumbering SystemLanguage would change what is sent.
        gateway->UpdateLanguage(std::to_string(static_cast<std::int32_t>(next)),
                                [self](RTDBConnection* sender, const GeneralEventArgs& result) {
                                    if (UISetting* s = self.Get()) s->OnSyncPlayerData(sender, result);
                                });
    }
}

void UISetting::OnSyncPlayerData(RTDBConnection*, const GeneralEventArgs& result) {
    engine::Log::Debug("UISetting: updateLanguage answered " + result.Result);
}

// Copies what the label shows rather than asking for the user again, so the clipboard matches the
// screen.
void UISetting::OnClickCopy() { Copy(TextOf(Account), "account id"); }

void UISetting::OnClickCopyRecommendLink() { Copy(TextOf(RecommendLink), "invitation link"); }

void UISetting::OnClickHint() {
    if (engine::GameObject* panel = InfoPanel.Get()) panel->SetActive(true);
    // Started after the panel is activated, since the rebuild has to measure a panel that is
    // already showing its text.
    StartCoroutine(SizeAdjust());
}

engine::Coroutine UISetting::SizeAdjust() {
    // The wait lets the newly shown text go through this frame first. The rectangle is looked up
    // only afterwards, as it may be gone by then.
    co_await engine::WaitForEndOfFrame{};
    if (engine::RectTransform* rect = ResizeParent.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void UISetting::OnClickConfirmHint() {
    if (engine::GameObject* panel = InfoPanel.Get()) panel->SetActive(false);
}

// The delete button leads here, and OnClickDeleteAccount runs only from the confirmation's
// callback; calling that method directly skips the question.
void UISetting::AskDeleteAccount() {
    engine::Ref<UISetting> self(this);
    ShopCommon::ShowConfirm(ShopCommon::Text(kDeleteQuestion), [self] {
        if (UISetting* s = self.Get()) s->OnClickDeleteAccount();
    });
}

void UISetting::OnClickDeleteAccount() {
    RTDBConnection* gateway = RTDBConnection::TryGet();
    if (!gateway) return;
    engine::Ref<UISetting> self(this);
    gateway->DeleteAccount([self](RTDBConnection* sender, const GeneralEventArgs& e) {
        if (UISetting* s = self.Get()) s->OnFinishServerDelete(sender, e);
    });
}

// Success is checked on two levels: `e` tells whether the request itself went through, and the
// code read from e.Result tells what the game server decided. A request that went through can
// still carry a refusal.
void UISetting::OnFinishServerDelete(RTDBConnection*, const GeneralEventArgs& e) {
    if (!e.Is(RTDBResult::Success)) {
        engine::Log::Warning("UISetting: the account deletion failed: " + e.ErrorMessage);
        ShopCommon::ShowMessage(kDeleteFailed);
        return;
    }
    // Only the server's yes deleted the account. Restarting on anything else
    // would tell the player that an account still there is gone.
    switch (ServerRespond::ReadCode(e.Result)) {
    case ServerRespondCode::Success:
        if (GameController* flow = GameController::TryGet()) flow->ResetGame();
        return;
    case ServerRespondCode::ServerMaintain:
        // The general result handler, next, shows the maintenance message.
        engine::Log::Warning("UISetting: the account was not deleted: the game server is under maintenance");
        return;
    // Takes every code without a case of its own, so a code added later counts as a failed
    // deletion until it is handled above.
    default:
        engine::Log::Warning("UISetting: the game server did not delete the account: " +
                             engine::Log::Outside(e.Result, 120));
        ShopCommon::ShowMessage(kDeleteFailed);
        return;
    }
}

} // namespace atl::game
