/*
 * Adds the `apiTester` section to the state dump, reading the tester, its label and the table
 * store afresh each time the section is written.
 */
#include "game/ui/APITesterDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/EngineDumpSections.hpp"
#include "engine/script/StateDump.hpp"
#include "game/tables/TableController.hpp"
#include "game/ui/APITester.hpp"

#include <optional>
#include <string>

namespace atl::game {
namespace {

/// Beside the other screens' sections.
constexpr int kAPITesterRank = engine::DumpRank::Screens + 9;

// No code stays no name, which the section then writes as null.
std::optional<std::string> NameOf(const std::optional<ServerRespondCode>& code) {
    if (!code) return std::nullopt;
    return ServerRespondCodeName(*code);
}

} // namespace

void RegisterAPITesterDump(engine::StateDump& dump) {
    dump.Register("apiTester", kAPITesterRank, [](json::JsonBuilder& out) {
        const auto* tester = engine::FindObjectOfType<APITester>();
        // Without a tester in the scene nothing is written at all, not even an empty object.
        if (!tester) return;
        // Held in locals because the fields below are given pointers to these strings.
        const auto login = NameOf(tester->loginCode());
        const auto constants = NameOf(tester->constantsCode());
        const engine::Text* text = tester->AuthText.Get();
        const TableController* tables = TableController::TryGet();
        out.Object([&] {
            out.Field("testAccount", tester->testAccount);
            out.Field("signedIn", tester->signedIn());
            out.Field("authText", text ? text->text() : std::string());
            out.Field("loginCode", login ? &*login : nullptr);
            out.Field("constantsCode", constants ? &*constants : nullptr);
            // A table store that does not exist reads as false.
            out.Field("tablesLoaded", tables && tables->IsInit);
        });
    });
}

} // namespace atl::game
