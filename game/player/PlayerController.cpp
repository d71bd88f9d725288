/*
 * Holds the client's copy of the player's state and keeps it in step with the server. Sign-in
 * answers fill the records and the clock offset; after that, Update counts frame time and asks for
 * the trash list, for due seed refills and for a new day's record. Both record refreshes go
 * through RefreshRecordInBackground and end in OnSyncPlayerData, which swaps in the answer's
 * record. GameTime depends on the TimeZoneDiff that GetServerTimeResponed sets, so the refill and
 * day checks are only as good as that answer. Answers that are not a success leave the state as it
 * was.
 */
#include "game/player/PlayerController.hpp"

#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Platform.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "records/gateway/ServerTimeRespond.hpp"
#include "records/gateway/ShowWalletRespond.hpp"
#include "records/gateway/WalletAddress.hpp"
#include "records/player/AnimalDataServerRespond.hpp"
#include "records/player/ElapsedSeconds.hpp"
#include "game/player/PlayerAnswer.hpp"
#include "game/player/PlayerPorts.hpp"
#include "records/player/PlayerDataServerRespond.hpp"
#include "records/player/TileDataServerRespond.hpp"
#include "records/tables/DeviceLanguage.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "game/tables/TableController.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace atl::game {

namespace {

/// Rounds to the nearest whole number, a half going to the even neighbour,
/// whatever the processor's rounding mode.
double RoundHalfToEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction < 0.5) return floor;
    if (fraction > 0.5) return floor + 1;
    // Only an exact half gets here, or a value that is not finite. 2.5 has floor 2, which is even,
    // and gives 2; 3.5 has floor 3 and gives 4; -2.5 has floor -3 and gives -2. NaN and infinity
    // come out still not finite, which GetServerTimeResponed tests for.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

} // namespace

// The answer can arrive after the controller is gone, so the callback holds a Ref instead of a
// bare `this` and drops the answer when Get() returns null.
std::function<void(RTDBConnection*, const GeneralEventArgs&)> PlayerController::Callback(Handler handler) {
    engine::Ref<PlayerController> self(this);
    return [self, handler](RTDBConnection* sender, const GeneralEventArgs& result) {
        if (PlayerController* controller = self.Get()) (controller->*handler)(sender, result);
    };
}

void PlayerController::OnSingletonAwake() {
    engine::Ref<PlayerController> self(this);
    if (TableController* tables = TableController::TryGet()) {
        // The lambda reads PlayerData anew at each call, so it follows a record that a later
        // answer swaps in. Once the controller is gone it falls back to the device's language.
        tables->SetLanguageSource([self] { return self ? self->PlayerData->langguage : DeviceLanguage::Get(); });
    }
}

PlayerController::TimePoint PlayerController::GameTime() const {
    const engine::Clock& clock = GameClock();
    // With a device in UTC+9 whose clock reads 21:00 and a TimeZoneDiff of -9, the result is
    // 12:00. Until the server's time has been answered the offset is 0 and this is plain local
    // time.
    return clock.UtcNow() + clock.LocalOffset() + std::chrono::hours(TimeZoneDiff);
}

void PlayerController::SetGameUserData(std::shared_ptr<game::GameUserData> user) {
    // A null user is ignored, so this call cannot leave GameUser empty.
    if (user) GameUser = std::move(user);
}

bool PlayerController::CheckTutorial() {
    if (PlayerData->istutorialdisplayed) return false;
    // Set before the request goes out, so a second call returns false even while the answer is
    // pending or after it failed.
    PlayerData->istutorialdisplayed = true;
    // In the background: the player is reading the tutorial meanwhile.
    RTDBConnection::Get().SendInBackground([](RTDBConnection& gateway) {
        gateway.CloseTutorial([](RTDBConnection*, const GeneralEventArgs& result) {
            // The answer only confirms the flag that is already set here.
            (void)json::Read<PlayerDataServerRespond>(result.Result);
        });
    });
    return true;
}

std::int32_t PlayerController::VersionNumber(std::string_view versionText) {
    std::int64_t parts[3] = {0, 0, 0};
    for (std::int64_t& part : parts) {
        const std::size_t dot = versionText.find('.');
        const std::string_view text = versionText.substr(0, dot);
        std::int32_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // A part counts only if the whole of it is a number: "3b" and a value too large for 32
        // bits both leave 0. Text after a third dot is never read.
        if (error == std::errc{} && end == text.data() + text.size()) part = value;
        if (dot == std::string_view::npos) break;
        versionText.remove_prefix(dot + 1);
    }
    // "1.12.3" gives 10000 + 1200 + 3 = 11203. Versions compare in the right order as long as
    // minor and patch stay below 100. The sum is made in 64 bits because a major of 300000 already
    // gives 3000000000, which is then capped at the 32-bit maximum.
    const std::int64_t number = parts[0] * 10000 + parts[1] * 100 + parts[2];
    return static_cast<std::int32_t>(std::min<std::int64_t>(number, std::numeric_limits<std::int32_t>::max()));
}

std::string_view PlayerController::ApplicationVersion() { return engine::Platform::ApplicationVersion(); }

void PlayerController::Update() {
    const float deltaTime = engine::Time::deltaTime();
    RefreshTrashTimer += deltaTime;
    if (RefreshTrashTimer >= GlobalDefine::RefreshTrashTime) {
        // In the background: nobody tapped for it.
        if (RTDBConnection* gateway = RTDBConnection::TryGet())
            gateway->SendInBackground([this](RTDBConnection&) { GetTrashData(); });
        // Reset even when there was no gateway, so a missed refresh is tried again a full period
        // later and not on the next frame.
        RefreshTrashTimer = 0;
    }
    RefreshSeedWhenDue(deltaTime);
    RefreshDayWhenDue(deltaTime);
}

std::optional<PlayerController::TimePoint> PlayerController::NextSeedRefill() const {
    if (!PlayerData || PlayerData->seed >= GlobalDefine::max_refill_seed) return std::nullopt;
    const double last = PlayerData->seedupdatesecond;
    // Written as a negated comparison so that NaN, too, counts as no refill time.
    if (!(last > 0) || last > 1e15) return std::nullopt;
    const auto seconds = static_cast<std::int64_t>(last) + static_cast<std::int64_t>(GlobalDefine::SeedUpdateSecond);
    return TimePoint{std::chrono::seconds{seconds}};
}

void PlayerController::RefreshSeedWhenDue(float deltaTime) {
    // Counted before the gameplay check, so time spent outside play also shortens the wait for a
    // repeat.
    seedRefreshWait_ += deltaTime;
    const PlayerFlowPort* flow = CurrentPort<PlayerFlowPort>();
    if (!flow || !flow->IsGameplay()) return;
    const auto due = NextSeedRefill();
    if (!due || GameTime() < *due) return;
    // Once per refill time; a device clock ahead of the server's (whose
    // answer then still names the same time) asks again only a period later.
    if (due == seedRefreshFor_ && seedRefreshWait_ < GlobalDefine::SeedUpdateSecond) return;
    // When nothing could be sent, the two fields below keep their values and the next frame tries
    // again.
    if (!RefreshRecordInBackground()) return;
    seedRefreshFor_ = due;
    seedRefreshWait_ = 0;
}

namespace {

/// Days since 1970-01-01, UTC, of a time in server seconds.
std::int64_t UtcDayOf(std::int64_t seconds) { return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400); }

/// Seconds before a day refresh whose answer still named the old day is
/// sent again (the device's clock a little ahead of the server's).
constexpr float kDayRefreshRetry = 60;

} // namespace

bool PlayerController::DailyResetDue() const {
    if (!PlayerData || PlayerData->lastupdatetime <= 0) return false;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(GameTime().time_since_epoch()).count();
    // Whole days are compared, not 24-hour spans: second 86399 is day 0 and second 86400 is day 1,
    // so one second can make the reset due. A game clock behind the record's time gives an earlier
    // or equal day and never triggers it.
    return UtcDayOf(now) > UtcDayOf(PlayerData->lastupdatetime);
}

void PlayerController::RefreshDayWhenDue(float deltaTime) {
    dayRefreshWait_ += deltaTime;
    const PlayerFlowPort* flow = CurrentPort<PlayerFlowPort>();
    if (!flow || !flow->IsGameplay() || !DailyResetDue()) return;
    const std::int64_t recordDay = UtcDayOf(PlayerData->lastupdatetime);
    // The first request for a record's day goes out at once, since dayRefreshFor_ is empty or
    // names another day. If the answer brings a record of the new day, DailyResetDue turns false;
    // if it still names the old day, this line holds the next request back for 60 seconds.
    if (recordDay == dayRefreshFor_ && dayRefreshWait_ < kDayRefreshRetry) return;
    if (!RefreshRecordInBackground()) return;
    dayRefreshFor_ = recordDay;
    dayRefreshWait_ = 0;
}

bool PlayerController::RefreshRecordInBackground() {
    RTDBConnection* gateway = RTDBConnection::TryGet();
    if (!gateway || gateway->IsWaiting()) return false;
    engine::Ref<PlayerController> self(this);
    // Remembers which record was current when asking. Holding the pointer also keeps that object
    // alive, so its address cannot be reused by a newer record and make the comparison in the
    // answer pass by mistake.
    std::shared_ptr<const game::PlayerData> asked = PlayerData;
    gateway->SendInBackground([self, asked](RTDBConnection& g) {
        g.RefreshUser([self, asked](RTDBConnection* sender, const GeneralEventArgs& result) {
            PlayerController* controller = self.Get();
            if (!controller) return;
            // An answer that replaced the record meanwhile was read by the
            // server after this one and carries the refills too: this older
            // record must not overwrite it.
            if (controller->PlayerData != asked) return;
            controller->OnSyncPlayerData(sender, result);
        });
    });
    return true;
}

bool PlayerController::TakePlayerInfo(const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return false;
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    // True means the answer was a success, even if it carried no player record and PlayerData
    // stayed the same.
    return true;
}

void PlayerController::OnSyncPlayerData(RTDBConnection*, const GeneralEventArgs& result) {
    // The account in it carries the wallet addresses: masked.
    engine::Log::Debug(engine::Log::Outside(WalletAddress::MaskAll(result.Result)));
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    // Either part may be absent from the answer; the one held so far then stays.
    if (answer->data->playerinfo) PlayerData = answer->data->playerinfo;
    if (answer->data->gameuser) GameUser = answer->data->gameuser;
}

void PlayerController::OnSyncTileDatas(RTDBConnection*, const GeneralEventArgs& result) {
    engine::Log::Debug(engine::Log::Outside(result.Result));
    auto answer = ReadSuccessAnswer<TileDataServerRespond>(result);
    if (!answer) return;
    // The list is replaced as a whole, not merged: tiles the answer does not name are gone, and
    // earlier pointers no longer refer to the map's records.
    PlayerMapData->TileDatas = std::move(answer->data->playertile);
}

void PlayerController::OnSyncEggData(RTDBConnection*, const GeneralEventArgs& result) {
    engine::Log::Debug(engine::Log::Outside(result.Result));
    auto answer = ReadSuccessAnswer<PlayerDataServerRespond>(result);
    if (!answer) return;
    const auto& egg = answer->data->playeregg;
    // A record with eggid 0 means an empty nest and is stored as null, so other code can test the
    // pointer for "no egg".
    PlayerEggData = egg && egg->eggid > 0 ? egg : nullptr;
}

void PlayerController::OnSyncAnimalDatas(RTDBConnection*, const GeneralEventArgs& result) {
    engine::Log::Debug(engine::Log::Outside(result.Result));
    auto answer = ReadSuccessAnswer<AnimalDataServerRespond>(result);
    if (!answer) return;
    PlayerAnimalDatas = std::move(answer->data->playeranimal);
}

void PlayerController::GetServerTimeResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<ServerTimeRespond>(result);
    if (!answer) return;
    const std::int64_t serverTime = answer->data->servertime;
    // The server's UTC reading against the device's local wall-clock reading,
    // so the difference absorbs the device's zone as well as any skew.
    const engine::Clock& clock = GameClock();
    const TimePoint localNow = clock.UtcNow() + clock.LocalOffset();
    // Negated to get server minus local. Server 12:00 against a local 21:02 gives -32520 s, about
    // -9.03 hours, which rounds to -9; the two minutes of skew remain in the game clock.
    const double differenceSeconds = -ElapsedSeconds(serverTime, localNow);
    const float hours = static_cast<float>(differenceSeconds / 3600.0);
    const double rounded = RoundHalfToEven(hours);
    // Tested before the cast because converting a double outside the 32-bit range is undefined. On
    // such a time TimeZoneDiff keeps its earlier value.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max()) {
        engine::Log::Warning("Server time out of range: " + std::to_string(serverTime));
        return;
    }
    TimeZoneDiff = static_cast<std::int32_t>(rounded);
    engine::Log::Debug("Server time: " + std::to_string(serverTime));
    engine::Log::Debug("Server time - local time: " + std::to_string(differenceSeconds) + " s");
    engine::Log::Debug("TimeZoneDiff: " + std::to_string(TimeZoneDiff));
}

void PlayerController::GetShowWalletResponed(RTDBConnection*, const GeneralEventArgs& result) {
    auto answer = ReadSuccessAnswer<ShowWalletRespond>(result);
    if (!answer) return;
    const std::int32_t version = VersionNumber(ApplicationVersion());
    // Each feature shows only while the server's number is above this build's. For version
    // "1.2.3", which is 10203, a value of 10204 shows the wallet and 10203 hides it.
    ShowWallet = answer->data->showwalletversion > version;
    ShowPurchaseAmber = answer->data->showbuyamberversion > version;
    ShowWithdraw = answer->data->showexchangekrvversion > version;
}

} // namespace atl::game
