// The dump: sections by rank, left out when their writer has nothing, written
// whole or not at all; each engine's own, as are its wait conditions.

#include "engine/script/StateDump.hpp"
#include "engine/core/Engine.hpp"
#include "engine/json/JsonBuilder.hpp"
#include "engine/script/WaitConditions.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace atl::engine;
using atl::json::JsonBuilder;

namespace {

// Captures n by value, since the dump runs the writer later, at each Text() call, long after this
// function has returned.
StateDump::Writer Number(int n) {
    return [n](JsonBuilder& out) { out.Int(n); };
}

TEST(StateDump, SectionsFollowTheirRankThenTheirRegistration) {
    StateDump dump;
    // The ranks are registered out of order, so rank and registration order disagree and only
    // sorting gives the expected 10, 20, 50, 50, 100. "player" and "prefs" tie at 50 and keep the
    // order they were registered in.
    dump.Register("world", 100, Number(5));
    dump.Register("frame", 10, Number(1));
    dump.Register("player", 50, Number(3));
    dump.Register("prefs", 50, Number(4));
    dump.Register("gameTime", 20, Number(2));
    EXPECT_EQ(dump.Text(), R"({"frame":1,"gameTime":2,"player":3,"prefs":4,"world":5})");
    EXPECT_EQ(dump.Names(), (std::vector<std::string>{"frame", "gameTime", "player", "prefs", "world"}));

    // Registering a name again replaces the section, at its new rank.
    dump.Register("frame", 200, Number(9));
    // "frame" moves from rank 10 to 200, past "world" at 100, and shows 9 in place of 1. It
    // appears once, so the old entry is gone.
    EXPECT_EQ(dump.Text(), R"({"gameTime":2,"player":3,"prefs":4,"world":5,"frame":9})");
    dump.Unregister("world");
    dump.Unregister("no such section");
    EXPECT_FALSE(dump.Has("world"));
    EXPECT_TRUE(dump.Has("frame"));
    EXPECT_EQ(dump.Text(), R"({"gameTime":2,"player":3,"prefs":4,"frame":9})");
}

TEST(StateDump, AWriterThatAddsNothingLeavesItsSectionOut) {
    StateDump dump;
    bool exists = false;
    dump.Register("a", 1, Number(1));
    dump.Register("camera", 2, [&](JsonBuilder& out) {
        // Returning before the builder is touched is how a writer opts out. Its key must go too,
        // or "camera" would stand without a value and break the JSON. Because exists is captured
        // by reference, the same writer gives a section on the second Text().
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
    // The process id keeps test runs going on at the same time apart. Clearing the directory first
    // matters because its listing is compared exactly below.
    const auto dir = std::filesystem::temp_directory_path() / ("atoll_dump_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    StateDump dump;
    dump.Register("frame", 1, Number(7));
    const auto file = dir / "state.json";
    // The dump is 12 bytes with its newline, so writing over this text without truncating would
    // leave its tail. The temporary stream closes at the end of the statement, so the old contents
    // are on disk before WriteFile runs.
    std::ofstream(file) << "old contents that are longer than the dump";
    std::string error;
    ASSERT_TRUE(dump.WriteFile(file, &error)) << error;
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(text.str(), "{\"frame\":7}\n");

    const auto nowhere = dir / "missing" / "state.json";
    EXPECT_FALSE(dump.WriteFile(nowhere, &error));
    // rfind with position 0 tests for a prefix. The reason after the colon is left unchecked.
    EXPECT_EQ(error.rfind("cannot write " + nowhere.string() + ": ", 0), 0u) << error;
    // Nothing is left behind by either write.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename());
    // The failed write must not have created its parent either: "missing" would be listed here.
    EXPECT_EQ(left, std::vector<std::string>{"state.json"});
    std::filesystem::remove_all(dir);
}

// Sections and conditions belong to the engine they were registered on: an
// engine made inside another (a test inside a test) sees none of the outer
// one's, and an engine made after one is gone starts with none of its.
TEST(StateDump, EachEngineHasItsOwnSectionsAndConditionsForItsLife) {
    WaitConditions::Condition always{.check = {}, .holds = [](std::string_view) { return true; }, .describe = {}};
    {
        auto outer = std::make_unique<Engine>();
        StateDump& outerDump = StateDump::Of(*outer);
        EXPECT_EQ(&StateDump::Of(*outer), &outerDump) << "made once, found after";
        EXPECT_EQ(outer->GetSystem<StateDump>(), &outerDump);
        outerDump.Register("frame", 10, Number(1));
        WaitConditions::Of(*outer).Register("state", always);
        {
            Engine inner;
            // Must come before StateDump::Of(inner): GetSystem only looks, while Of makes the
            // system when there is none.
            EXPECT_EQ(inner.GetSystem<StateDump>(), nullptr) << "nothing made before it is asked for";
            StateDump& innerDump = StateDump::Of(inner);
            EXPECT_NE(&innerDump, &outerDump);
            EXPECT_EQ(innerDump.Text(), "{}");
            EXPECT_EQ(WaitConditions::Of(inner).Find("state"), nullptr);
            // The names differ from the outer engine's, so a leak in either direction would show
            // by name.
            innerDump.Register("world", 100, Number(2));
            WaitConditions::Of(inner).Register("screen", always);
        }
        EXPECT_EQ(outerDump.Text(), R"({"frame":1})") << "the inner engine's section went with it";
        EXPECT_NE(WaitConditions::Of(*outer).Find("state"), nullptr);
        EXPECT_EQ(WaitConditions::Of(*outer).Find("screen"), nullptr);
    }
    // Made once both other engines are destroyed. It may land on the stack where inner was, so
    // state kept by engine address would surface here.
    Engine next;
    EXPECT_EQ(StateDump::Of(next).Text(), "{}");
    EXPECT_TRUE(StateDump::Of(next).Names().empty());
    EXPECT_EQ(WaitConditions::Of(next).Find("state"), nullptr);
}

} // namespace
