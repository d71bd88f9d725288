/*
 * Drives a test screen that signs in first and then sends two kinds of call to the game server.
 * The sign-in ends in either `signedIn_` or `signInProblem_`, and both buttons ask SignedInOrSay,
 * which reads the two, before they send anything. Answers return through callbacks that hold a Ref
 * and test it, because the screen may be gone by then. Each answer is shown in the label and its
 * code is kept for readers such as the state dump.
 */
#include "game/ui/APITester.hpp"

#include "backend/Auth.hpp"
#include "engine/core/Log.hpp"
#include "engine/json/JsonReader.hpp"
#include "game/gateway/RTDBConnection.hpp"
#include "game/tables/TableController.hpp"
#include "records/gateway/ServerRespond.hpp"
#include "records/gateway/WalletAddress.hpp"
#include "records/tables/TableServerRespond.hpp"

namespace atl::game {

using engine::Log;

namespace {

/// The language the tester logs in with: Traditional Chinese.
constexpr const char* kTestLanguage = "41";

} // namespace

// Addresses are masked before the text is cut, so that one lying across the limit cannot remain as
// an unmasked piece.
std::string APITester::Shown(const GeneralEventArgs& args) {
    if (!args.Is(RTDBResult::Success)) return args.ErrorMessage;
    // The label is no log, but a screenshot travels like one.
    return Log::Outside(WalletAddress::MaskAll(args.Result), kShownBytes);
}

void APITester::Show(const std::string& text) {
    if (auto* label = AuthText.Get()) label->SetText(text);
}

void APITester::Start() {
    // A missing gateway does not stop the sign-in; the buttons look for it again when clicked.
    if (auto* gateway = RTDBConnection::TryGet()) gateway->Init();
    auto* login = BackendLogin.Get();
    if (!login) {
        signInProblem_ = "this screen has no sign-in";
        Show("The test account cannot sign in: " + signInProblem_);
        return;
    }
    Show("Signing in as the test account " + testAccount + " ...");
    engine::Ref<APITester> self(this);
    login->RunBackendWithGoogleSignIn(
        true,
        [self] {
            if (auto* tester = self.Get()) tester->OnSignedIn();
        },
        [self] {
            if (auto* tester = self.Get()) tester->OnSignInFailed();
        });
}

void APITester::OnSignedIn() {
    const auto user = backend::Auth::DefaultInstance()->CurrentUser();
    // A sign-in without a user ID counts as failed, since Login has to send that ID.
    if (!user || user->userId.empty()) {
        signInProblem_ = "the sign-in service named no user";
        Show("The test account cannot sign in: " + signInProblem_);
        return;
    }
    signedIn_ = true;
    Log::Debug("APITester: signed in as the test account " + testAccount);
    Show("Signed in as the test account " + testAccount +
         ". Login sends loginFromServer, Constants sends getAllConstantFromServer.");
}

void APITester::OnSignInFailed() {
    const auto* login = BackendLogin.Get();
    // Must not end up empty, because SignedInOrSay takes an empty problem for a sign-in still
    // under way.
    signInProblem_ =
        login && !login->failureReason.empty() ? login->failureReason : "the sign-in was canceled";
    Log::Warning("APITester: the test account cannot sign in: " + Log::Outside(signInProblem_));
    Show("The test account cannot sign in: " + signInProblem_);
}

bool APITester::SignedInOrSay() {
    if (signedIn_) return true;
    Show(signInProblem_.empty() ? "Still signing in as the test account " + testAccount + " ..."
                                : "Nothing sent: the test account cannot sign in: " + signInProblem_);
    return false;
}

void APITester::OnClickLogin() {
    if (!SignedInOrSay()) return;
    auto* gateway = RTDBConnection::TryGet();
    const auto user = backend::Auth::DefaultInstance()->CurrentUser();
    // Returns without a message, so the label keeps its last text.
    if (!gateway || !user) return;
    engine::Ref<APITester> self(this);
    gateway->Login(user->userId, kTestLanguage, 0, 0,
                   [self](RTDBConnection* sender, const GeneralEventArgs& args) {
                       if (auto* tester = self.Get()) tester->OnLoginRespond(sender, args);
                   });
}

void APITester::OnLoginRespond(RTDBConnection*, const GeneralEventArgs& args) {
    // Only a successful call has a body worth reading for a code; any other outcome is recorded as
    // Faulted.
    loginCode_ =
        args.Is(RTDBResult::Success) ? ServerRespond::ReadCode(args.Result) : ServerRespondCode::Faulted;
    Show(Shown(args));
}

void APITester::OnClickGetConstant() {
    if (!SignedInOrSay()) return;
    auto* gateway = RTDBConnection::TryGet();
    if (!gateway) return;
    engine::Ref<APITester> self(this);
    gateway->GetAllConstant([self](RTDBConnection* sender, const GeneralEventArgs& args) {
        // The tables are filled first and without asking for the tester, so they arrive even if
        // the screen has closed.
        if (auto* tables = TableController::TryGet()) tables->InitTable(sender, args);
        if (auto* tester = self.Get()) tester->OnGetConstantRespond(sender, args);
    });
}

void APITester::OnGetConstantRespond(RTDBConnection*, const GeneralEventArgs& args) {
    Show(Shown(args));
    // CodeOf takes a failed read too, so a code is set after every answer and the next line can
    // dereference it.
    constantsCode_ = CodeOf(json::Read<TableServerRespond>(args.Result));
    Log::Debug("CODE" + ServerRespondCodeName(*constantsCode_));
}

} // namespace atl::game
