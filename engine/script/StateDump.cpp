/*
 * Keeps named writer callbacks in one list sorted by rank and then by registration number, and
 * runs them in that order to build a single JSON object. Register inserts a section at its sorted
 * position, so output needs no sort of its own. WriteFile uses Text, which uses Write, so each
 * dump runs the writers afresh and shows the state at that moment.
 */
#include "engine/script/StateDump.hpp"

#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace atl::engine {

StateDump& StateDump::Of(Engine& engine) { return engine.GetOrAddSystem<StateDump>(); }

void StateDump::Register(std::string name, int rank, Writer writer) {
    // Must come before name is moved from. A replaced section gets a new sequence, so it goes
    // behind the others of its rank: with A and B both at rank 5, registering A again gives B, A.
    Unregister(name);
    Section section{std::move(name), rank, nextSequence_++, std::move(writer)};
    const auto at =
        std::upper_bound(sections_.begin(), sections_.end(), section, [](const Section& a, const Section& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.sequence < b.sequence;
        });
    sections_.insert(at, std::move(section));
}

void StateDump::Unregister(std::string_view name) {
    std::erase_if(sections_, [&](const Section& s) { return s.name == name; });
}

bool StateDump::Has(std::string_view name) const {
    return std::any_of(sections_.begin(), sections_.end(), [&](const Section& s) { return s.name == name; });
}

std::vector<std::string> StateDump::Names() const {
    std::vector<std::string> names;
    names.reserve(sections_.size());
    for (const auto& s : sections_)
        names.push_back(s.name);
    return names;
}

void StateDump::Write(json::JsonBuilder& out) const {
    out.BeginObject();
    for (const auto& s : sections_) {
        // The key only takes effect with a value: a writer that adds none
        // leaves the section out.
        out.Key(s.name);
        if (s.writer) s.writer(out);
    }
    out.EndObject();
}

std::string StateDump::Text() const {
    json::JsonBuilder out;
    Write(out);
    return out.Dump();
}

bool StateDump::WriteFile(const std::filesystem::path& file, std::string* error) const {
    const std::string text = Text() + "\n";
    auto temporary = file;
    // Same directory as the target, so the rename stays within one file system; the process id
    // keeps two processes from sharing the name.
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Buffered bytes may fail only here, so flush before checking the stream.
        out.flush();
        if (!out) {
            const int code = errno;
            if (error) *error = "cannot write " + file.string() + ": " + std::strerror(code ? code : EIO);
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        if (error) *error = "cannot write " + file.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace atl::engine
