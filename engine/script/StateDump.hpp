#pragma once

#include "engine/core/EngineSystem.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace atl::json {
class JsonBuilder;
}

namespace atl::engine {

class Engine;

/// The program's state as one JSON object, put together from named sections
/// that each part of the program registers for itself ("frame", "player",
/// "world", ...). A section's writer adds exactly one value to the builder
/// (an object, a list, a number); a writer that adds nothing leaves its
/// section out of the dump (what does not exist yet is absent).
///
/// Sections appear by `rank` (lower first), then in the order they were
/// registered, so the layout of the text does not depend on who registered
/// first. The keys and ranks in use are listed in docs/state-dump.md.
///
/// Each engine has its own, one of its systems (`StateDump::Of(engine)`,
/// made on first use): the sections registered on it go with it, and a new
/// engine starts with none. A standalone one serves a test. Main loop only.
class StateDump final : public EngineSystem {
public:
    using Writer = std::function<void(json::JsonBuilder& out)>;

    /// The dump of `engine` (--dump-state, the script's `dump`), made on first use.
    [[nodiscard]] static StateDump& Of(Engine& engine);

    /// Adds (or, for a name already there, replaces) a section.
    void Register(std::string name, int rank, Writer writer);
    /// Removes a section; nothing when there is none of that name.
    void Unregister(std::string_view name);
    [[nodiscard]] bool Has(std::string_view name) const;
    /// The section names in dump order.
    [[nodiscard]] std::vector<std::string> Names() const;
    /// Forgets every section (tests).
    void Clear() { sections_.clear(); }

    /// Writes the whole dump as one object into `out`.
    void Write(json::JsonBuilder& out) const;
    /// The dump as compact JSON text.
    [[nodiscard]] std::string Text() const;
    /// Writes the dump to `file` (a temporary file beside it, then renamed
    /// over it, so a reader never sees half a dump). False with `error` set
    /// when the file cannot be written.
    bool WriteFile(const std::filesystem::path& file, std::string* error = nullptr) const;

private:
    struct Section {
        std::string name;
        int rank;
        std::uint64_t sequence;
        Writer writer;
    };
    std::vector<Section> sections_; // kept in dump order
    std::uint64_t nextSequence_ = 0;
};

} // namespace atl::engine
