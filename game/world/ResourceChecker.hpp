#pragma once

#include "engine/core/Component.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace atl::game {

/// A developer check of the shipped art against the design tables: the
/// custom slime's skeleton against the DNA table, and the egg table against
/// the egg templates. Every fault is one error line in the log; the faults are
/// also returned, for tests and tools. A component with no state: the check
/// builds its own inert slime under a hidden object and removes it again.
class ResourceChecker : public engine::Component {
public:
    /// The template whose skeleton every DNA part must have a skin in.
    static constexpr const char* kAnimalTemplate = "AnimalPrefab/Animal2001001";

    struct Report {
        /// "<bodypart>/<skinname>" of DNA records the skeleton has no skin of.
        std::vector<std::string> missingInSkeleton;
        /// Skins of the skeleton that no DNA record names (its default skin
        /// among them: the table never names it).
        std::vector<std::string> missingInTable;
        /// Egg table IDs with no egg template of their own (the island would
        /// show the folder's default egg for them).
        std::vector<std::int32_t> missingEggTemplates;
        /// The animal template or its skeleton could not be loaded; the skin
        /// lists are then empty.
        bool noAnimalTemplate = false;
    };

    /// Runs the whole check over the tables of TableController and the
    /// resources of the running engine. Main loop only; needs the tables
    /// (without them it writes one warning and reports nothing).
    Report CheckSkin();
};

} // namespace atl::game
