#pragma once

#include "backend/BackendLoginHandler.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/gateway/GeneralEventArgs.hpp"
#include "records/gateway/ServerRespondCode.hpp"

#include <optional>
#include <string>

namespace atl::engine {
class Engine;
}

namespace atl::game {

class RTDBConnection;

/// The developer's test screen of the game server, a scene of its own
/// (`kScenePath`, `atoll --api-tester`) that no flow of the game enters.
/// When it starts it initialises the gateway and signs in, through the
/// game's own sign-in (the Google path), as the test account: the game
/// server takes calls only with a signed-in user's token, and only for that
/// user's own account. Its login button sends `Login` for that user with
/// language "41" and both sources 0 and shows the answer in `AuthText`; its
/// constants button sends `GetAllConstant`, whose answer fills the tables
/// (TableController.InitTable) and then reaches `OnGetConstantRespond`,
/// which shows it and writes "CODE" and the answer's code name. Until the
/// sign-in is done the buttons send nothing and say why.
///
/// The test account is the settings' (`[developer] test_account`), the name
/// the sign-in service knows it by; the server makes its game account on its
/// first login, as for any player. The tester's sign-in is kept apart from
/// the player's (the program gives the tester a credential store of its own),
/// so trying the server never signs the player out.
class APITester : public engine::Component {
public:
    static constexpr const char* kScenePath = "Scenes/APITester";
    /// The most of an answer `AuthText` shows; the log has the whole text.
    static constexpr std::size_t kShownBytes = 2400;

    /// Where the answers are shown.
    engine::Ref<engine::Text> AuthText;
    /// Address and body fields of a free request; not read.
    engine::Ref<engine::InputField> URLInput;
    engine::Ref<engine::InputField> BodyInput;
    /// The game's sign-in at the hosted service, on this scene's root.
    engine::Ref<backend::BackendLoginHandler> BackendLogin;
    /// The test account's name at the sign-in service (shown, not sent).
    std::string testAccount;

    /// Sends Login for the signed-in test user.
    void OnClickLogin();
    /// Sends GetAllConstant.
    void OnClickGetConstant();
    /// The login's answer: shown in AuthText.
    void OnLoginRespond(RTDBConnection* sender, const GeneralEventArgs& args);
    /// The tables' answer, after TableController.InitTable: shown, read as a
    /// TableServerRespond, and "CODE" + its code's name written to the log.
    void OnGetConstantRespond(RTDBConnection* sender, const GeneralEventArgs& args);

    [[nodiscard]] bool signedIn() const { return signedIn_; }
    /// The server's verdict in the last login and tables answers, or none
    /// before the first (a failed call or an unreadable text: Faulted).
    [[nodiscard]] const std::optional<ServerRespondCode>& loginCode() const { return loginCode_; }
    [[nodiscard]] const std::optional<ServerRespondCode>& constantsCode() const { return constantsCode_; }

    /// What AuthText shows for an answer: the text (wallet addresses masked,
    /// cut after kShownBytes with its size noted) of a successful call, the
    /// gateway's status line of any other.
    [[nodiscard]] static std::string Shown(const GeneralEventArgs& args);

protected:
    void Start() override;

private:
    void Show(const std::string& text);
    /// False, with the reason shown, while no test user is signed in.
    bool SignedInOrSay();
    void OnSignedIn();
    void OnSignInFailed();

    bool signedIn_ = false;
    std::string signInProblem_;
    std::optional<ServerRespondCode> loginCode_;
    std::optional<ServerRespondCode> constantsCode_;
};

/// Registers the tester's scene at APITester::kScenePath: the canvas with the
/// tester, its sign-in handler, the two fields, the answer box and the
/// buttons. `testAccount` is shown on it.
void RegisterAPITesterScene(engine::Engine& engine, std::string testAccount);

} // namespace atl::game
