/*
 * Answers requests by path: game functions, sign-in actions, the health check and the metrics
 * text. A function call is first prepared, which names the user, applies the rate limit, checks
 * the body, takes the user's pass at the gate and only then looks up the user's state; the first
 * check that fails gives the answer. Handle runs a call to its end on the calling thread, while
 * Submit hands store-writing calls to the game and answers from a callback. Account deletion spans
 * both stores: the user is marked, the game account deleted, then the user removed, and a deletion
 * cut short is taken up again at construction.
 */
#include "server/core/Router.hpp"

#include "server/auth/AuthService.hpp"
#include "server/auth/RateLimiter.hpp"
#include "server/service/GameService.hpp"

#include "engine/core/JsonDepth.hpp"

#include <nlohmann/json.hpp>

#include <chrono>

namespace atl::server {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kLongestName = 64;
constexpr std::string_view kFunctions = "/functions/";
constexpr std::string_view kAuth = "/auth/";

// "/functions/x?y=1" becomes "/functions/x". The result is a view into `target` and lasts no
// longer than it.
std::string_view PathOf(std::string_view target) {
    if (const auto query = target.find('?'); query != std::string_view::npos) target = target.substr(0, query);
    return target;
}

// An empty name fails, as for the bare path "/functions/"; 64 characters pass and 65 do not. The
// ranges are spelled out so that the locale has no say.
bool IsFunctionName(std::string_view name) {
    if (name.empty() || name.size() > kLongestName) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

RouteResponse Failure(int status, std::string_view code, std::string_view message, Refusal refusal) {
    RouteResponse response;
    response.status = status;
    response.body = ErrorBody(code, message);
    response.refusal = refusal;
    return response;
}

RouteResponse TooDeep() {
    return Failure(400, "INVALID_ARGUMENT",
                   "the body nests deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels",
                   Refusal::InvalidArgument);
}

struct StatusMapping {
    int http;
    const char* code;
    Refusal refusal;
};

StatusMapping MapStatus(CallStatus status) {
    switch (status) {
    case CallStatus::Ok: return {200, "OK", Refusal::None};
    case CallStatus::InvalidArgument: return {400, "INVALID_ARGUMENT", Refusal::InvalidArgument};
    case CallStatus::PermissionDenied: return {403, "PERMISSION_DENIED", Refusal::PermissionDenied};
    case CallStatus::NotFound: return {404, "NOT_FOUND", Refusal::NotFound};
    case CallStatus::Internal: return {500, "INTERNAL", Refusal::Internal};
    case CallStatus::Unavailable: return {503, "UNAVAILABLE", Refusal::Unavailable};
    }
    // Reached only by a value outside the enumerators above, which is answered as an internal
    // error.
    return {500, "INTERNAL", Refusal::Internal};
}

RouteResponse BeingDeleted() {
    return Failure(503, "UNAVAILABLE", "this account is being deleted", Refusal::Unavailable);
}

/// The answer text of a call, or its error.
RouteResponse Answer(const CallOutcome& outcome) {
    const StatusMapping mapping = MapStatus(outcome.status);
    // On a failure `result` is the message for the error body; on success it is JSON text, put
    // into the answer below without escaping.
    if (outcome.status != CallStatus::Ok) return Failure(mapping.http, mapping.code, outcome.result, mapping.refusal);
    RouteResponse response;
    response.resultcode = outcome.resultcode;
    response.refusal = outcome.resultcode == 1 ? Refusal::None : Refusal::GameRule;
    // The wrapper adds 10 characters before the result and 1 after it, so 12 more are enough to
    // avoid growing the string again.
    response.body.reserve(outcome.result.size() + 12);
    response.body = "{\"result\":";
    response.body += outcome.result;
    response.body += '}';
    return response;
}

// The same shape of data a client's own deletion call may carry, with the uid escaped by the JSON
// library.
std::string DeletionData(const std::string& uid) { return Json{{"authaccount", uid}}.dump(); }

} // namespace

// The game and sign-in services are held by reference and must outlive the router. A null
// `limiter` means no rate limit. Interrupted deletions are dealt with before the constructor
// returns, thus before any request is handled.
Router::Router(GameService& game, AuthService& auth, RateLimiter* limiter)
    : game_(game), auth_(auth), limiter_(limiter), metrics_(std::make_unique<Metrics>(game.Functions())) {
    FinishInterruptedDeletions();
}

void Router::FinishInterruptedDeletions() {
    for (const std::string& uid : auth_.UsersBeingDeleted()) {
        // The game side may or may not have gone before the stop: either a
        // deletion now (1) or no account left to delete (0) finishes it.
        const CallOutcome outcome = game_.Call(DeleteAccountFunction, DeletionData(uid), uid);
        const bool gone = outcome.status == CallStatus::Ok && (outcome.resultcode == 1 || outcome.resultcode == 0);
        if (gone && auth_.FinishDeletion(uid)) {
            ++interrupted_.finished;
        } else {
            // The user is not unmarked here, so a game store that cannot answer now leaves the
            // deletion for a later start.
            ++interrupted_.left;
        }
    }
}

Router::~Router() = default;

bool Router::MayWait(const RouteRequest& request) const {
    const std::string_view path = PathOf(request.target);
    // Other methods are refused or answered without a write, and so are malformed function names
    // below.
    if (request.method != "POST") return false;
    if (path.starts_with(kFunctions)) {
        const std::string_view name = path.substr(kFunctions.size());
        return IsFunctionName(name) && game_.WritesStore(name);
    }
    return path.starts_with(kAuth);
}

RouteResponse Router::Handle(const RouteRequest& request) {
    const std::string_view path = PathOf(request.target);
    if (path.starts_with(kFunctions)) {
        const std::string_view name = path.substr(kFunctions.size());
        if (request.method != "POST") return Failure(405, "INVALID_ARGUMENT", "use POST", Refusal::InvalidArgument);
        // Checked before the clock starts, so malformed names are not recorded in the metrics.
        if (!IsFunctionName(name)) return Failure(404, "NOT_FOUND", "no such function", Refusal::NotFound);
        const auto started = std::chrono::steady_clock::now();
        RouteResponse response = CallFunction(name, request);
        response.function = std::string(name);
        metrics_->Record(name, response.refusal, std::chrono::steady_clock::now() - started);
        return response;
    }
    if (path.starts_with(kAuth)) {
        if (request.method != "POST") return Failure(405, "INVALID_ARGUMENT", "use POST", Refusal::InvalidArgument);
        // Checked before the sign-in service gets the body, so a deeply nested one goes no
        // further.
        if (!engine::JsonDepthWithin(request.body)) return TooDeep();
        AuthReply reply = auth_.Handle(path.substr(kAuth.size()), request.body, request.peer);
        metrics_->RecordAuth(reply.status);
        RouteResponse response;
        response.status = reply.status;
        response.body = std::move(reply.body);
        return response;
    }
    if (path == "/healthz") {
        if (request.method != "GET") return Failure(405, "INVALID_ARGUMENT", "use GET", Refusal::InvalidArgument);
        RouteResponse response;
        response.contentType = "text/plain";
        std::string reason;
        // The stores are asked in turn and the first one in trouble gives the reason; the sign-in
        // store is not asked once the game store has failed.
        if (!game_.Healthy(&reason)) {
            response.body = "unavailable: game store: " + reason;
        } else if (!auth_.Healthy()) {
            response.body = "unavailable: sign-in store";
        } else {
            response.body = "ok";
            return response;
        }
        response.status = 503;
        return response;
    }
    if (path == "/metrics") {
        if (request.method != "GET") return Failure(405, "INVALID_ARGUMENT", "use GET", Refusal::InvalidArgument);
        RouteResponse response;
        response.contentType = "text/plain; version=0.0.4";
        response.body = metrics_->Render();
        return response;
    }
    return Failure(404, "NOT_FOUND", "no such route", Refusal::NotFound);
}

Router::PreparedCall Router::Prepare(std::string_view name, const RouteRequest& request) {
    PreparedCall call;
    // Moves the whole call out, so a pass already taken travels with the refusal and is dropped
    // with the returned object.
    auto refuse = [&](RouteResponse response) {
        call.refused = std::move(response);
        return std::move(call);
    };
    call.open = name == OpenFunction;
    // The open function needs no user: it skips the token, the limiter, the account check and the
    // gate, and runs with an empty uid.
    if (!call.open) {
        auto named = auth_.AuthorizationUser(request.authorization);
        if (!named) {
            return refuse(Failure(401, "UNAUTHENTICATED", "a valid ID token is required", Refusal::Unauthenticated));
        }
        call.uid = std::move(*named);
        // Counted per user, after the token was accepted, so a request with a bad token uses up
        // nobody's allowance. It also comes before the parse, which a refused call is spared.
        if (limiter_ && !limiter_->Allow(call.uid)) {
            return refuse(Failure(429, "RESOURCE_EXHAUSTED", "too many calls; slow down", Refusal::RateLimited));
        }
    }
    // The data is written out again below, recursively: a body nested far
    // deeper than any call's is refused before it is even parsed.
    if (!engine::JsonDepthWithin(request.body)) return refuse(TooDeep());
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next check.
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || body.size() != 1 || !body.contains("data")) {
        return refuse(Failure(400, "INVALID_ARGUMENT", "the body must be {\"data\": ...} and nothing else",
                              Refusal::InvalidArgument));
    }
    // `body` is const, so this lookup requires the key to exist, which `contains` has established.
    const Json& data = body["data"];
    if (!data.is_null() && !data.is_object()) {
        return refuse(Failure(400, "INVALID_ARGUMENT", "data must be an object or null", Refusal::InvalidArgument));
    }
    // The game checks this too; refusing here means a call made with someone
    // else's account never reaches the store at all.
    if (!call.open && data.is_object()) {
        // A missing authaccount is accepted. The type is tested first because get_ref throws on a
        // value that is not a string.
        auto account = data.find("authaccount");
        if (account != data.end() && (!account->is_string() || account->get_ref<const std::string&>() != call.uid)) {
            return refuse(Failure(403, "PERMISSION_DENIED", "authaccount is not the signed-in user",
                                  Refusal::PermissionDenied));
        }
    }
    // The game gets the value checked here, written out again, rather than the request's own
    // bytes; absent details such as null data become the text "null". The replace handler keeps
    // dump from throwing on invalid UTF-8.
    call.data = data.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (call.open) return call;

    // The user is looked up only once the call holds its pass: a deletion
    // that ends before it is seen, and none can start until it has answered.
    auto pass = name == DeleteAccountFunction ? gate_.BeginDeletion(call.uid) : gate_.Enter(call.uid);
    // No pass means a deletion of this user is running. BeginDeletion may first have waited on
    // this thread for the user's other calls to end.
    if (!pass) return refuse(BeingDeleted());
    call.pass.emplace(std::move(*pass));
    const auto state = auth_.State(call.uid);
    if (!state) {
        return refuse(Failure(503, "UNAVAILABLE", "the user store cannot answer; try again", Refusal::Unavailable));
    }
    if (*state == UserState::Missing) {
        return refuse(Failure(401, "UNAUTHENTICATED", "this account was deleted", Refusal::Unauthenticated));
    }
    // The gate knows only this process; the stored mark also shows a deletion begun elsewhere or
    // left over from an earlier run.
    if (*state == UserState::Deleting) return refuse(BeingDeleted());
    return call;
}

RouteResponse Router::CallFunction(std::string_view name, const RouteRequest& request) {
    // `call` holds the pass until this function returns, so the gate stays closed through all
    // steps of a deletion.
    PreparedCall call = Prepare(name, request);
    if (call.refused) return std::move(*call.refused);
    if (name == DeleteAccountFunction && !call.open) return DeleteAccount(call.uid, call.data);
    return Answer(game_.Call(name, call.data, call.uid));
}

void Router::Submit(const RouteRequest& request, const Post& post, Answered done) {
    // Gives `done` away, so it may run once at most; each use below returns at once.
    auto answer = [&](RouteResponse response) {
        post([response = std::move(response), done = std::move(done)]() mutable { done(std::move(response)); });
    };
    const std::string_view path = PathOf(request.target);
    // Handle records its own metrics, so calls answered through it are not measured here again.
    if (request.method != "POST" || !path.starts_with(kFunctions)) return answer(Handle(request));
    const std::string_view name = path.substr(kFunctions.size());
    // A deletion is several steps, each waiting for the one before; the
    // open function and the reads wait for nothing.
    if (!IsFunctionName(name) || name == DeleteAccountFunction || !game_.WritesStore(name)) {
        return answer(Handle(request));
    }
    const auto started = std::chrono::steady_clock::now();
    PreparedCall call = Prepare(name, request);
    if (call.refused) {
        RouteResponse response = std::move(*call.refused);
        response.function = std::string(name);
        metrics_->Record(name, response.refusal, std::chrono::steady_clock::now() - started);
        return answer(std::move(response));
    }
    // A Pass can be moved but not copied; the shared pointer lets the callback hold it without
    // becoming move-only on its account. If the callback is destroyed without running, the pass is
    // dropped with it.
    auto pass = std::make_shared<std::optional<CallGate::Pass>>(std::move(call.pass));
    // The callback uses `this`, so the router has to outlive the calls it has submitted.
    game_.Submit(name, call.data, call.uid, post,
                 [this, pass = std::move(pass), function = std::string(name), started,
                  done = std::move(done)](CallOutcome outcome) mutable {
                     // Committed: the user's deletion may go on from here.
                     pass->reset();
                     RouteResponse response = Answer(outcome);
                     metrics_->Record(function, response.refusal, std::chrono::steady_clock::now() - started);
                     response.function = std::move(function);
                     done(std::move(response));
                 });
}

RouteResponse Router::DeleteAccount(const std::string& uid, std::string_view data) {
    // Marked before the game account is touched: a stop between the steps leaves the mark, by
    // which FinishInterruptedDeletions finds the user at the next start.
    switch (auth_.BeginDeletion(uid)) {
    case DeletionStart::Began: break;
    case DeletionStart::NotLive: return BeingDeleted();
    case DeletionStart::Failed: return Failure(500, "INTERNAL", "the user store failed", Refusal::Internal);
    }
    const CallOutcome outcome = game_.Call(DeleteAccountFunction, data, uid);
    if (outcome.status == CallStatus::Ok && outcome.resultcode == 1) {
        // Should this fail, the user stays marked: refused everywhere, and
        // removed by the next start.
        auth_.FinishDeletion(uid);
    } else {
        // The game did not report a deletion, so the mark is to come off and the user is kept.
        auth_.CancelDeletion(uid);
    }
    return Answer(outcome);
}

} // namespace atl::server
