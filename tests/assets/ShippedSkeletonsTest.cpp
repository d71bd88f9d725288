// Every shipped skeleton reads with the game's skeleton reader, every picture
// it names exists, and each template the island loads by id has the
// animations the world objects play. The custom slimes carry a skin for every
// DNA part of the design tables, each drawn with its own pictures.

#include "AssetFiles.hpp"

#include "engine/anim/ResourceChecker.hpp"
#include "engine/anim/Skeleton.hpp"
#include "engine/anim/SkeletonData.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/anim/Skin.hpp"
#include "engine/core/Resources.hpp"
#include "records/tables/EnumMember.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace atl::assets_test;
using namespace atl::engine;
using atl::game::AnimalSkinType;

namespace {

std::shared_ptr<const SkeletonData> Read(const std::string& resource, std::string* error) {
    // Static, so the asset root is set once for all reads and the picture callback below can use
    // it without a capture.
    static Resources resources = [] {
        Resources r;
        r.SetAssetRoot(AssetRoot());
        return r;
    }();
    const auto file = AssetRoot() / (resource + ".json");
    // Checked first because ReadFile gives an empty string for a missing file, which would then be
    // reported as bad JSON instead of by its path.
    if (!std::filesystem::is_regular_file(file)) {
        *error = "missing " + file.string();
        return nullptr;
    }
    // The reader hands each picture path to the callback, which looks it up under the asset root;
    // this is how a skeleton's pictures are tested along with its file.
    auto result = SkeletonJson::Read(ReadFile(file), resource + ".json",
                                     [](std::string_view path) { return resources.FindTexture(path); });
    *error = result.error;
    return result.data;
}

// Records a failure but still returns the null, so a loop can go on to the next skeleton. Callers
// have to check the result before using it.
std::shared_ptr<const SkeletonData> MustRead(const std::string& resource) {
    std::string error;
    auto data = Read(resource, &error);
    EXPECT_TRUE(data) << resource << ": " << error;
    return data;
}

void ExpectAnimations(const std::string& resource, std::initializer_list<const char*> names) {
    auto data = MustRead(resource);
    if (!data) return;
    for (const char* name : names) {
        const Animation* a = data->FindAnimation(name);
        // A failed assertion leaves only this helper, so the calling loop still checks the other
        // skeletons, though not the remaining names of this one.
        ASSERT_NE(a, nullptr) << resource << " has no \"" << name << "\"";
        EXPECT_GT(a->duration, 0.05f) << resource << " " << name;
        // An animation needs at least one bone or slot timeline; having a name and a duration is
        // not enough.
        EXPECT_FALSE(a->bones.empty() && a->slots.empty()) << resource << " " << name << " moves nothing";
    }
}

// Joins the body part's enum name and the table's skin name with a slash, the form the skeleton's
// skins are named in, such as "Horn/Horn_Coral". The tests below look skins up by exactly this
// text.
std::vector<std::string> DnaSkinNames() {
    std::vector<std::string> out;
    for (const auto& dna : Tables().constantdna) out.push_back(atl::game::EnumName(dna.bodypart) + "/" + dna.skinname);
    return out;
}

TEST(ShippedSkeletons, EverySkeletonFileReadsWithAllItsPictures) {
    const auto files = [] {
        std::vector<std::string> all;
        for (const char* folder : {"AnimalPrefab", "EggPrefab", "TrashPrefab", "RobotPrefab", "Gameboy"}) {
            for (auto& f : ResourcesUnder(folder, ".json")) all.push_back(f);
        }
        return all;
    }();
    // ResourcesUnder gives an empty list for a folder that does not exist, so without a minimum a
    // missing folder could go unnoticed.
    ASSERT_GE(files.size(), 25u);
    for (const auto& resource : files) {
        std::string error;
        EXPECT_TRUE(Read(resource, &error)) << error;
    }
}

TEST(ShippedSkeletons, EverySpeciesAndTheFallbacksHaveIdleMoveAndTouch) {
    ASSERT_GE(Tables().constantanimal.size(), 10u);
    for (const auto& species : Tables().constantanimal) {
        // Padding fills up to four digits and never cuts, so a longer id stays whole, as in
        // Animal2001001.
        ExpectAnimations("AnimalPrefab/Animal" + Padded(species.id, 4), {"idle", "move", "touch"});
    }
    ExpectAnimations("AnimalPrefab/Default", {"idle", "move", "touch"});
    ExpectAnimations("AnimalPrefab/Animal_Tombstone", {"idle", "move", "touch"});
}

TEST(ShippedSkeletons, EveryEggTrashAndTheRobotHaveTheirAnimations) {
    for (const auto& egg : Tables().constantegg) ExpectAnimations("EggPrefab/Egg" + Padded(egg.id, 4), {"fall", "idle", "born"});
    ExpectAnimations("EggPrefab/Default", {"fall", "idle", "born"});
    for (const auto& trash : Tables().constanttrash) {
        // Both clips are required of each trash kind, and of the Default below as well.
        ExpectAnimations("TrashPrefab/Trash" + Padded(trash.id, 4), {"clean", "clean02"});
    }
    ExpectAnimations("TrashPrefab/Default", {"clean", "clean02"});
    ExpectAnimations("RobotPrefab/Robot", {"move", "idle"});
}

TEST(ShippedSkeletons, TheMiniGamesCatRuns) { ExpectAnimations("Gameboy/Cat", {"run"}); }

// fmod keeps the sign of the angle, so a negative remainder is moved up by a turn: -30 becomes
// 330, and 390 becomes 30.
float Wrap(float angle) {
    float a = std::fmod(angle, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

TEST(ShippedSkeletons, LoopingAnimationsEndInThePoseTheyStartIn) {
    // "idle", "move" and the mini-game cat's "run" loop: a bone that ends
    // away from where it starts jumps at every loop.
    std::vector<std::string> files;
    // TrashPrefab is not in the list: the clips required of it are "clean" and "clean02", and
    // neither is among the names compared here.
    for (const char* folder : {"AnimalPrefab", "EggPrefab", "RobotPrefab", "Gameboy"}) {
        for (auto& f : ResourcesUnder(folder, ".json")) files.push_back(f);
    }
    for (const auto& resource : files) {
        auto data = MustRead(resource);
        if (!data) continue;
        for (const char* name : {"idle", "move", "run"}) {
            const Animation* a = data->FindAnimation(name);
            // Not every skeleton has all three, so an absent one is skipped here; the tests above
            // decide which are required.
            if (!a) continue;
            for (const auto& t : a->bones) {
                SCOPED_TRACE(resource + " " + name + " bone " + data->bones[static_cast<std::size_t>(t.bone)].name);
                if (!t.rotate.empty()) {
                    // The shorter way round counts. 359.8 against 0.1 gives d = 359.7, and 360 - d
                    // = 0.3 passes. A full turn from 0 to 360 also ends in the same pose and
                    // passes.
                    const float d = std::abs(Wrap(t.rotate.front().angle) - Wrap(t.rotate.back().angle));
                    EXPECT_LT(std::min(d, 360.0f - d), 0.5f);
                }
                for (const auto* keys : {&t.translate, &t.scale}) {
                    // A bone may have no keys of one kind, and front() and back() need at least
                    // one. Offsets and scales do not wrap, so they are compared directly.
                    if (keys->empty()) continue;
                    EXPECT_NEAR(keys->front().x, keys->back().x, 0.01f);
                    EXPECT_NEAR(keys->front().y, keys->back().y, 0.01f);
                }
            }
        }
    }
}

TEST(ShippedSkeletons, CustomSpeciesCarryASkinForEveryDnaPartAndNothingUnplanned) {
    const auto names = DnaSkinNames();
    // Pins the size of the DNA table, so a row added or removed there means changing this number
    // as well.
    ASSERT_EQ(names.size(), 27u);
    int custom = 0;
    for (const auto& species : Tables().constantanimal) {
        if (species.skintype != AnimalSkinType::Custom) continue;
        ++custom;
        const std::string resource = "AnimalPrefab/Animal" + Padded(species.id, 4);
        auto data = MustRead(resource);
        if (!data) continue;
        // The report compares both ways: names from the table that the skeleton lacks, and skins
        // of the skeleton that the table does not name.
        const auto report = ResourceChecker::CheckSkin(*data, names, resource);
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(report.missingInSkeleton.empty()) << resource << " lacks " << report.missingInSkeleton.front();
        // Beyond the parts: the template's own look and the blank body.
        EXPECT_EQ(std::set<std::string>(report.missingInTable.begin(), report.missingInTable.end()),
                  (std::set<std::string>{"default", "Body/Body_Empty"}))
            << resource;
    }
    // Without any custom species the loop would have checked nothing and still passed.
    EXPECT_GE(custom, 1);
}

// A set, so a picture that several attachments of the skin share is kept once.
std::set<std::string> Pictures(const Skin& skin) {
    std::set<std::string> out;
    for (const auto& [key, attachment] : skin.attachments()) out.insert(attachment->picture);
    return out;
}

TEST(ShippedSkeletons, EveryDnaPartShowsAPictureNoOtherPartOfItsSlotUses) {
    // Two slimes that differ in one part must look different there: each
    // part has attachments, and among them one picture that no other part of
    // the same body slot shows (parts may share a helper such as a shadow).
    auto data = MustRead("AnimalPrefab/Animal2001001");
    ASSERT_TRUE(data);
    // Maps each body slot to its parts, each part being its full name and the pictures it shows.
    std::map<std::string, std::vector<std::pair<std::string, std::set<std::string>>>> bySlot;
    for (const auto& name : DnaSkinNames()) {
        auto skin = data->FindSkin(name);
        ASSERT_TRUE(skin) << name;
        auto pictures = Pictures(*skin);
        EXPECT_FALSE(pictures.empty()) << name << " adds nothing";
        // The text before the slash is the slot, so "Horn/Horn_Coral" is filed under "Horn".
        bySlot[name.substr(0, name.find('/'))].emplace_back(name, std::move(pictures));
    }
    EXPECT_EQ(bySlot.size(), 9u) << "every body slot has parts";
    for (const auto& [slot, parts] : bySlot) {
        // A lone part would pass the comparison below with nothing to be compared with.
        EXPECT_GE(parts.size(), 2u) << slot;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // One picture of its own is enough. If one part shows a shadow and a spike and another
            // the same shadow and a fin, the shadow counts as elsewhere but both pass; a part with
            // only the shadow would fail.
            bool ownPicture = false;
            for (const auto& p : parts[i].second) {
                bool elsewhere = false;
                for (std::size_t j = 0; j < parts.size(); ++j) elsewhere |= j != i && parts[j].second.count(p) > 0;
                ownPicture |= !elsewhere;
            }
            EXPECT_TRUE(ownPicture) << parts[i].first << " looks like another " << slot << " part";
        }
    }
}

TEST(ShippedSkeletons, AnAssembledSlimeShowsItsPartsAndTheTemplateLookWhereItHasNone) {
    // The look the island builds from a record: a body and a horn, nothing
    // else. The body replaces the template's; the face slot keeps the plain
    // face of the template; the wing slots stay empty.
    auto data = MustRead("AnimalPrefab/Animal2001001");
    ASSERT_TRUE(data);
    // Starts as an empty skin and gathers the attachments of the two parts, leaving the skins in
    // the shared data as they are.
    auto skin = std::make_shared<Skin>("custom-slime");
    skin->AddSkin(*data->FindSkin("Body/Body_Stone"));
    skin->AddSkin(*data->FindSkin("Horn/Horn_Coral"));
    Skeleton skeleton(data);
    skeleton.SetSkin(skin);
    // Comes after SetSkin, so that the slots are set up with the assembled skin already in place.
    skeleton.SetSlotsToSetupPose();
    auto shown = [&](const char* slot) -> std::string {
        const int i = skeleton.FindSlot(slot);
        // A slot that is not there gives a text and not "", so a wrong slot name cannot pass as an
        // empty slot in the checks below.
        if (i < 0) return "no slot " + std::string(slot);
        const Attachment* a = skeleton.slots()[static_cast<std::size_t>(i)].attachment;
        return a ? a->picture : "";
    };
    EXPECT_EQ(shown("body"), "AnimalPrefab/Slime/Body_Stone");
    EXPECT_EQ(shown("horn"), "AnimalPrefab/Slime/Horn_Coral");
    // Neither of the two added skins is a face, so this picture has to come from the template's
    // own look.
    EXPECT_EQ(shown("face"), "AnimalPrefab/Slime/Face_Plain");
    // Empty means that the slot exists but shows no attachment.
    EXPECT_EQ(shown("wingL"), "");
    EXPECT_EQ(shown("footL"), "");
}

} // namespace
