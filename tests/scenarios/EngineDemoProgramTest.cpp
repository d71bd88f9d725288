// `atoll --demo engine` played by a script, as a player's shell would run it:
// taps on an animal's collider, dumps while the agents walk, and checks of
// what the dump says against the island's own tiles.

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A missing file reads as empty text, so callers notice it by their own checks. Binary mode keeps
// the bytes of the screenshot unchanged.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Tile {
    float x, y, width, height;
    bool water;
    /// Inside the tile's ground, grown (or shrunk, negative) by `margin`.
    [[nodiscard]] bool Holds(float px, float py, float margin) const {
        // x and y are the tile's centre. For a width of 2 at x = 0, a margin of 0.01 accepts px up
        // to 1.01 on either side, and -0.05 only up to 0.95.
        return std::abs(px - x) <= width / 2 + margin && std::abs(py - y) <= height / 2 + margin;
    }
};

// Runs the built program in a folder of its own for each test. Runs within one test share that
// folder, so a later run can use a script written from an earlier run's dump.
class EngineDemoProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("atoll_demo_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // After a failure the folder stays, with its dumps, scripts and program output, for a look
        // at what happened.
        if (!HasFailure()) fs::remove_all(dir);
    }

    // Returns the exit status, or -1 when the shell did not exit normally, and leaves the
    // program's error output in `err` for the assertion messages.
    int Run(const std::string& arguments) {
        // The change of folder comes first so that relative names in `arguments`, the data folder
        // and both output files land in the test's folder.
        const std::string command = "cd '" + dir.string() +
                                    "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy '" ATOLL_PROGRAM
                                    "' --headless --fast --dt 0.05 --data-dir data " +
                                    arguments + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        err = ReadText(dir / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A missing or broken dump is recorded as a failure here but still returned; the first at() on
    // the discarded value then throws and ends the test.
    json ReadDump(const std::string& name) {
        const std::string text = ReadText(dir / name);
        json dump = json::parse(text, nullptr, false);
        EXPECT_FALSE(dump.is_discarded()) << name << " is no JSON: " << text;
        return dump;
    }

    // The result points into `dump`, so the dump must be kept in a variable for as long as the
    // pointer is used. Null when no creature has the name.
    static const json* Creature(const json& dump, const std::string& name) {
        for (const json& c : dump.at("demo").at("creatures"))
            if (c.at("name") == name) return &c;
        return nullptr;
    }

    fs::path dir;
    std::string err;
};

// Two runs: the first only tells where tiles and animals are, the second plays a script built from
// those places. Creatures are matched between dumps by name.
TEST_F(EngineDemoProgram, TapsOnAnAnimalCountAndAgentsKeepToTheirGround) {
    // First the island as it starts, to find where the animals stand.
    ASSERT_EQ(Run("--demo engine --frames 2 --dump-state first.json"), 0) << err;
    const json first = ReadDump("first.json");
    ASSERT_EQ(first.at("scene"), "Scenes/EngineDemo");
    std::vector<Tile> tiles;
    for (const json& t : first.at("demo").at("tiles"))
        tiles.push_back({t.at("x"), t.at("y"), t.at("width"), t.at("height"), t.at("area") == "water"});
    ASSERT_GE(tiles.size(), 12u);
    int waterTiles = 0;
    for (const Tile& t : tiles) waterTiles += t.water ? 1 : 0;
    ASSERT_GT(waterTiles, 0);
    // The division drops the remainder: with 13 tiles, at most 5 may be water.
    ASSERT_LT(waterTiles, static_cast<int>(tiles.size()) / 2);

    std::string target;
    float tx = 0, ty = 0;
    int land = 0, ocean = 0;
    for (const json& c : first.at("demo").at("creatures")) {
        EXPECT_EQ(c.at("taps"), 0);
        EXPECT_TRUE(c.at("label").is_null());
        // The first standing animal is taken, since its place from the first run must still hold
        // when the second run taps it.
        if (c.at("role") == "standing" && target.empty()) {
            target = c.at("name");
            tx = c.at("x");
            ty = c.at("y");
        }
        land += c.at("role") == "land" ? 1 : 0;
        ocean += c.at("role") == "ocean" ? 1 : 0;
    }
    ASSERT_FALSE(target.empty()) << "a standing animal to tap";
    ASSERT_GE(land, 2);
    ASSERT_GE(ocean, 1);

    // The collider covers the animal's body, above its feet.
    const std::string tapAnimal = "tap-world " + std::to_string(tx) + " " + std::to_string(ty + 0.7f) + "\n";
    std::ostringstream script;
    script << "wait 0.2\n" << tapAnimal << "dump tap1.json\n" << tapAnimal << "dump tap2.json\n"
           << "tap-world -6 -6\n"  // the open sea: nothing there to tap
           << "dump sea.json\nscreenshot demo.png\n";
    // The agents walk for a while; their places are sampled every half second.
    const int samples = 16;
    for (int i = 0; i < samples; ++i) script << "wait 0.5\ndump walk" << i << ".json\n";
    script << "quit\n";
    std::ofstream(dir / "demo.script") << script.str();
    ASSERT_EQ(Run("--demo engine --script demo.script --dump-state end.json"), 0) << err;

    const json tap1 = ReadDump("tap1.json");
    const json tap2 = ReadDump("tap2.json");
    const json sea = ReadDump("sea.json");
    // Stops the test before the lines below use the pointer.
    ASSERT_NE(Creature(tap1, target), nullptr);
    EXPECT_EQ(Creature(tap1, target)->at("taps"), 1);
    EXPECT_EQ(Creature(tap1, target)->at("animation"), "touch");
    EXPECT_EQ(Creature(tap1, target)->at("label"), "Taps: 1");
    EXPECT_EQ(Creature(tap2, target)->at("taps"), 2);
    EXPECT_EQ(Creature(tap2, target)->at("label"), "Taps: 2");
    EXPECT_EQ(Creature(sea, target)->at("taps"), 2) << "a tap on the sea reaches no animal";
    bool labelShown = false;
    // The comparison binds tighter than |=, so one matching label is enough. This list is separate
    // from the creature's own `label` field checked above.
    for (const json& label : tap2.at("labels")) labelShown |= label.at("text") == "Taps: 2";
    EXPECT_TRUE(labelShown) << "the count is on the screen: " << tap2.at("labels").dump();
    for (const json& c : sea.at("demo").at("creatures"))
        if (c.at("name") != target) {
            EXPECT_EQ(c.at("taps"), 0) << c.at("name");
        }

    // Every sample: land agents on land and out of the pond, the dolphin in it.
    std::map<std::string, std::pair<float, float>> start, last;
    std::map<std::string, float> travelled;
    bool backToIdle = false;
    for (int i = 0; i < samples; ++i) {
        const json dump = ReadDump("walk" + std::to_string(i) + ".json");
        // One idle sample is enough, as the touch may still be playing in the early ones.
        backToIdle |= Creature(dump, target)->at("animation") == "idle";
        for (const json& c : dump.at("demo").at("creatures")) {
            if (c.at("role") == "standing") continue;
            const std::string name = c.at("name");
            const float x = c.at("x"), y = c.at("y");
            const bool wantWater = c.at("role") == "ocean";
            bool onOwn = false, onOther = false;
            for (const Tile& t : tiles) {
                // Own ground is grown a little so that a point on its edge still counts. The other
                // kind is shrunk, so that an agent on the border between land and water is not
                // taken to be on both.
                if (t.water == wantWater) onOwn |= t.Holds(x, y, 0.01f);
                else onOther |= t.Holds(x, y, -0.05f);
            }
            EXPECT_TRUE(onOwn && !onOther) << name << " at (" << x << ", " << y << ") in sample " << i;
            // The first sample only sets the starting place, so 16 samples add 15 distances. Each
            // is a straight line, so the sum is never more than the path really walked.
            if (!last.count(name)) start[name] = {x, y};
            else travelled[name] += std::hypot(x - last[name].first, y - last[name].second);
            last[name] = {x, y};
        }
    }
    EXPECT_TRUE(backToIdle) << "the touch animation ends and the idle loop comes back";
    // An agent enters the map with its second sample, so the sizes differ if one was dumped fewer
    // than two times or two share a name.
    ASSERT_EQ(travelled.size(), static_cast<std::size_t>(land + ocean));
    // From first to last sample is 15 times 0.5, or 7.5 seconds, so 1.5 asks for an average of
    // just 0.2 a second.
    for (const auto& [name, distance] : travelled) EXPECT_GT(distance, 1.5f) << name << " hardly walked";

    const std::string png = ReadText(dir / "demo.png");
    ASSERT_GE(png.size(), 24u);
    // The eight bytes that open every PNG file. "P" is no hex digit, so the \x89 escape ends
    // before it.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(EngineDemoProgram, ATappedWalkerStopsForItsTouchAndWalksOn) {
    // The demo runs the same on every start (fixed frames, seeded random
    // numbers): find a walker on its way, then tap it there in a second run.
    std::ofstream(dir / "find.script") << "wait 2\ndump at.json\nquit\n";
    ASSERT_EQ(Run("--demo engine --script find.script"), 0) << err;
    const json at = ReadDump("at.json");
    std::string walker;
    float wx = 0, wy = 0;
    for (const json& c : at.at("demo").at("creatures")) {
        if (c.at("role") == "land" && c.at("walking") == true && c.at("name") != "RobotPrefab/Robot") {
            walker = c.at("name");
            wx = c.at("x");
            wy = c.at("y");
            break;
        }
    }
    ASSERT_FALSE(walker.empty()) << "an animal walking two seconds in: " << at.at("demo").dump();

    // The addition binds tighter than <<, so the raised y is written as one number.
    std::ofstream(dir / "tap.script") << "wait 2\ntap-world " << wx << " " << wy + 0.7f
                                      << "\ndump tapped.json\nwait 0.3\ndump touching.json\n"
                                         "wait 4\ndump after.json\nquit\n";
    ASSERT_EQ(Run("--demo engine --script tap.script"), 0) << err;
    const json tapped = ReadDump("tapped.json");
    const json touching = ReadDump("touching.json");
    const json after = ReadDump("after.json");
    const json* t = Creature(tapped, walker);
    const json* u = Creature(touching, walker);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->at("taps"), 1);
    EXPECT_EQ(t->at("label"), "Taps: 1");
    EXPECT_EQ(u->at("animation"), "touch");
    EXPECT_EQ(u->at("walking"), false) << "stopped while it plays its touch";
    // The two dumps are 0.3 seconds apart. Only a lower speed is asked for, not zero, because the
    // walker may still be coming to rest.
    EXPECT_LT(u->at("speed").get<float>(), t->at("speed").get<float>()) << "slowing down, not walking on";
    const json* a = Creature(after, walker);
    EXPECT_EQ(a->at("taps"), 1);
    EXPECT_NE(a->at("animation"), "touch");
    // Straight distance between the dump during the touch and the one four seconds later, which
    // leaves time for the animation to end and the walk to resume.
    const float moved = std::hypot(a->at("x").get<float>() - u->at("x").get<float>(),
                                   a->at("y").get<float>() - u->at("y").get<float>());
    EXPECT_GT(moved, 0.5f) << "it walks on after the touch";
}

TEST_F(EngineDemoProgram, AnUnknownDemoIsRefused) {
    // The single frame keeps the run short should the name be accepted after all; the error text
    // must name the option.
    EXPECT_NE(Run("--frames 1 --demo physics"), 0);
    EXPECT_NE(err.find("--demo"), std::string::npos) << err;
}

} // namespace
