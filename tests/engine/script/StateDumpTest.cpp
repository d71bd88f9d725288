// The dump: sections by rank, left out when their writer has nothing, written
// whole or not at all.

#include "engine/script/StateDump.hpp"
#include "engine/json/JsonBuilder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace atl::engine;
using atl::json::JsonBuilder;

namespace {

// Makes a writer that emits one integer. The number is captured by value, so the writer stays
// valid after this function has returned.
StateDump::Writer Number(int n) {
    return [n](JsonBuilder& out) { out.Int(n); };
}

// Registers the sections out of order, so neither the order of the calls nor the alphabet could
// give the expected text. "player" and "prefs" share rank 50 and keep the order in which they were
// added.
TEST(StateDump, SectionsFollowTheirRankThenTheirRegistration) {
    StateDump dump;
    dump.Register("world", 100, Number(5));
    dump.Register("frame", 10, Number(1));
    dump.Register("player", 50, Number(3));
    dump.Register("prefs", 50, Number(4));
    dump.Register("gameTime", 20, Number(2));
    EXPECT_EQ(dump.Text(), R"({"frame":1,"gameTime":2,"player":3,"prefs":4,"world":5})");
    EXPECT_EQ(dump.Names(), (std::vector<std::string>{"frame", "gameTime", "player", "prefs", "world"}));

    // Registering a name again replaces the section, at its new rank.
    dump.Register("frame", 200, Number(9));
    EXPECT_EQ(dump.Text(), R"({"gameTime":2,"player":3,"prefs":4,"world":5,"frame":9})");
    dump.Unregister("world");
    // Removing a name that was never registered has no effect.
    dump.Unregister("no such section");
    EXPECT_FALSE(dump.Has("world"));
    EXPECT_TRUE(dump.Has("frame"));
    EXPECT_EQ(dump.Text(), R"({"gameTime":2,"player":3,"prefs":4,"frame":9})");
}

TEST(StateDump, AWriterThatAddsNothingLeavesItsSectionOut) {
    StateDump dump;
    bool exists = false;
    dump.Register("a", 1, Number(1));
    // Reads `exists` by reference at each call of Text(), so a section can come and go without
    // being registered again. When nothing is written, its key is missing too, rather than being
    // null.
    dump.Register("camera", 2, [&](JsonBuilder& out) {
        if (!exists) return;
        out.BeginObject();
        out.Key("zoom");
        out.Double(1.5);
        out.EndObject();
    });
    dump.Register("z", 3, [](JsonBuilder& out) { out.String("last"); });
    EXPECT_EQ(dump.Text(), R"({"a":1,"z":"last"})");
    exists = true;
    EXPECT_EQ(dump.Text(), R"({"a":1,"camera":{"zoom":1.5},"z":"last"})");
    dump.Clear();
    EXPECT_EQ(dump.Text(), "{}");
}

TEST(StateDump, WriteFileReplacesTheFileWholeOrFails) {
    const auto dir = std::filesystem::temp_directory_path() / ("atoll_dump_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    StateDump dump;
    dump.Register("frame", 1, Number(7));
    const auto file = dir / "state.json";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the dump replaces it. Being longer, it would leave a tail if the file were only overwritten
    // in place.
    std::ofstream(file) << "old contents that are longer than the dump";
    std::string error;
    ASSERT_TRUE(dump.WriteFile(file, &error)) << error;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // The file ends with a line break, which Text() does not add.
    EXPECT_EQ(text.str(), "{\"frame\":7}\n");

    const auto nowhere = dir / "missing" / "state.json";
    EXPECT_FALSE(dump.WriteFile(nowhere, &error));
    // A search that may match only at position 0 tests for a prefix. The reason after it comes
    // from the system and may differ between platforms.
    EXPECT_EQ(error.rfind("cannot write " + nowhere.string() + ": ", 0), 0u) << error;
    // Nothing is left behind by either write.
    std::vector<std::string> left;
    // Lists the whole folder, so a temporary file left by the successful or the failed write would
    // be found.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"state.json"});
    std::filesystem::remove_all(dir);
}

} // namespace
