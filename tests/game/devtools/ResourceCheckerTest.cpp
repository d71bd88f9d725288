// The game's check of the shipped art against the design tables: the custom
// slime's skeleton against the DNA table, the egg table against the egg
// templates, on the shipped files and with faults planted in the tables.

#include "game/world/ResourceChecker.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "game/common/GameContext.hpp"
#include "game/flow/FlowScenes.hpp"
#include "game/tables/TableController.hpp"
#include "game/wiring/WireGame.hpp"
#include "game/world/AnimalObject.hpp"
#include "game/world/WorldSetup.hpp"
#include "records/tables/DesignTables.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace atl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Runs the check on the shipped tables or on altered copies of them, and compares both the
// report's lists and the error lines written. This function loads the shipped tables once per
// process and hands out a const reference, so a test copies a table before planting a fault in it.
// Tables() puts the rows into the store the checker reads and has to come before Check(), which
// runs the checker on a temporary object. The last suite reaches the same check through the
// loading of the main scene instead.
const game::TableServerRespondData& ShippedTables() {
    static const auto tables =
        game::DesignTables::Load(std::filesystem::path(ATOLL_SOURCE_DIR) / "assets/tables");
    EXPECT_TRUE(tables.ok()) << tables.error;
    return *tables.respond->data;
}

// Gives each test a new engine with the world's templates and a scene holding one object, so
// whatever else is found in the scene afterwards came from the check.
class ResourceCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the engine is made, so errors written while the templates are registered are
        // caught as well.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            // Lower levels are dropped, which lets tests compare the complete list of errors.
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
        engine_ = std::make_unique<engine::Engine>();
        game::RegisterWorldTemplates(*engine_);
        engine_->RegisterScene("Scenes/Check", [](engine::Scene&) { engine::GameObject::Create("Root"); });
        engine_->LoadScene("Scenes/Check");
    }
    void TearDown() override {
        // The engine goes before the sink, because it may still write while it is destroyed. The
        // sink captures this fixture and so must not outlive it.
        engine_.reset();
        engine::Log::SetSink({});
    }

    /// The table store filled with the DNA and egg tables given.
    game::TableController& Tables(std::vector<game::DNATableData> dna, std::vector<game::EggTableData> eggs) {
        // Made as a cross-scene manager, so the tables survive a scene load. The start-up test
        // depends on that: it fills them before it loads the main scene.
        auto& tables = game::GameContext::Of(*engine_).MakeCrossScene<game::TableController>();
        tables.DNATable = *game::TableController::ListToDictionary(std::move(dna));
        tables.EggTable = *game::TableController::ListToDictionary(std::move(eggs));
        // Set by hand, because the tables are assigned directly and not filled from a server's
        // answer.
        tables.IsInit = true;
        return tables;
    }

    /// Every object's name in the active scene, depth first.
    std::vector<std::string> ObjectNames() {
        std::vector<std::string> names;
        // A std::function captured by reference, because a lambda held in auto could not call
        // itself by name.
        std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
            names.push_back(t.gameObject().name());
            for (std::size_t i = 0; i < t.childCount(); ++i)
                walk(t.GetChild(i));
        };
        for (auto* root : engine_->activeScene().GetRootGameObjects())
            walk(root->transform());
        return names;
    }
    /// No object of the check is left: neither its holder nor the slime.
    void ExpectNothingLeft() {
        // Looks for the words anywhere in a name, so a prefix or suffix added to an object's name
        // does not hide it.
        for (const auto& name : ObjectNames()) {
            EXPECT_EQ(name.find("ResourceChecker"), std::string::npos) << name;
            EXPECT_EQ(name.find("Animal"), std::string::npos) << name;
        }
        EXPECT_THAT(engine_->FindObjectsOfType<game::AnimalObject>(true), IsEmpty());
    }

    game::ResourceChecker::Report Check() {
        auto* holder = engine::GameObject::Create("Checker");
        // The report is copied out, so it stays valid after the checker's object is destroyed.
        const auto report = holder->AddComponent<game::ResourceChecker>()->CheckSkin();
        // Gone before the check returns, not only with the checker's object.
        EXPECT_EQ(holder->transform().childCount(), 0u) << "the inert slime is left behind";
        EXPECT_THAT(engine_->FindObjectsOfType<game::AnimalObject>(true), IsEmpty());
        // Destroyed at once, not at the end of a frame, since the tests go on without a Step.
        engine::DestroyImmediate(holder);
        return report;
    }

    std::vector<std::string> errors;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ResourceCheckerTest, TheShippedArtLacksNoPartAndEveryEggHasItsTemplate) {
    Tables(ShippedTables().constantdna, ShippedTables().constantegg);
    const auto report = Check();
    EXPECT_FALSE(report.noAnimalTemplate);
    EXPECT_THAT(report.missingInSkeleton, IsEmpty());
    EXPECT_THAT(report.missingEggTemplates, IsEmpty());
    // What the slime's skeleton holds beyond the parts: the template's own
    // look, which no part names, and the blank body a look without a body
    // part is drawn with.
    EXPECT_THAT(report.missingInTable, UnorderedElementsAre("default", "Body/Body_Empty"));
    // The full list of errors: one line for each entry of the report, and nothing else.
    EXPECT_THAT(errors, UnorderedElementsAre("Missing Skin in table : default",
                                             "Missing Skin in table : Body/Body_Empty"));
}

TEST_F(ResourceCheckerTest, APartTheSkeletonLacksAndAnEggWithoutTemplateAreReported) {
    auto dna = ShippedTables().constantdna;
    ASSERT_FALSE(dna.empty());
    // Takes the first shipped part and files it under Horn. The case relies on that part not being
    // a horn itself; otherwise the skeleton would have the skin and no fault would be planted.
    const std::string named =
        std::string("Horn/") + dna.front().skinname; // a real skin, under the wrong slot
    // The planted ids lie outside the shipped ones. The store is a dictionary, so a reused id
    // would clash with a real row instead of adding one.
    dna.push_back({.id = 99901, .skinname = "Horn_Nowhere", .bodypart = game::AnimalSlotType::Horn});
    dna.push_back({.id = 99902, .skinname = dna.front().skinname, .bodypart = game::AnimalSlotType::Horn});
    auto eggs = ShippedTables().constantegg;
    ASSERT_FALSE(eggs.empty());
    game::EggTableData stray = eggs.front();
    // A copy of a real egg with just the id changed, so the id alone can be the reason it is
    // reported.
    stray.id = 1999;
    eggs.push_back(stray);
    Tables(dna, eggs);

    const auto report = Check();
    // ElementsAre also fixes the order: row 99901 comes first, then row 99902.
    EXPECT_THAT(report.missingInSkeleton, ElementsAre("Horn/Horn_Nowhere", named));
    EXPECT_THAT(report.missingEggTemplates, ElementsAre(1999));
    // The planted rows add faults; the shipped ones stay what they were.
    EXPECT_THAT(report.missingInTable, UnorderedElementsAre("default", "Body/Body_Empty"));
    // Contains is enough here, because the lines for the other faults stand in the same list.
    EXPECT_THAT(errors, ::testing::Contains(
                            "Missing Skin in template AnimalPrefab/Animal2001001 : Horn/Horn_Nowhere"));
    EXPECT_THAT(errors, ::testing::Contains("Missing Egg template : 1999"));
}

TEST_F(ResourceCheckerTest, ASkinNoRecordNamesIsReportedAsMissingInTheTable) {
    // Without the wing parts the skeleton's wing skins are named by no record.
    auto dna = ShippedTables().constantdna;
    // The names are collected before the rows are erased, as they are the expected result. "Wing/"
    // plus the skin's name is how the skeleton names a part.
    std::vector<std::string> wings;
    for (const auto& part : dna)
        if (part.bodypart == game::AnimalSlotType::Wing) wings.push_back("Wing/" + part.skinname);
    ASSERT_FALSE(wings.empty());
    std::erase_if(dna,
                  [](const game::DNATableData& part) { return part.bodypart == game::AnimalSlotType::Wing; });
    Tables(dna, ShippedTables().constantegg);

    const auto report = Check();
    EXPECT_THAT(report.missingInSkeleton, IsEmpty());
    // Sets ignore order and merge repeats, so two rows that share a skin still expect one name.
    std::set<std::string> expected(wings.begin(), wings.end());
    expected.insert({"default", "Body/Body_Empty"});
    EXPECT_EQ(std::set<std::string>(report.missingInTable.begin(), report.missingInTable.end()), expected);
    for (const auto& wing : wings)
        EXPECT_THAT(errors, ::testing::Contains("Missing Skin in table : " + wing));
}

TEST_F(ResourceCheckerTest, TheCheckedSlimeStaysInertAndLeavesNothingBehind) {
    Tables(ShippedTables().constantdna, ShippedTables().constantegg);
    (void)Check();
    ExpectNothingLeft();
    // One frame more, in case something was merely marked for destruction or would first act on an
    // update.
    engine_->Step(0.1f);
    ExpectNothingLeft();
}

TEST_F(ResourceCheckerTest, WithoutTablesNothingIsCheckedAndNoFaultIsClaimed) {
    // Tables() is not called, so there is no table store at all. The report has to come back empty
    // rather than list every skin as missing.
    const auto report = Check();
    EXPECT_THAT(report.missingInSkeleton, IsEmpty());
    EXPECT_THAT(report.missingInTable, IsEmpty());
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(ResourceCheckerTest, WithoutTheAnimalTemplateTheCheckSaysSoAndStillChecksTheEggs) {
    // Registered again under the same name, this replaces the template from SetUp with one that
    // makes nothing. The cast gives the lambda an object pointer as its return type; a bare
    // nullptr would give std::nullptr_t.
    engine_->resources().RegisterTemplate(game::ResourceChecker::kAnimalTemplate, [](engine::Transform*) {
        return static_cast<engine::GameObject*>(nullptr);
    });
    auto eggs = ShippedTables().constantegg;
    // Changed in this test's own copy. The fault shows that the egg check runs to its end although
    // the slime could not be made.
    eggs.front().id = 1998;
    Tables(ShippedTables().constantdna, eggs);
    const auto report = Check();
    EXPECT_TRUE(report.noAnimalTemplate);
    EXPECT_THAT(report.missingEggTemplates, ElementsAre(1998));
}

/// The start's hook runs the check when the main scene comes in, once the
/// tables are there, and only where the settings ask for it.
struct AtStartCase {
    // Becomes the last part of the test's name, so it may hold letters and digits but no spaces.
    const char* name;
    bool wired;
    bool tablesLoaded;
    // The expected outcome: true where both conditions above are.
    bool checked;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in messages; without it,
// it would print the struct's raw bytes.
void PrintTo(const AtStartCase& c, std::ostream* out) {
    *out << c.name;
}

class ResourceCheckAtStart : public ResourceCheckerTest, public ::testing::WithParamInterface<AtStartCase> {};

TEST_P(ResourceCheckAtStart, RunsOnTheMainSceneLoadOnlyWhenWiredAndTheTablesAreIn) {
    const AtStartCase c = GetParam();
    engine_->RegisterScene(game::kMainScenePath,
                           [](engine::Scene&) { engine::GameObject::Create("Island"); });
    // Wired before the load, because the hook acts when the scene comes in.
    if (c.wired) game::WireResourceCheckAtStart(*engine_);
    if (c.tablesLoaded) {
        auto dna = ShippedTables().constantdna;
        // A planted fault makes a run visible by a line that the shipped tables alone would not
        // produce.
        dna.push_back({.id = 99903, .skinname = "Tail_Planted", .bodypart = game::AnimalSlotType::Tail});
        Tables(dna, ShippedTables().constantegg);
    }
    ASSERT_TRUE(engine_->LoadScene(game::kMainScenePath));
    const bool reported =
        std::find(errors.begin(), errors.end(),
                  "Missing Skin in template AnimalPrefab/Animal2001001 : Tail/Tail_Planted") != errors.end();
    EXPECT_EQ(reported, c.checked);
    // Stricter than the line before: where the check must not run, no error of any kind may
    // appear.
    EXPECT_EQ(!errors.empty(), c.checked) << "nothing else is written when the check does not run";
    // The scene's own object is there in all cases, so the hook neither prevents nor replaces the
    // loading of the scene.
    EXPECT_THAT(ObjectNames(), ::testing::Contains("Island"));
    ExpectNothingLeft();
}

// Values stand in the order name, wired, tablesLoaded, checked. The first case meets both
// conditions, and the other two drop one each, so neither is enough alone.
INSTANTIATE_TEST_SUITE_P(Cases, ResourceCheckAtStart,
                         ::testing::Values(AtStartCase{"WiredWithTables", true, true, true},
                                           AtStartCase{"WiredWithoutTables", true, false, false},
                                           AtStartCase{"NotWired", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace atl::test
