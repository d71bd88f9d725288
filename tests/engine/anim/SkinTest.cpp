/*
 * Checks how skins are merged, applied to a skeleton and compared with a table of names. Critter
 * data is loaded afresh for each test, and lookups go by slot index plus attachment name, with
 * FindSlot turning a slot name into that index. Setting a skin changes only what slots already
 * show, so most tests that set one call SetSlotsToSetupPose before reading the final look. A
 * skeleton's own skin is consulted first and the default skin fills the gaps. The last test needs
 * no skeleton: it compares the data's skin names with a list and captures the log.
 */
#include "engine/anim/ResourceChecker.hpp"
#include "engine/anim/Skeleton.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/anim/Skin.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace atl::engine;

namespace {

class SkinTest : public ::testing::Test {
protected:
    // Runs before each test body, when engine_ already exists because it is a member. The fatal
    // assertion keeps a failed load from reaching the test body, where data_ is dereferenced
    // without further checks.
    void SetUp() override {
        data_ = SkeletonJson::Load("Skeleton/Critter");
        ASSERT_TRUE(data_);
    }

    // "slot/attachment" for every entry of a skin.
    std::set<std::string> Keys(const Skin& skin) const {
        std::set<std::string> keys;
        for (const auto& [key, attachment] : skin.attachments()) {
            // An attachment key is a pair of slot index and attachment name. The index is turned
            // back into the slot's name so that a failed comparison prints something readable,
            // such as "footFL/foot".
            keys.insert(data_->slots[static_cast<std::size_t>(key.first)].name + "/" + key.second);
        }
        return keys;
    }

    // Slots of a skeleton are in the same order as those of its data, so the data's index works
    // for both. The slot name must exist in the data; a null result means that the slot exists but
    // shows nothing.
    const Attachment* Shown(const Skeleton& skeleton, std::string_view slot) const {
        return skeleton.slots()[static_cast<std::size_t>(data_->FindSlot(slot))].attachment;
    }

    Engine engine_;
    std::shared_ptr<const SkeletonData> data_;
};

TEST_F(SkinTest, AMergedSkinHoldsTheAttachmentsOfBothSources) {
    const auto head = data_->FindSkin("Head/round");
    const auto feet = data_->FindSkin("Foot/paw");
    ASSERT_TRUE(head && feet);
    auto custom = std::make_shared<Skin>("custom-slime");
    EXPECT_TRUE(custom->empty());
    custom->AddSkin(*head);
    custom->AddSkin(*feet);

    std::set<std::string> expected = Keys(*head);
    const auto footKeys = Keys(*feet);
    expected.insert(footKeys.begin(), footKeys.end());
    EXPECT_EQ(Keys(*custom), expected);
    // Sizes add up only because the head and foot skins have no key in common. With a shared key
    // the later source would overwrite the earlier one and the merged count would be smaller than
    // the sum.
    EXPECT_EQ(custom->attachments().size(), head->attachments().size() + feet->attachments().size());
    // The very attachments of the sources, not copies.
    EXPECT_EQ(custom->GetAttachment(data_->FindSlot("head"), "head"), head->GetAttachment(data_->FindSlot("head"), "head"));
    EXPECT_EQ(custom->GetAttachment(data_->FindSlot("footFL"), "foot")->picture, "Skeleton/Critter/Paw");
    // The sources are untouched.
    EXPECT_EQ(head->GetAttachment(data_->FindSlot("footFL"), "foot"), nullptr);
}

TEST_F(SkinTest, ALaterSourceWinsWhereBothHaveTheSameAttachment) {
    Skin custom("custom-slime");
    custom.AddSkin(*data_->FindSkin("Head/round"));
    custom.AddSkin(*data_->FindSkin("Head/horned"));
    // Both sources fill the head slot under the same name, so the order of the two AddSkin calls
    // decides the picture. Entries that only the first source has survive the second merge.
    EXPECT_EQ(custom.GetAttachment(data_->FindSlot("head"), "head")->picture, "Skeleton/Critter/HeadHorned");
    EXPECT_NE(custom.GetAttachment(data_->FindSlot("earL"), "ear"), nullptr);  // only the round head has ears
}

TEST_F(SkinTest, SetSkinThenSetupPoseShowsTheSkinOverTheDefault) {
    Skeleton skeleton(data_);
    // The default skin alone has no head: the look comes from head skins.
    EXPECT_EQ(Shown(skeleton, "head"), nullptr);
    ASSERT_NE(Shown(skeleton, "footFL"), nullptr);
    EXPECT_EQ(Shown(skeleton, "footFL")->picture, "Skeleton/Critter/Foot");

    auto custom = std::make_shared<Skin>("custom-slime");
    custom->AddSkin(*data_->FindSkin("Head/round"));
    custom->AddSkin(*data_->FindSkin("Foot/paw"));
    skeleton.SetSkin(custom);
    // An attachment shown before is swapped for the skin's at once; empty slots wait for the setup pose.
    EXPECT_EQ(Shown(skeleton, "footFL")->picture, "Skeleton/Critter/Paw");
    EXPECT_EQ(Shown(skeleton, "head"), nullptr);
    // Fills the slots that were empty when the skin was set. The head's setup attachment is looked
    // up again, and now the custom skin has it.
    skeleton.SetSlotsToSetupPose();
    ASSERT_NE(Shown(skeleton, "head"), nullptr);
    EXPECT_EQ(Shown(skeleton, "head")->picture, "Skeleton/Critter/HeadRound");
    EXPECT_EQ(Shown(skeleton, "body")->picture, "Skeleton/Critter/Body");  // from the default skin
    EXPECT_EQ(skeleton.skin()->name(), "custom-slime");

    // An unknown name is refused with false and the current skin stays in place.
    EXPECT_FALSE(skeleton.SetSkin("Tail/none"));
    EXPECT_EQ(skeleton.skin()->name(), "custom-slime");
    // Setting a skin by name replaces the custom one as a whole and merges nothing. The paw is
    // therefore gone and footFL falls back to the default Foot, while the ears of the round head
    // vanish because neither the horned skin nor the default has any.
    EXPECT_TRUE(skeleton.SetSkin("Head/horned"));
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(Shown(skeleton, "head")->picture, "Skeleton/Critter/HeadHorned");
    EXPECT_EQ(Shown(skeleton, "earL"), nullptr);
    EXPECT_EQ(Shown(skeleton, "footFL")->picture, "Skeleton/Critter/Foot");
}

TEST_F(SkinTest, WhatASlotShowsOutlivesTheSkinItCameFrom) {
    Skeleton skeleton(data_);
    auto custom = std::make_shared<Skin>("custom-slime");
    // An attachment of the skin's own, not shared with the data's skins.
    auto hat = std::make_shared<Attachment>();
    hat->name = "head";
    hat->picture = "Skeleton/Critter/HeadHorned";
    custom->SetAttachment(data_->FindSlot("head"), "head", hat);
    skeleton.SetSkin(custom);
    skeleton.SetSlotsToSetupPose();
    // A weak pointer observes the attachment without owning it. Once hat is reset and the skin has
    // let go, only the skeleton can still be keeping it alive.
    std::weak_ptr<Attachment> watch = hat;
    hat.reset();
    // The game replaces the attachment in the skin, then drops the skin.
    custom->SetAttachment(data_->FindSlot("head"), "head", nullptr);
    EXPECT_TRUE(custom->empty());
    custom.reset();
    EXPECT_FALSE(watch.expired());
    ASSERT_NE(Shown(skeleton, "head"), nullptr);
    EXPECT_EQ(Shown(skeleton, "head")->picture, "Skeleton/Critter/HeadHorned");
    // SetSkin also accepts a name, so the null is given as a typed shared_ptr to pick the right
    // overload. The setup pose that follows finds no head in the default skin, empties the slot
    // and so releases the last owner.
    skeleton.SetSkin(std::shared_ptr<const Skin>{});
    skeleton.SetSlotsToSetupPose();
    EXPECT_TRUE(watch.expired());
}

TEST_F(SkinTest, SetAttachmentRefusesWhatNoSkinHas) {
    Skeleton skeleton(data_);
    // No skin has been set here, so this attachment is found in the default skin.
    EXPECT_TRUE(skeleton.SetAttachment("eyeL", "eye-closed"));
    EXPECT_EQ(Shown(skeleton, "eyeL")->name, "eye-closed");
    // A refused name leaves the slot showing what it showed before.
    EXPECT_FALSE(skeleton.SetAttachment("eyeL", "monocle"));
    EXPECT_EQ(Shown(skeleton, "eyeL")->name, "eye-closed");
    EXPECT_FALSE(skeleton.SetAttachment("hat", "eye"));
    EXPECT_TRUE(skeleton.SetAttachment("eyeL", ""));
    EXPECT_EQ(Shown(skeleton, "eyeL"), nullptr);
}

TEST_F(SkinTest, CheckSkinReportsBothWays) {
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) lines.emplace_back(line);
    });
    const std::vector<std::string> table{"Head/round", "Head/cat", "Foot/paw"};
    const auto report = ResourceChecker::CheckSkin(*data_, table, "AnimalPrefab/Animal2001001");
    // The sink writes to the local vector by reference, so it is taken out before the checks and
    // before the vector goes away.
    Log::SetSink({});
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.missingInSkeleton, (std::vector<std::string>{"Head/cat"}));
    // The default skin is not named by the table and is reported like any other.
    EXPECT_EQ(report.missingInTable, (std::vector<std::string>{"default", "Head/horned"}));
    // Names missing in the skeleton are logged first, then those missing in the table. Head/round
    // and Foot/paw are on both sides and cause no line.
    EXPECT_EQ(lines, (std::vector<std::string>{"Missing Skin in template AnimalPrefab/Animal2001001 : Head/cat",
                                               "Missing Skin in table : default", "Missing Skin in table : Head/horned"}));

    const std::vector<std::string> all{"default", "Head/round", "Head/horned", "Foot/paw"};
    EXPECT_TRUE(ResourceChecker::CheckSkin(*data_, all, "AnimalPrefab/Animal2001001").ok());
}

} // namespace
