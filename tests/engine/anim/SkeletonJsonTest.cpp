/*
 * Checks how skeleton files become skeleton data and how faults in them are reported. Read takes
 * the text, a name for messages and an optional picture lookup, and its result holds either the
 * data or an error text; Load takes a resource path, logs the fault and gives null instead. Most
 * inputs come from Doc, which puts a whole file together from parts so that a test can replace the
 * one it is about. The fault cases compare the entire message, so its wording and the path to the
 * key are part of what is tested.
 */
#include "engine/anim/SkeletonJson.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace atl::engine;

namespace {

// A small valid skeleton; each faulty case below changes one part of it.
std::string Doc(std::string bones = R"([{"name":"root"},{"name":"arm","parent":"root","x":10}])",
                std::string slots = R"([{"name":"hand","bone":"arm","attachment":"fist"}])",
                std::string skins = R"({"default":{"hand":{"fist":{"picture":"P/Fist","width":10,"height":8}}}})",
                std::string animations = R"({"wave":{"bones":{"arm":{"rotate":[{"time":0,"angle":0},{"time":0.5,"angle":30}]}}}})",
                std::string events = R"({"clap":{"int":2}})") {
    // The parts are JSON values, without their keys. Events come last among the parameters but
    // stand before the animations in the text. As arguments are filled from the left, a case that
    // changes a late part has to repeat the earlier ones.
    return R"({"bones":)" + bones + R"(,"slots":)" + slots + R"(,"skins":)" + skins + R"(,"events":)" + events +
           R"(,"animations":)" + animations + "}";
}

TEST(SkeletonJson, ReadsTheSampleCritter) {
    // Load finds files and pictures through the engine's resources, so an engine must exist first.
    // The tests that call Read with a text do without one.
    Engine engine;
    auto data = SkeletonJson::Load("Skeleton/Critter");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "critter");
    EXPECT_EQ(data->bones.size(), 20u);
    // A parent is stored as an index into the list of bones, so it is compared with the index
    // found by name.
    EXPECT_EQ(data->bones[static_cast<std::size_t>(data->FindBone("footFL"))].parent, data->FindBone("legFL"));
    std::vector<std::string> skins;
    for (const auto& s : data->skins) skins.push_back(s->name());
    // Skins keep the order of the file, with the default one first.
    EXPECT_EQ(skins, (std::vector<std::string>{"default", "Head/round", "Head/horned", "Foot/paw"}));
    ASSERT_TRUE(data->FindAnimation("idle"));
    EXPECT_FLOAT_EQ(data->FindAnimation("idle")->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->FindAnimation("move")->duration, 0.6f);
    EXPECT_FLOAT_EQ(data->FindAnimation("touch")->duration, 0.5f);
    // Stops the test if the count is wrong, as the lines below index into the list.
    ASSERT_EQ(data->FindAnimation("move")->events.size(), 2u);
    EXPECT_EQ(data->FindAnimation("move")->events[0].event.name, "step");
    EXPECT_EQ(data->FindAnimation("move")->events[0].event.intValue, 1);
    // Every picture was found under assets/.
    for (const auto& skin : data->skins) {
        for (const auto& [key, attachment] : skin->attachments()) EXPECT_TRUE(attachment->texture) << attachment->picture;
    }
    // A second load shares the first one's data.
    EXPECT_EQ(SkeletonJson::Load("Skeleton/Critter"), data);
}

TEST(SkeletonJson, ReadsValuesDefaultsAndCurves) {
    // No lookup is passed, so the picture path is only stored and "P/Fist" need not exist. The
    // first scale key leaves out time, y and curve, and the arm leaves out scaleY, to bring out
    // the defaults.
    const auto r = SkeletonJson::Read(
        Doc(R"([{"name":"root"},{"name":"arm","parent":"root","x":10,"y":-2,"rotation":45,"scaleX":2}])", R"([{"name":"hand","bone":"arm","attachment":"fist"}])",
            R"({"default":{"hand":{"fist":{"picture":"P/Fist","x":1,"rotation":90,"width":10,"height":8}}}})",
            R"({"wave":{"duration":2,"bones":{"arm":{"scale":[{"x":2},{"time":1,"y":3,"curve":"stepped"}]}},"events":[{"time":0.5,"name":"clap","float":0.5}]}})"),
        "test.json");
    ASSERT_TRUE(r) << r.error;
    const BoneData& arm = r.data->bones[1];
    // The root is the first bone in the file, so its index is 0.
    EXPECT_EQ(arm.parent, 0);
    EXPECT_EQ(arm.x, 10);
    EXPECT_EQ(arm.y, -2);
    EXPECT_EQ(arm.rotation, 45);
    EXPECT_EQ(arm.scaleX, 2);
    // A scale that is left out is 1, not 0, which would flatten the bone.
    EXPECT_EQ(arm.scaleY, 1);
    const Animation& wave = r.data->animations[0];
    // The last key is the one at 1 s; without a duration of its own the animation could not reach
    // 2.
    EXPECT_EQ(wave.duration, 2);  // the file's, longer than the last key
    const auto& scale = wave.bones[0].scale;
    // Checked fatally, because both keys are read by index below.
    ASSERT_EQ(scale.size(), 2u);
    EXPECT_EQ(scale[0].x, 2);
    EXPECT_EQ(scale[0].y, 1);  // scale keys default to 1
    // Without a curve a key blends evenly into the next.
    EXPECT_EQ(scale[0].curve, CurveType::Linear);
    EXPECT_EQ(scale[1].curve, CurveType::Stepped);
    // An event key overrides its declaration value by value: "clap" is declared with int 2, and
    // the key gives only a float, so the int stays 2 beside the new 0.5.
    EXPECT_EQ(wave.events[0].event.intValue, 2);  // from the declaration
    EXPECT_EQ(wave.events[0].event.floatValue, 0.5f);  // the key's own
    // The 0 is the index of the slot "hand"; attachments are found by slot and name together.
    const Attachment* fist = r.data->defaultSkin()->GetAttachment(0, "fist");
    ASSERT_TRUE(fist);
    EXPECT_EQ(fist->picture, "P/Fist");
    EXPECT_EQ(fist->x, 1);
    EXPECT_EQ(fist->rotation, 90);
}

// One faulty input with the complete message expected for it.
struct FaultCase {
    // Also becomes the test's name. GoogleTest wants these names to be unique, so two cases must
    // still differ after their spaces have turned into underscores.
    const char* what;
    std::string text;
    std::string error;
};

class SkeletonJsonFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SkeletonJsonFaults, NameTheFileAndTheKey) {
    // The text comes from the case, so the file name is only a label; no such file is opened. Each
    // expected message starts with it.
    const auto r = SkeletonJson::Read(GetParam().text, "Skeleton/Broken.json");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, GetParam().error);
}

// A message gives the file, the path to the key and the fault; the path uses dots for keys and a
// number in brackets, counted from 0, for list items. Reading stops at the first fault, and bones
// are read before slots: in "bone name twice" the default slot also sits on a missing "arm", yet
// only the second "root" is reported. A new case should therefore be faulty in one place, or at
// least have its intended fault read first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonJsonFaults,
    ::testing::Values(
        FaultCase{"not json", "{\"bones\": [", "Skeleton/Broken.json: not a valid JSON text"},
        FaultCase{"no bones", R"({"slots":[]})", "Skeleton/Broken.json: bones: missing"},
        FaultCase{"unknown top key", R"({"bones":[{"name":"root"}],"bone":[]})", "Skeleton/Broken.json: bone: unknown key"},
        FaultCase{"parent after child", Doc(R"([{"name":"root"},{"name":"arm","parent":"hand"},{"name":"hand","parent":"root"}])"),
                  "Skeleton/Broken.json: bones[1].parent: no bone named \"hand\" before this one"},
        FaultCase{"bone name twice", Doc(R"([{"name":"root"},{"name":"root"}])"),
                  "Skeleton/Broken.json: bones[1].name: a second bone named \"root\""},
        FaultCase{"position not a number", Doc(R"([{"name":"root","x":"3"}])"),
                  "Skeleton/Broken.json: bones[0].x: expected a number, found a text"},
        FaultCase{"misspelt key", Doc(R"([{"name":"root"},{"name":"arm","parent":"root","rotaton":3}])"),
                  "Skeleton/Broken.json: bones[1].rotaton: unknown key"},
        FaultCase{"slot on unknown bone", Doc(R"([{"name":"root"},{"name":"arm","parent":"root"}])", R"([{"name":"hand","bone":"leg"}])"),
                  "Skeleton/Broken.json: slots[0].bone: no bone named \"leg\""},
        FaultCase{"setup attachment in no skin", Doc(R"([{"name":"root"},{"name":"arm","parent":"root"}])", R"([{"name":"hand","bone":"arm","attachment":"palm"}])"),
                  "Skeleton/Broken.json: slots[0].attachment: no skin has \"palm\" for this slot"},
        FaultCase{"skin on unknown slot", Doc(R"([{"name":"root"},{"name":"arm","parent":"root"}])", R"([{"name":"hand","bone":"arm"}])",
                                              R"({"default":{"foot":{"fist":{"picture":"P/Fist","width":10,"height":8}}}})"),
                  "Skeleton/Broken.json: skins.default.foot: no slot named \"foot\""},
        FaultCase{"attachment without width", Doc(R"([{"name":"root"},{"name":"arm","parent":"root"}])", R"([{"name":"hand","bone":"arm"}])",
                                                  R"({"Head/cat":{"hand":{"fist":{"picture":"P/Fist","height":8}}}})"),
                  "Skeleton/Broken.json: skins.Head/cat.hand.fist.width: missing"},
        FaultCase{"keys out of order", Doc(R"([{"name":"root"},{"name":"arm","parent":"root","x":10}])", R"([{"name":"hand","bone":"arm","attachment":"fist"}])",
                                           R"({"default":{"hand":{"fist":{"picture":"P/Fist","width":10,"height":8}}}})",
                                           R"({"wave":{"bones":{"arm":{"rotate":[{"time":0.5},{"time":0.2}]}}}})"),
                  "Skeleton/Broken.json: animations.wave.bones.arm.rotate[1].time: keys must come in order of time"},
        FaultCase{"unknown curve", Doc(R"([{"name":"root"},{"name":"arm","parent":"root","x":10}])", R"([{"name":"hand","bone":"arm","attachment":"fist"}])",
                                       R"({"default":{"hand":{"fist":{"picture":"P/Fist","width":10,"height":8}}}})",
                                       R"({"wave":{"bones":{"arm":{"translate":[{"time":0,"curve":"bezier"}]}}}})"),
                  "Skeleton/Broken.json: animations.wave.bones.arm.translate[0].curve: unknown curve \"bezier\" (linear or stepped)"},
        FaultCase{"animation on unknown bone", Doc(R"([{"name":"root"},{"name":"arm","parent":"root","x":10}])", R"([{"name":"hand","bone":"arm","attachment":"fist"}])",
                                                   R"({"default":{"hand":{"fist":{"picture":"P/Fist","width":10,"height":8}}}})",
                                                   R"({"wave":{"bones":{"leg":{"rotate":[{"time":0}]}}}})"),
                  "Skeleton/Broken.json: animations.wave.bones.leg: no bone named \"leg\""},
        FaultCase{"switch to an attachment no skin has", Doc(R"([{"name":"root"},{"name":"arm","parent":"root","x":10}])", R"([{"name":"hand","bone":"arm","attachment":"fist"}])",
                                                             R"({"default":{"hand":{"fist":{"picture":"P/Fist","width":10,"height":8}}}})",
                                                             R"({"wave":{"slots":{"hand":{"attachment":[{"time":0,"name":"palm"}]}}}})"),
                  "Skeleton/Broken.json: animations.wave.slots.hand.attachment[0].name: no skin has \"palm\" for this slot"},
        FaultCase{"undeclared event", Doc(R"([{"name":"root"},{"name":"arm","parent":"root","x":10}])", R"([{"name":"hand","bone":"arm","attachment":"fist"}])",
                                          R"({"default":{"hand":{"fist":{"picture":"P/Fist","width":10,"height":8}}}})",
                                          R"({"wave":{"events":[{"time":0.1,"name":"stomp"}]}})"),
                  "Skeleton/Broken.json: animations.wave.events[0].name: no event named \"stomp\" under events"},
        FaultCase{"duration before the last key", Doc(R"([{"name":"root"},{"name":"arm","parent":"root","x":10}])", R"([{"name":"hand","bone":"arm","attachment":"fist"}])",
                                                      R"({"default":{"hand":{"fist":{"picture":"P/Fist","width":10,"height":8}}}})",
                                                      R"({"wave":{"duration":0.2,"bones":{"arm":{"rotate":[{"time":0.5}]}}}})"),
                  "Skeleton/Broken.json: animations.wave.duration: shorter than the animation's last key"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            // Only letters, digits and underscores are allowed in a test name, so "not json"
            // becomes "not_json". The cast is needed because isalnum is undefined for negative
            // values, which a plain char may have.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(SkeletonJson, AMissingPictureIsAnErrorWhenPicturesAreLookedUp) {
    // The default document is valid, so the lookup that finds nothing is the only cause of the
    // failure. Without any lookup the same picture path would be accepted.
    const auto r = SkeletonJson::Read(Doc(), "a.json", [](std::string_view) { return std::shared_ptr<const Texture>{}; });
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, "a.json: skins.default.hand.fist.picture: no picture at \"P/Fist\"");
}

TEST(SkeletonJson, LoadLogsTheFaultAndGivesNull) {
    // Needed by Load, which looks the path up among the resources.
    Engine engine;
    std::vector<std::string> lines;
    // Collects lines of every level, so an extra message of any kind would break the count below.
    // The text is copied into strings that outlive the call.
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(SkeletonJson::Load("Skeleton/NoSuchCreature"));
    // Must come before the fatal check below: that one returns at once when it fails and would
    // leave a sink that writes to a destroyed list.
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 1u);
    // Only the path is looked for, so the rest of the log wording may change freely.
    EXPECT_NE(lines[0].find("Skeleton/NoSuchCreature"), std::string::npos);
}

} // namespace
