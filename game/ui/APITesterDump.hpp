#pragma once

namespace atl::engine {
class StateDump;
}

namespace atl::game {

/// Registers the `apiTester` dump section, written while the tester's scene
/// is up: `testAccount`, `signedIn`, `authText` (as shown), `loginCode` and
/// `constantsCode` (the server's verdicts by name, null before an answer)
/// and `tablesLoaded` (the table store filled from the tables' answer).
void RegisterAPITesterDump(engine::StateDump& dump);

} // namespace atl::game
