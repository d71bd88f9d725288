/*
 * Builds the game's settings in two layers: the TOML file first, then the command line over it.
 * LoadSettingsFile reads the file and passes its text to ParseSettings, which goes through it
 * table by table with a TableReader; ApplyOverrides is meant to follow, so that its values win.
 * Both layers fill a copy and move it into the caller's settings only at the end, so a bad value
 * changes nothing. In the file, the first error is the one reported and the later readers do
 * nothing after it.
 */
#include "app/GameSettings.hpp"

#include "engine/core/LocalFile.hpp"
#include "engine/platform/Platform.hpp"

#include "records/tables/GlobalDefine.hpp"

#include <toml++/toml.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace atl::game {
namespace {

/// "0x" and 40 hexadecimal digits: an address tokens can be sent to.
bool IsWalletAddress(std::string_view text) {
    // 2 characters of prefix and 40 digits make 42. Digits of either case pass and no checksum is
    // compared.
    if (text.size() != 42 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    for (std::size_t i = 2; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

/// Milliseconds for a positive number of seconds; none when not positive or absurd.
std::optional<std::chrono::milliseconds> Timeout(double seconds) {
    // The finite test also refuses NaN, which would slip through both comparisons. The upper limit
    // is one day, 86400 seconds.
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > 86400) return std::nullopt;
    // 0.25 s gives 250 ms. A tiny value such as 0.0001 s would round to 0, so it is raised to 1 ms
    // to stay above zero.
    return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000)));
}

/// Reads the keys of one table; each reader returns an error text or nothing.
class TableReader {
public:
    // A missing table is no error: table_ stays null and the readers leave their targets alone.
    // `error` is shared by the readers of all tables, so a failure in one silences the next.
    // `name` is kept as a view and must outlive the reader.
    TableReader(const toml::table& root, std::string_view name, std::string& error,
                std::vector<std::string>& warnings)
        : name_(name), error_(error), warnings_(warnings) {
        const toml::node* node = root.get(name);
        if (!node) return;
        table_ = node->as_table();
        if (!table_) Fail(std::string(name), "expected a table");
    }

    [[nodiscard]] bool ok() const { return error_.empty(); }

    void Text(std::string_view key, std::string& out) {
        if (const toml::node* node = Get(key)) {
            // The type is checked strictly, so a number or a date is not turned into text.
            if (auto value = node->value<std::string>(); value && node->is_string()) out = *value;
            else Fail(Key(key), "expected a text");
        }
    }
    void Bool(std::string_view key, bool& out) {
        if (const toml::node* node = Get(key)) {
            if (node->is_boolean()) out = *node->value<bool>();
            else Fail(Key(key), "expected true or false");
        }
    }
    // Fills an optional so the caller can tell a missing key from a given one. Whole and
    // fractional numbers are both taken: 30 and 30.5.
    void Number(std::string_view key, std::optional<double>& out) {
        if (const toml::node* node = Get(key)) {
            if (node->is_number()) out = *node->value<double>();
            else Fail(Key(key), "expected a number");
        }
    }
    // Keeps the first error only. `key` is the full name, such as "backend.url", because a table
    // that is not a table is reported here under its bare name.
    void Fail(const std::string& key, const std::string& why) {
        if (error_.empty()) error_ = key + ": " + why;
    }
    /// Warns about the keys no reader asked for.
    void WarnUnknown(std::initializer_list<std::string_view> known) {
        if (!table_) return;
        for (const auto& [key, node] : *table_) {
            bool found = false;
            for (auto k : known) found = found || key.str() == k;
            if (!found) warnings_.push_back("unknown setting '" + Key(key.str()) + "' ignored");
        }
    }
    [[nodiscard]] std::string Key(std::string_view key) const { return std::string(name_) + "." + std::string(key); }

private:
    // Null for a missing table, a missing key or after an earlier error; in each case the reader
    // keeps the value its target had.
    const toml::node* Get(std::string_view key) const { return table_ && ok() ? table_->get(key) : nullptr; }

    std::string_view name_;
    const toml::table* table_ = nullptr;
    std::string& error_;
    std::vector<std::string>& warnings_;
};

} // namespace

bool ParseSettings(std::string_view text, const std::string& source, GameSettings& settings, std::string& error,
                   std::vector<std::string>& warnings) {
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& e) {
        const auto& where = e.source().begin;
        std::ostringstream out;
        out << source << ": line " << where.line << ", column " << where.column << ": " << e.description();
        error = out.str();
        return false;
    }

    // Starts from the caller's values, so a key the file leaves out keeps what was there before.
    GameSettings read = settings;
    std::vector<std::string> found;
    std::string why;
    // Numbers are read raw first and checked below, so a value of the right type but out of range
    // gets its own message.
    std::optional<double> timeout;
    std::optional<double> maxAnswerKb;

    TableReader backendTable(root, "backend", why, found);
    backendTable.Text("url", read.hosted.baseUrl);
    backendTable.Number("timeout", timeout);
    backendTable.Number("max_answer_kb", maxAnswerKb);
    backendTable.Bool("emulate_providers", read.hosted.emulateProviders);
    backendTable.Text("google_web_client_id", read.hosted.googleWebClientId);
    backendTable.Text("google_account", read.hosted.googleAccount);
    // The checks run only while `why` is empty, so they never judge values from a table that
    // failed to read. An empty address passes, as it means the embedded server.
    if (why.empty() && !read.hosted.baseUrl.empty() &&
        !backend::HostedService::IsServerAddress(read.hosted.baseUrl))
        backendTable.Fail("backend.url", "must start with http:// or https://");
    if (why.empty() && timeout) {
        if (auto ms = Timeout(*timeout)) read.hosted.timeout = *ms;
        else backendTable.Fail("backend.timeout", "must be a number of seconds above 0");
    }
    if (why.empty() && maxAnswerKb) {
        // Whole kilobytes, from one to a gigabyte.
        if (*maxAnswerKb >= 1 && *maxAnswerKb <= 1024.0 * 1024.0 && std::trunc(*maxAnswerKb) == *maxAnswerKb)
            read.hosted.maxAnswerBytes = static_cast<std::size_t>(*maxAnswerKb) * 1024u;
        else backendTable.Fail("backend.max_answer_kb", "must be a whole number of kilobytes from 1 to 1048576");
    }
    // This list must name the same keys as the readers above; a key read but not listed would take
    // effect and still be called unknown.
    backendTable.WarnUnknown(
        {"url", "timeout", "max_answer_kb", "emulate_providers", "google_web_client_id", "google_account"});

    TableReader developerTable(root, "developer", why, found);
    developerTable.Text("account", read.developerAccount);
    developerTable.Text("test_account", read.testAccount);
    // Checks the merged value, so an empty name already in the caller's settings fails too, even
    // when the file has no such table.
    if (why.empty() && read.testAccount.empty())
        developerTable.Fail("developer.test_account", "must not be empty");
    developerTable.WarnUnknown({"account", "test_account"});

    TableReader walletTable(root, "wallet", why, found);
    walletTable.Text("deposit_address", read.depositAddress);
    if (why.empty() && !read.depositAddress.empty() && !IsWalletAddress(read.depositAddress))
        walletTable.Fail("wallet.deposit_address", "must be 0x followed by 40 hexadecimal digits");
    walletTable.WarnUnknown({"deposit_address"});

    TableReader eventTable(root, "event", why, found);
    eventTable.Text("url", read.eventUrl);
    // The opener is given nothing it would not open: a plain web address.
    if (why.empty() && !read.eventUrl.empty() && !engine::Platform::OpenUrlCommand(read.eventUrl))
        eventTable.Fail("event.url", "must be an http:// or https:// address (no spaces)");
    eventTable.WarnUnknown({"url"});

    TableReader windowTable(root, "window", why, found);
    std::optional<double> width;
    std::optional<double> height;
    windowTable.Number("width", width);
    windowTable.Number("height", height);
    windowTable.Bool("fullscreen", read.window.fullscreen);
    // Leaves `out` alone when the key is missing. 1280 and 1280.0 pass, 1280.5 does not; checking
    // the range before the cast keeps the value within what an int can hold.
    auto side = [&](const std::optional<double>& value, int minimum, const char* key, int& out) {
        if (!why.empty() || !value) return;
        if (*value >= minimum && *value <= WindowSettings::kMaxSide && std::trunc(*value) == *value)
            out = static_cast<int>(*value);
        else
            windowTable.Fail(std::string("window.") + key, "must be a whole number from " + std::to_string(minimum) +
                                                               " to " + std::to_string(WindowSettings::kMaxSide));
    };
    side(width, WindowSettings::kMinWidth, "width", read.window.width);
    side(height, WindowSettings::kMinHeight, "height", read.window.height);
    windowTable.WarnUnknown({"width", "height", "fullscreen"});

    // Covers the top level, which no TableReader looks at: a misspelt table name, or a key written
    // above the first table header, gets a warning here.
    for (const auto& [key, node] : root)
        if (key.str() != "backend" && key.str() != "developer" && key.str() != "wallet" && key.str() != "event" &&
            key.str() != "window")
            found.push_back("unknown setting '" + std::string(key.str()) + "' ignored");

    // On an error the collected warnings are dropped with `read`; the caller sees only the error.
    if (!why.empty()) {
        error = source + ": " + why;
        return false;
    }
    for (auto& w : found) warnings.push_back(source + ": " + w);
    settings = std::move(read);
    return true;
}

bool LoadSettingsFile(const std::filesystem::path& file, GameSettings& settings, std::string& error,
                      std::vector<std::string>& warnings) {
    // Only a regular file: a FIFO in its place would hold the start forever.
    engine::LocalFileText text = engine::ReadLocalFile(file, 1u << 20);
    // Success with `settings` unchanged, so a first start without a file works. Other read
    // failures stop the load, so settings that exist are not silently passed over.
    if (text.status == engine::LocalFileText::Status::Missing) return true;
    if (!text.ok()) {
        error = file.string() + ": cannot be read (" + text.error + ")";
        return false;
    }
    return ParseSettings(text.text, file.string(), settings, error, warnings);
}

bool ApplyOverrides(GameSettings& settings, const SettingsOverrides& overrides, std::string& error) {
    GameSettings result = settings;
    if (overrides.backend) {
        // Unlike the file's url, an empty value gets no exception here: whatever was given must
        // pass the address check.
        if (!backend::HostedService::IsServerAddress(*overrides.backend)) {
            error = "--backend: the game server address must start with http:// or https://";
            return false;
        }
        result.hosted.baseUrl = *overrides.backend;
    }
    if (overrides.timeoutSeconds) {
        auto ms = Timeout(*overrides.timeoutSeconds);
        if (!ms) {
            error = "--timeout: must be a number of seconds above 0";
            return false;
        }
        result.hosted.timeout = *ms;
    }
    if (overrides.signIn) {
        // The lookup serves only as a check. What is stored is the choice as typed, such as
        // "google", not the login method it maps to.
        if (!LoginMethodFor(*overrides.signIn)) {
            error = "--sign-in: must be google, anonymous or apple";
            return false;
        }
        result.signIn = *overrides.signIn;
    }
    if (overrides.account) result.hosted.googleAccount = *overrides.account;
    if (overrides.googleWebClientId) result.hosted.googleWebClientId = *overrides.googleWebClientId;
    // An optional bool, so the command line can also turn off what the file turned on; `developer`
    // below can only turn its setting on.
    if (overrides.emulateProviders) result.hosted.emulateProviders = *overrides.emulateProviders;
    if (overrides.developer) result.developer = true;
    settings = std::move(result);
    return true;
}

// The match is exact and case-sensitive: "Google" gives none.
std::optional<std::string_view> LoginMethodFor(std::string_view signIn) {
    if (signIn == "google") return GlobalDefine::GoogleLoginString;
    if (signIn == "anonymous") return GlobalDefine::AnonymouseString;
    if (signIn == "apple") return GlobalDefine::AppleLoginString;
    return std::nullopt;
}

} // namespace atl::game
