/*
 * Turns a skeleton's JSON text into SkeletonData, checking it strictly on the way. Load looks in a
 * cache of live skeletons, fetches the text and passes it to Read, which runs a Reader over the
 * parsed document. The Reader resolves names to indices section by section, so each section relies
 * on those read before it. The first fault throws a FormatError carrying the path of the faulty
 * member; Read catches it and returns one error line instead of data, and Load logs that line and
 * returns null.
 */
#include "engine/anim/SkeletonJson.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Resources.hpp"
#include "engine/json/JsonDocument.hpp"
#include "engine/json/JsonReader.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <mutex>

namespace atl::engine {

namespace {

using json::JsonType;
using json::JsonValue;

// Thrown inside the reader only; Read turns it into the result's error line.
struct FormatError {
    // Where the fault is, such as `bones[2].parent`; empty means the root value itself.
    std::string path;
    std::string message;
};

[[noreturn]] void Fail(const std::string& path, std::string message) { throw FormatError{path, std::move(message)}; }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Joins with a dot except at the top: `skins` and `default` give `skins.default`, while an empty
// path and `bones` give just `bones`.
std::string Member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Names a kind for error lines; the three number types read alike, since the file's writer sees no
// difference between them.
const char* TypeName(JsonType type) {
    switch (type) {
    case JsonType::Null: return "null";
    case JsonType::Bool: return "a boolean";
    case JsonType::Int64:
    case JsonType::UInt64:
    case JsonType::Double: return "a number";
    case JsonType::String: return "a text";
    case JsonType::Array: return "an array";
    case JsonType::Object: return "an object";
    }
    return "a value";
}

[[noreturn]] void WrongType(const std::string& path, const char* expected, const JsonValue& value) {
    Fail(path, std::string("expected ") + expected + ", found " + TypeName(value.Type()));
}

// The members of an object, in text order, checked against the keys it may have.
std::vector<std::pair<std::string_view, JsonValue>> Members(const JsonValue& object, const std::string& path,
                                                            std::initializer_list<std::string_view> allowed = {}) {
    // Checked before iterating, so a value of the wrong kind gets an error line rather than
    // passing for an object without members.
    if (!object.IsObject()) WrongType(path, "an object", object);
    std::vector<std::pair<std::string_view, JsonValue>> out;
    JsonValue::Members members(object);
    std::string_view key;
    JsonValue value;
    while (members.Next(key, value)) {
        // An empty `allowed` list accepts any key. That serves objects whose keys are names from
        // the file, such as skins, slots and animations; a misspelt fixed key fails here instead
        // of silently falling back to a default.
        if (allowed.size() != 0 && std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            Fail(Member(path, key), "unknown key");
        }
        // Find returns the first match, so without this test a repeated key would have its second
        // value ignored unnoticed. For objects keyed by name it also keeps skin, event and
        // animation names unique.
        for (const auto& [seen, unused] : out) {
            if (seen == key) Fail(Member(path, key), "key given twice");
        }
        out.emplace_back(key, value);
    }
    return out;
}

std::vector<JsonValue> Elements(const JsonValue& array, const std::string& path) {
    if (!array.IsArray()) WrongType(path, "an array", array);
    std::vector<JsonValue> out;
    JsonValue::Elements elements(array);
    JsonValue value;
    while (elements.Next(value)) out.push_back(value);
    return out;
}

// The result points into `members`, so the caller must keep that vector alive while using it.
const JsonValue* Find(const std::vector<std::pair<std::string_view, JsonValue>>& members, std::string_view key) {
    for (const auto& [k, v] : members) {
        if (k == key) return &v;
    }
    return nullptr;
}

float Number(const JsonValue& value, const std::string& path) {
    float out = 0;
    // The kind is tested first so that a text gets the wrong-type message, while a number that
    // doesn't fit, such as 1e40, is reported as out of range.
    if (value.Type() != JsonType::Int64 && value.Type() != JsonType::UInt64 && value.Type() != JsonType::Double) {
        WrongType(path, "a number", value);
    }
    if (!json::ReadFloat(value, out) || !std::isfinite(out)) Fail(path, "number out of range");
    return out;
}

float OptionalNumber(const std::vector<std::pair<std::string_view, JsonValue>>& members, const std::string& path,
                     std::string_view key, float fallback) {
    // Only an absent key gives the fallback. An explicit null is present and fails in Number with
    // "expected a number, found null".
    const JsonValue* v = Find(members, key);
    return v ? Number(*v, Member(path, key)) : fallback;
}

std::string Text(const JsonValue& value, const std::string& path) {
    std::string out;
    if (!json::ReadString(value, out)) WrongType(path, "a text", value);
    return out;
}

// Tells three faults apart: no such key, a value that isn't text, and an empty text. Names used
// for lookups come through here, so an empty one never reaches them.
std::string RequiredText(const std::vector<std::pair<std::string_view, JsonValue>>& members, const std::string& path,
                         std::string_view key) {
    const JsonValue* v = Find(members, key);
    if (!v) Fail(Member(path, key), "missing");
    std::string text = Text(*v, Member(path, key));
    if (text.empty()) Fail(Member(path, key), "empty");
    return text;
}

// Builds one SkeletonData from a parsed root. Its methods throw through Fail at the first fault,
// so a half-filled skeleton is dropped during unwinding and never reaches the caller.
class Reader {
public:
    Reader(const SkeletonJson::PictureFinder& pictures) : pictures_(pictures) {}

    std::shared_ptr<SkeletonData> Read(const JsonValue& root) {
        auto data = std::make_shared<SkeletonData>();
        // The sections are collected first and then picked by key, so their order in the text
        // doesn't matter. The order of the calls below does: slots look up bones, skins look up
        // slots, the setup check needs the skins, and animations refer to bones, slots, skins and
        // events.
        const auto top = Members(root, "", {"skeleton", "bones", "slots", "skins", "events", "animations"});
        if (const JsonValue* v = Find(top, "skeleton")) ReadHeader(*data, *v);
        const JsonValue* bones = Find(top, "bones");
        if (!bones) Fail("bones", "missing");
        ReadBones(*data, *bones);
        if (const JsonValue* v = Find(top, "slots")) ReadSlots(*data, *v);
        if (const JsonValue* v = Find(top, "skins")) ReadSkins(*data, *v);
        CheckSetupAttachments(*data);
        if (const JsonValue* v = Find(top, "events")) ReadEvents(*data, *v);
        if (const JsonValue* v = Find(top, "animations")) ReadAnimations(*data, *v);
        return data;
    }

private:
    void ReadHeader(SkeletonData& data, const JsonValue& value) {
        const std::string path = "skeleton";
        const auto m = Members(value, path, {"name", "pixelsPerUnit"});
        if (const JsonValue* v = Find(m, "name")) data.name = Text(*v, Member(path, "name"));
        data.pixelsPerUnit = OptionalNumber(m, path, "pixelsPerUnit", 100);
        // Drawing divides 1 by this value, so zero would give an infinite scale and a negative one
        // would turn the skeleton over.
        if (data.pixelsPerUnit <= 0) Fail(Member(path, "pixelsPerUnit"), "must be above 0");
    }

    void ReadBones(SkeletonData& data, const JsonValue& value) {
        const auto list = Elements(value, "bones");
        if (list.empty()) Fail("bones", "a skeleton needs at least one bone");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = Element("bones", i);
            const auto m = Members(list[i], path, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
            BoneData bone;
            bone.name = RequiredText(m, path, "name");
            // FindBone returns the first match, so children, slots and timelines could never refer
            // to a second bone of that name.
            if (data.FindBone(bone.name) >= 0) Fail(Member(path, "name"), "a second bone named " + Quoted(bone.name));
            if (const JsonValue* v = Find(m, "parent")) {
                const std::string parent = Text(*v, Member(path, "parent"));
                // Only bones already read are searched, and this one isn't among them yet. A bone
                // naming itself or a later bone therefore fails, which keeps parents ahead of
                // their children as Skeleton::UpdateWorldTransform needs, and rules out cycles.
                // Without a `parent` key the bone stays a root at -1.
                bone.parent = data.FindBone(parent);
                if (bone.parent < 0) Fail(Member(path, "parent"), "no bone named " + Quoted(parent) + " before this one");
            }
            bone.x = OptionalNumber(m, path, "x", 0);
            bone.y = OptionalNumber(m, path, "y", 0);
            bone.rotation = OptionalNumber(m, path, "rotation", 0);
            bone.scaleX = OptionalNumber(m, path, "scaleX", 1);
            bone.scaleY = OptionalNumber(m, path, "scaleY", 1);
            data.bones.push_back(std::move(bone));
        }
    }

    void ReadSlots(SkeletonData& data, const JsonValue& value) {
        const auto list = Elements(value, "slots");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = Element("slots", i);
            const auto m = Members(list[i], path, {"name", "bone", "attachment"});
            SlotData slot;
            slot.name = RequiredText(m, path, "name");
            if (data.FindSlot(slot.name) >= 0) Fail(Member(path, "name"), "a second slot named " + Quoted(slot.name));
            const std::string bone = RequiredText(m, path, "bone");
            slot.bone = data.FindBone(bone);
            // A slot must have a valid bone: drawing uses this index on the bones array without
            // checking it.
            if (slot.bone < 0) Fail(Member(path, "bone"), "no bone named " + Quoted(bone));
            // Null and a missing key mean the same here: the slot starts empty.
            if (const JsonValue* v = Find(m, "attachment"); v && !v->IsNull()) {
                slot.attachment = Text(*v, Member(path, "attachment"));
            }
            data.slots.push_back(std::move(slot));
        }
    }

    // Walks three nested levels, skin name, slot name and attachment name, each used as a key.
    // Slot names become indices here, so attachments are stored by slot index and name, the pair
    // that Skeleton looks them up with.
    void ReadSkins(SkeletonData& data, const JsonValue& value) {
        for (const auto& [skinName, skinValue] : Members(value, "skins")) {
            const std::string skinPath = Member("skins", skinName);
            if (skinName.empty()) Fail(skinPath, "a skin needs a name");
            auto skin = std::make_shared<Skin>(std::string(skinName));
            for (const auto& [slotName, slotValue] : Members(skinValue, skinPath)) {
                const std::string slotPath = Member(skinPath, slotName);
                const int slot = data.FindSlot(slotName);
                if (slot < 0) Fail(slotPath, "no slot named " + Quoted(slotName));
                for (const auto& [attachmentName, attachmentValue] : Members(slotValue, slotPath)) {
                    skin->SetAttachment(slot, std::string(attachmentName),
                                        ReadAttachment(attachmentName, attachmentValue, Member(slotPath, attachmentName)));
                }
            }
            data.skins.push_back(std::move(skin));
        }
    }

    // Reads one picture placement. The name comes from the key in the slot's object and is kept in
    // the attachment too, because Skeleton::SetSkin uses it to find the counterpart in another
    // skin.
    std::shared_ptr<const Attachment> ReadAttachment(std::string_view name, const JsonValue& value, const std::string& path) {
        const auto m = Members(value, path, {"picture", "x", "y", "rotation", "width", "height"});
        auto a = std::make_shared<Attachment>();
        a->name = std::string(name);
        a->picture = RequiredText(m, path, "picture");
        a->x = OptionalNumber(m, path, "x", 0);
        a->y = OptionalNumber(m, path, "y", 0);
        a->rotation = OptionalNumber(m, path, "rotation", 0);
        // Both sizes are required and share the same checks. The key is wrapped in a string_view
        // below because comparing two `const char*` would compare addresses, not letters.
        for (const char* key : {"width", "height"}) {
            const JsonValue* v = Find(m, key);
            if (!v) Fail(Member(path, key), "missing");
            const float size = Number(*v, Member(path, key));
            if (size <= 0) Fail(Member(path, key), "must be above 0");
            (std::string_view(key) == "width" ? a->width : a->height) = size;
        }
        // Without a finder the textures stay null, which lets a text be checked without loading
        // pictures; DrawSkeleton skips such attachments. With a finder, one picture it can't
        // supply fails the whole skeleton.
        if (pictures_) {
            a->texture = pictures_(a->picture);
            if (!a->texture) Fail(Member(path, "picture"), "no picture at " + Quoted(a->picture));
        }
        return a;
    }

    // A setup attachment that no skin has is a typo, not a look left to code.
    void CheckSetupAttachments(const SkeletonData& data) {
        for (std::size_t i = 0; i < data.slots.size(); ++i) {
            const SlotData& slot = data.slots[i];
            if (slot.attachment.empty()) continue;
            // One skin having it is enough, since the skin in use is chosen later. Under a skin
            // that lacks it, and with no default to fall back on, the slot shows nothing.
            const bool found = std::any_of(data.skins.begin(), data.skins.end(), [&](const auto& skin) {
                return skin->GetAttachment(static_cast<int>(i), slot.attachment) != nullptr;
            });
            if (!found) Fail(Member(Element("slots", i), "attachment"), "no skin has " + Quoted(slot.attachment) + " for this slot");
        }
    }

    // Declares the events that animations may fire, with their default values. Event keys look
    // these up by name, so this must run before ReadAnimations.
    void ReadEvents(SkeletonData& data, const JsonValue& value) {
        for (const auto& [name, eventValue] : Members(value, "events")) {
            const std::string path = Member("events", name);
            EventData e;
            e.name = std::string(name);
            ReadEventValues(e, Members(eventValue, path, {"int", "float", "string"}), path);
            data.events.push_back(std::move(e));
        }
    }

    // Overwrites only the values present in `m`, so it serves both declarations, which start from
    // zeros, and keys, which start from the declared event. With a declared int of 3 and float of
    // 0.5, a key giving only int 7 ends with 7 and 0.5.
    static void ReadEventValues(EventData& e, const std::vector<std::pair<std::string_view, JsonValue>>& m,
                                const std::string& path) {
        if (const JsonValue* v = Find(m, "int")) {
            std::int64_t n = 0;
            // The bounds guarantee that the cast to int below keeps the value.
            if (!json::ReadSigned(*v, n, INT32_MIN, INT32_MAX)) WrongType(Member(path, "int"), "a whole number", *v);
            e.intValue = static_cast<int>(n);
        }
        e.floatValue = OptionalNumber(m, path, "float", e.floatValue);
        if (const JsonValue* v = Find(m, "string")) e.stringValue = Text(*v, Member(path, "string"));
    }

    // A missing curve means linear. An unknown word fails, so a misspelt `stepped` can't turn into
    // smooth motion unnoticed.
    static CurveType Curve(const std::vector<std::pair<std::string_view, JsonValue>>& m, const std::string& path) {
        const JsonValue* v = Find(m, "curve");
        if (!v) return CurveType::Linear;
        const std::string curve = Text(*v, Member(path, "curve"));
        if (curve == "linear") return CurveType::Linear;
        if (curve == "stepped") return CurveType::Stepped;
        Fail(Member(path, "curve"), "unknown curve " + Quoted(curve) + " (linear or stepped)");
    }

    // A key's time: not negative, after the key before it (`previous`, or
    // -1 for the first key); equal times are allowed when `allowEqual`.
    static float KeyTime(const std::vector<std::pair<std::string_view, JsonValue>>& m, const std::string& path,
                         float previous, bool allowEqual) {
        // A missing time is 0, which suits a first key. In a strictly ordered list a second key
        // without a time always fails, as 0 can't come after the first.
        const float t = OptionalNumber(m, path, "time", 0);
        if (t < 0) Fail(Member(path, "time"), "must not be negative");
        // Real times are never negative, so `previous >= 0` is false only for the first key. Times
        // 0, 0.5, 0.5 fail in a bone or slot timeline but pass for events, where several may
        // happen at one moment.
        if (previous >= 0 && (t < previous || (!allowEqual && t == previous))) {
            Fail(Member(path, "time"), "keys must come in order of time");
        }
        return t;
    }

    // Reads a list of keys for bone and slot timelines. It handles the path, the allowed keys and
    // the time order, while `fill` reads what is particular to the key type and may itself fail.
    // `lastTime` is shared by the timelines of an animation and only ever grows.
    template <class Key, class Fill>
    std::vector<Key> ReadKeys(const JsonValue& value, const std::string& path, std::initializer_list<std::string_view> allowed,
                              float& lastTime, Fill fill) {
        std::vector<Key> keys;
        const auto list = Elements(value, path);
        // A timeline that is present has a first key, so an empty list is a fault rather than a
        // timeline without effect.
        if (list.empty()) Fail(path, "needs at least one key");
        float previous = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string keyPath = Element(path, i);
            const auto m = Members(list[i], keyPath, allowed);
            Key key;
            key.time = previous = KeyTime(m, keyPath, previous, false);
            fill(key, m, keyPath);
            keys.push_back(std::move(key));
        }
        // Times ascend, so `previous` is now the latest in this list. If another timeline already
        // reached 0.8 and this one ends at 0.5, the result stays 0.8.
        lastTime = std::max(lastTime, previous);
        return keys;
    }

    void ReadAnimations(SkeletonData& data, const JsonValue& value) {
        for (const auto& [name, animationValue] : Members(value, "animations")) {
            const std::string path = Member("animations", name);
            const auto m = Members(animationValue, path, {"duration", "bones", "slots", "events"});
            Animation a;
            a.name = std::string(name);
            // Passed by reference through the three readers below, it collects the latest key time
            // of the animation; it stays 0 when there are no keys.
            float last = 0;
            if (const JsonValue* v = Find(m, "bones")) ReadBoneTimelines(data, a, *v, Member(path, "bones"), last);
            if (const JsonValue* v = Find(m, "slots")) ReadSlotTimelines(data, a, *v, Member(path, "slots"), last);
            if (const JsonValue* v = Find(m, "events")) ReadEventKeys(data, a, *v, Member(path, "events"), last);
            a.duration = last;
            if (const JsonValue* v = Find(m, "duration")) {
                const float d = Number(*v, Member(path, "duration"));
                // A given duration may lengthen the animation but not cut off keys: with the last
                // key at 1.2, 1.5 is accepted and 1.0 fails.
                if (d < last) Fail(Member(path, "duration"), "shorter than the animation's last key");
                a.duration = d;
            }
            data.animations.push_back(std::move(a));
        }
    }

    // Reads the timelines of the bones that this animation names; a bone it leaves out gets no
    // entry. Each name is resolved to an index here, so playing needs no lookup by name.
    void ReadBoneTimelines(const SkeletonData& data, Animation& a, const JsonValue& value, const std::string& path, float& last) {
        for (const auto& [boneName, timelineValue] : Members(value, path)) {
            const std::string bonePath = Member(path, boneName);
            BoneTimeline timeline;
            timeline.bone = data.FindBone(boneName);
            if (timeline.bone < 0) Fail(bonePath, "no bone named " + Quoted(boneName));
            // The allowed list limits the kinds to these three, so the else branch below sees only
            // translate and scale.
            for (const auto& [kind, keys] : Members(timelineValue, bonePath, {"rotate", "translate", "scale"})) {
                const std::string keysPath = Member(bonePath, kind);
                if (kind == "rotate") {
                    timeline.rotate = ReadKeys<RotateKey>(keys, keysPath, {"time", "angle", "curve"}, last,
                                                          [](RotateKey& k, const auto& km, const std::string& kp) {
                                                              // Angles add to the setup rotation, so a missing
                                                              // one, read as 0, means the setup rotation.
                                                              k.angle = OptionalNumber(km, kp, "angle", 0);
                                                              k.curve = Curve(km, kp);
                                                          });
                } else {
                    // The neutral value for each kind: scale keys multiply the setup scale and
                    // translate keys add to the setup position. A scale key giving only x 2
                    // doubles the width and leaves the setup height, where a fallback of 0 would
                    // flatten the bone.
                    const float fallback = kind == "scale" ? 1.0f : 0.0f;
                    auto keysRead = ReadKeys<PairKey>(keys, keysPath, {"time", "x", "y", "curve"}, last,
                                                      [fallback](PairKey& k, const auto& km, const std::string& kp) {
                                                          k.x = OptionalNumber(km, kp, "x", fallback);
                                                          k.y = OptionalNumber(km, kp, "y", fallback);
                                                          k.curve = Curve(km, kp);
                                                      });
                    (kind == "scale" ? timeline.scale : timeline.translate) = std::move(keysRead);
                }
            }
            a.bones.push_back(std::move(timeline));
        }
    }

    // Reads which attachment each named slot shows over time. Unlike a bone, a slot has a single
    // kind of timeline, so its `attachment` list is required.
    void ReadSlotTimelines(const SkeletonData& data, Animation& a, const JsonValue& value, const std::string& path, float& last) {
        for (const auto& [slotName, timelineValue] : Members(value, path)) {
            const std::string slotPath = Member(path, slotName);
            SlotTimeline timeline;
            timeline.slot = data.FindSlot(slotName);
            if (timeline.slot < 0) Fail(slotPath, "no slot named " + Quoted(slotName));
            const auto m = Members(timelineValue, slotPath, {"attachment"});
            const JsonValue* keys = Find(m, "attachment");
            if (!keys) Fail(Member(slotPath, "attachment"), "missing");
            const int slot = timeline.slot;
            timeline.attachment = ReadKeys<AttachmentKey>(
                *keys, Member(slotPath, "attachment"), {"time", "name"}, last,
                [&](AttachmentKey& k, const auto& km, const std::string& kp) {
                    const JsonValue* n = Find(km, "name");
                    // Hiding a slot must be written as null, so a forgotten name is reported
                    // instead of making the part vanish.
                    if (!n) Fail(Member(kp, "name"), "missing (null hides the slot)");
                    // Leaves the name empty, which is how a key says that the slot shows nothing.
                    if (n->IsNull()) return;
                    k.name = Text(*n, Member(kp, "name"));
                    // The same rule as for setup attachments: some skin must have this name for
                    // this slot, though not necessarily the one in use later.
                    const bool found = std::any_of(data.skins.begin(), data.skins.end(), [&](const auto& skin) {
                        return skin->GetAttachment(slot, k.name) != nullptr;
                    });
                    if (!found) Fail(Member(kp, "name"), "no skin has " + Quoted(k.name) + " for this slot");
                });
            a.slots.push_back(std::move(timeline));
        }
    }

    // Has its own loop instead of ReadKeys because events may share a time and the list may be
    // empty. Keys with equal times keep their order from the file.
    void ReadEventKeys(const SkeletonData& data, Animation& a, const JsonValue& value, const std::string& path, float& last) {
        const auto list = Elements(value, path);
        float previous = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string keyPath = Element(path, i);
            const auto m = Members(list[i], keyPath, {"time", "name", "int", "float", "string"});
            EventKey key;
            key.time = previous = KeyTime(m, keyPath, previous, true);
            const std::string name = RequiredText(m, keyPath, "name");
            // Keys can only use declared events, so a misspelt name fails at load instead of
            // firing an event nobody listens for.
            const EventData* declared = data.FindEvent(name);
            if (!declared) Fail(Member(keyPath, "name"), "no event named " + Quoted(name) + " under events");
            key.event = *declared;  // the declared values, unless the key gives its own
            ReadEventValues(key.event, m, keyPath);
            a.events.push_back(std::move(key));
            // Events count towards the duration too, so one placed after the last pose key
            // lengthens the animation.
            last = std::max(last, key.time);
        }
    }

    // A reference, not a copy: the finder passed to the constructor must outlive the reader, as it
    // does within SkeletonJson::Read.
    const SkeletonJson::PictureFinder& pictures_;
};

} // namespace

SkeletonLoadResult SkeletonJson::Read(std::string_view text, std::string_view file, const PictureFinder& pictures) {
    SkeletonLoadResult result;
    // Must stay alive until the reader is done, since the reader works on values taken from it;
    // the names that end up in the skeleton are copied into strings.
    json::JsonDocument document(text);
    if (!document.Ok()) {
        result.error = std::string(file) + ": not a valid JSON text";
        return result;
    }
    try {
        Reader reader(pictures);
        // Assigned only when the reader returns, so after a fault `data` stays unset and `error`
        // is filled instead.
        result.data = reader.Read(document.Root());
    } catch (const FormatError& e) {
        // Puts file, place and fault in one line, such as `hero.json: bones[2].name: missing`. An
        // empty path, as when the root is an array, becomes "top level".
        result.error = std::string(file) + ": " + (e.path.empty() ? "top level" : e.path) + ": " + e.message;
    }
    return result;
}

std::shared_ptr<const SkeletonData> SkeletonJson::Load(std::string_view path) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        Log::Error("skeleton: no engine to load " + std::string(path) + " from");
        return nullptr;
    }
    Resources& resources = engine->resources();
    // Shared while held: a hundred animals of one species read their file once.
    static std::mutex mutex;
    // Weak pointers let a skeleton be freed once its last user drops it. The expired entry stays
    // in the map until the next successful load of the same key replaces it.
    static std::map<std::string, std::weak_ptr<const SkeletonData>, std::less<>> cache;
    // The asset root is part of the key, so the same path under two roots gives two entries.
    const std::string key = resources.assetRoot().string() + "|" + std::string(path);
    {
        // The lock covers only the lookup, so reading a file doesn't block other loads. Two
        // threads missing the same key may both read it; each gets a complete skeleton, and the
        // one stored last is shared from then on.
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) {
            if (auto held = it->second.lock()) return held;
        }
    }
    const auto text = resources.FindText(path);
    if (!text) {
        Log::Error("skeleton: no skeleton file at " + std::string(path));
        return nullptr;
    }
    // The `.json` is added only to name the file in error lines. The lambda borrows `resources`,
    // which is fine because Read finishes using it before returning.
    SkeletonLoadResult result =
        Read(text->text, std::string(path) + ".json", [&](std::string_view picture) { return resources.FindTexture(picture); });
    if (!result) {
        Log::Error("skeleton: " + result.error);
        return nullptr;
    }
    std::lock_guard lock(mutex);
    // Only successes are stored, so a path that failed is read again on the next call.
    cache[key] = result.data;
    return result.data;
}

} // namespace atl::engine
