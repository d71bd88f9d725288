/*
 * Exercises several small engine services: random numbers, templates and asset files, clocks, the
 * user's folders and the lookup of systems by type. Resources::Load is static yet answers from
 * what was registered on the test's Engine, so the engine is made and filled before anything is
 * loaded. The current clock, the folder override and the environment belong to the whole process,
 * so the tests that change them put them back at the end.
 */
#include "engine/core/Clock.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Paths.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Resources.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <thread>

using namespace atl::engine;

namespace {

TEST(Random, SeededSequenceRepeatsAndStaysInRange) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 3));
    // Seeding again with the same number must restart the sequence from its first value.
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
    bool sawMax = false;
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);  // max exclusive
        sawMax |= v == 2;
    }
    // 2 is the largest value that Range(0, 3) may give. The seed is fixed, so whether it turns up
    // among the 100 draws does not change from run to run.
    EXPECT_TRUE(sawMax);
    // An empty integer range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        // Unlike the integer form, the float form may return its upper bound.
        EXPECT_LE(f, 2.0f);
        // The small margin allows for rounding when the length is computed.
        EXPECT_LE(Random::insideUnitSphere().Length(), 1.0f + 1e-6f);
    }
}

TEST(Resources, TemplatesByPathAndPatternAndFilesByPathWithoutExtension) {
    Engine engine;
    const auto root = std::filesystem::temp_directory_path() / ("atoll-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Image");
    std::ofstream(root / "Image" / "Tile.svg") << "<svg/>";
    std::ofstream(root / "Note.txt") << "hello";
    engine.resources().SetAssetRoot(root);

    engine.resources().RegisterTemplate("Prefab/Egg", [](Transform* parent) { return GameObject::Create("Egg", parent); });
    engine.resources().RegisterTemplatePattern("Prefab/Animal/*", [](std::string_view path, Transform* parent) {
        // Names the object after the last part of the path: in "Prefab/Animal/1001" the last slash
        // is at 13, so the name starts at 14. Without a slash, npos + 1 wraps to 0 and the whole
        // path is the name.
        return GameObject::Create(std::string(path.substr(path.rfind('/') + 1)), parent);
    });
    auto* parent = GameObject::Create("parent");
    GameObject* egg = Instantiate(Resources::Load<Template>("Prefab/Egg"), &parent->transform());
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(&egg->transform().parent()->gameObject(), parent);
    GameObject* animal = Instantiate(Resources::Load<Template>("Prefab/Animal/1001"));
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->name(), "1001");
    EXPECT_EQ(Resources::Load<Template>("Prefab/Nothing"), nullptr);
    // A null template gives a null object, so the result of a failed Load can be passed straight
    // on.
    EXPECT_EQ(Instantiate(nullptr), nullptr);

    auto tex = Resources::Load<Texture>("Image/Tile");
    // The caller gives no extension; the loader finds Tile.svg for a Texture and, below, Note.txt
    // for a TextAsset.
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->file.filename(), "Tile.svg");
    EXPECT_EQ(Resources::Load<Texture>("Image/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<Texture>("../etc/passwd"), nullptr);
    auto text = Resources::Load<TextAsset>("Note");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello");
    std::filesystem::remove_all(root);
}

TEST(Resources, AnUnregisteredTemplateIsGoneEvenAfterItWasLoaded) {
    Engine engine;
    engine.resources().RegisterTemplate("Prefab/Egg", [](Transform* parent) { return GameObject::Create("Egg", parent); });
    engine.resources().RegisterTemplatePattern("Prefab/*", [](std::string_view, Transform* parent) {
        return GameObject::Create("FromPattern", parent);
    });
    ASSERT_NE(Resources::Load<Template>("Prefab/Egg"), nullptr);  // now cached
    // The load above matters: were the cached template left in place, the next Load would still
    // make an "Egg".
    engine.resources().UnregisterTemplate("Prefab/Egg");
    // The pattern still answers for the path, the exact template does not.
    GameObject* made = Instantiate(Resources::Load<Template>("Prefab/Egg"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "FromPattern");
    engine.resources().UnregisterTemplate("Prefab/Never");  // nothing there: nothing happens
    engine.resources().RegisterTemplate("Other/Thing", [](Transform* parent) { return GameObject::Create("T", parent); });
    engine.resources().UnregisterTemplate("Other/Thing");
    EXPECT_EQ(Resources::Load<Template>("Other/Thing"), nullptr);
}

// A star stands for any run of characters, slashes and the empty run included, and the pattern has
// to cover the whole text: "a*c" fails on "abcd" because of the d left over.
TEST(Resources, PatternMatching) {
    EXPECT_TRUE(MatchesPattern("Prefab/*", "Prefab/Tile/3"));
    EXPECT_TRUE(MatchesPattern("a*c", "abbc"));
    EXPECT_TRUE(MatchesPattern("*", ""));
    EXPECT_FALSE(MatchesPattern("a*c", "abcd"));
    EXPECT_FALSE(MatchesPattern("Prefab/Tile", "Prefab/Tile/3"));
}

TEST(Clock, ManualClockCanBeInstalledAndRemoved) {
    using namespace std::chrono;
    // One second before midnight UTC, so that advancing by 1s must carry into the 16th. The offset
    // of eight hours is reported separately and does not shift UtcNow.
    auto manual = std::make_shared<ManualClock>(sys_days{2023y / 7 / 15} + 23h + 59min + 59s, hours(8));
    Clock::Set(manual);
    EXPECT_EQ(Clock::Current().LocalOffset(), hours(8));
    manual->Advance(1s);
    EXPECT_EQ(Clock::Current().UtcNow(), sys_days{2023y / 7 / 16});
    Clock::Set(nullptr);
    // The manual clock stood in 2023, so a later date shows that it is no longer the one being
    // read.
    EXPECT_GT(Clock::Current().UtcNow(), sys_days{2024y / 1 / 1});
}

TEST(Clock, AGameTimeClockNeverRunsBackwards) {
    using namespace std::chrono;
    const auto start = sys_days{2026y / 1 / 1};
    GameTimeClock clock(start, hours(-5));
    EXPECT_EQ(clock.UtcNow(), start);
    EXPECT_EQ(clock.LocalOffset(), hours(-5));
    // The argument is the game time reached so far, not a step: 2.5 and later 3.0 leave the clock
    // 3 seconds on, not 5.5.
    clock.FollowGameTime(2.5);
    EXPECT_EQ(clock.UtcNow(), start + 2500ms);
    clock.FollowGameTime(1.0);  // an engine restarted in the same process
    clock.FollowGameTime(std::nan(""));
    clock.FollowGameTime(-3);
    EXPECT_EQ(clock.UtcNow(), start + 2500ms);
    // A negative step is ignored as well, so neither way of moving the clock can take it back.
    clock.Advance(-10s);
    EXPECT_EQ(clock.UtcNow(), start + 2500ms);
    clock.Advance(hours(2));
    clock.FollowGameTime(3.0);
    // Advanced time is kept apart from followed time and added to it: 3 s of game time plus the 2
    // hours.
    EXPECT_EQ(clock.UtcNow(), start + 3s + hours(2));
}

TEST(Clock, ReadsFromAnotherThreadStaySafeWhileTheClockIsReplaced) {
    // Sign-in completions read the clock off the main loop while tests and
    // restarts install other clocks: every read must see one installed clock.
    using namespace std::chrono;
    const auto base = sys_days{2023y / 1 / 1};
    constexpr int Swaps = 2000;
    std::atomic<bool> done{false};
    std::atomic<int> strays{0};
    std::atomic<int> reads{0};
    // Installed before the reader starts; otherwise its first reads could see the real time and
    // count as strays.
    Clock::Set(std::make_shared<ManualClock>(base));
    std::thread reader([&] {
        const Clock& clock = Clock::Current();  // kept across the swaps
        while (!done.load()) {
            const auto now = clock.UtcNow();
            // The clocks installed here stand between base and base + 2000 s, so a value outside
            // that span came from none of them.
            if (now < base || now > base + seconds(Swaps)) ++strays;
            ++reads;
        }
    });
    const Clock& kept = Clock::Current();
    for (int i = 1; i <= Swaps; ++i) Clock::Set(std::make_shared<ManualClock>(base + seconds(i)));
    EXPECT_EQ(kept.UtcNow(), base + seconds(Swaps));  // a kept reference follows the last Set
    while (reads.load() == 0) std::this_thread::yield();
    // The reader has to be stopped and joined before the clock is removed below, or it could read
    // the real time and count a stray.
    done = true;
    reader.join();
    Clock::Set(nullptr);
    EXPECT_EQ(strays.load(), 0);
}

} // namespace

namespace {

/// Sets or clears environment variables for one test and puts them back after.
class ScopedEnv {
public:
    // Remembers the present value, or that there was none, before changing it. A null value clears
    // the variable.
    void Set(const char* name, const char* value) {
        // Copied into a string because the pointer from getenv may no longer hold once the
        // variable is changed.
        if (const char* old = std::getenv(name)) saved_.emplace_back(name, std::string(old));
        else saved_.emplace_back(name, std::nullopt);
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        // Goes backwards so that a name set twice ends with the value it had before the first
        // change.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Paths, FollowTheXdgFoldersThenHomeThenTheAccountsHomeNeverASharedFolder) {
    struct Case {
        const char* xdgConfig;
        const char* xdgData;
        const char* home;
        std::string config;
        std::string data;
    };
    // The home folder from the account database, expected when HOME itself is not set.
    const std::string accountHome = ::getpwuid(::getuid())->pw_dir;
    // A relative or empty XDG value counts as not set, so the third case gives the same folders as
    // the second.
    const Case cases[] = {
        {"/x/config", "/x/data", "/home/p", "/x/config/atoll", "/x/data/atoll"},
        {nullptr, nullptr, "/home/p", "/home/p/.config/atoll", "/home/p/.local/share/atoll"},
        {"relative", "", "/home/p", "/home/p/.config/atoll", "/home/p/.local/share/atoll"},
        {nullptr, nullptr, nullptr, accountHome + "/.config/atoll", accountHome + "/.local/share/atoll"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts from the real environment.
        ScopedEnv env;
        env.Set("XDG_CONFIG_HOME", c.xdgConfig);
        env.Set("XDG_DATA_HOME", c.xdgData);
        env.Set("HOME", c.home);
        EXPECT_EQ(Paths::ConfigDir(), c.config);
        EXPECT_EQ(Paths::DataDir(), c.data);
    }
    // The override is used as it stands for both folders, with no "atoll" added.
    Paths::SetDataDirOverride("/tmp/bot");
    EXPECT_EQ(Paths::ConfigDir(), "/tmp/bot");
    EXPECT_EQ(Paths::DataDir(), "/tmp/bot");
    Paths::SetDataDirOverride({});
}

} // namespace

namespace {

struct Counter : atl::engine::EngineSystem {
    int id = 0;
};
struct Special final : Counter {};
struct Other final : atl::engine::EngineSystem {};

// Systems are looked up by type every frame; the answer is the first system
// of that type (or derived from it) however often it is asked and whatever
// is added after it, and a type not there yet is found once it is added.
TEST(EngineSystems, GetSystemAnswersTheFirstOfATypeAlsoAfterLaterOnesAreAdded) {
    Engine engine;
    EXPECT_EQ(engine.GetSystem<Counter>(), nullptr);
    // The first miss must not be remembered as a lasting answer: the Special added next has to be
    // found.
    EXPECT_EQ(engine.GetSystem<Counter>(), nullptr) << "asked again, still none";
    auto& special = engine.AddSystem(std::make_unique<Special>());
    special.id = 1;
    EXPECT_EQ(engine.GetSystem<Counter>(), &special) << "a derived system answers for its base";
    EXPECT_EQ(engine.GetSystem<Other>(), nullptr);
    // An exact Counter does not displace the Special added before it; the order of adding decides,
    // not the closeness of the type.
    auto& second = engine.AddSystem(std::make_unique<Counter>());
    second.id = 2;
    auto& other = engine.AddSystem(std::make_unique<Other>());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engine.GetSystem<Counter>(), &special);
        EXPECT_EQ(engine.GetSystem<Special>(), &special);
        EXPECT_EQ(engine.GetSystem<Other>(), &other);
    }
    EXPECT_EQ(&engine.GetOrAddSystem<Other>(), &other) << "found, not made again";
}

} // namespace
