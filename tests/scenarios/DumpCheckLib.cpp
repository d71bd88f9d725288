/*
 * Compares JSON dumps with an expectation and turns the outcome into a CheckResult. CheckDumpFiles
 * loads the expectation and hands it to CheckDump, which loads the end dump, splits the
 * expectation's keys into pointers and names of further dumps, and runs CheckOne on the dumps that
 * have checks. CheckOne resolves the pointers and leaves equality to SameValue. One Counts passes
 * through these runs: mismatches add up while checking goes on, but a malformed expectation sets
 * `bad` and ends the work. The verdict is read from Counts after the last run.
 */
#include "DumpCheck.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

namespace atl::scenarios {
namespace {

using nlohmann::json;

/// Equal, with decimals taken as the single-precision values the game writes:
/// two decimals a few float steps apart (a camera's glide on another machine,
/// 40.729164 and 40.729168) are the same value. Whole numbers and everything
/// else compare exactly; arrays and objects element by element.
bool SameValue(const json& a, const json& b) {
    // One decimal side is enough for the tolerance. It is relative: around 40.73 it allows about
    // 0.0000194, while against 0 it shrinks with the other value, so only 0 itself matches 0.
    if (a.is_number() && b.is_number() && (a.is_number_float() || b.is_number_float())) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 4 * std::numeric_limits<float>::epsilon() * std::max(std::fabs(x), std::fabs(y));
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!SameValue(a[i], b[i])) return false;
        }
        return true;
    }
    // Equal sizes plus every key of `a` found in `b` mean the same key set, so a key that only `b`
    // has is caught without a second loop.
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()) || !SameValue(it.value(), b.at(it.key()))) return false;
        }
        return true;
    }
    // Strings, booleans, null, pairs of whole numbers and values of different kinds end here; the
    // string "400" is not the number 400.
    return a == b;
}

constexpr std::string_view kAbsent = "$absent";
constexpr std::string_view kSame = "$same:";
constexpr std::string_view kDiffers = "$differs:";

enum class LoadStatus { Ok, Missing, NotJson };

// Parsing without exceptions gives a discarded value on bad text, which becomes NotJson; an empty
// file ends there too. `out` is usable only after Ok.
LoadStatus Load(const std::filesystem::path& file, json& out) {
    std::ifstream in(file);
    if (!in) return LoadStatus::Missing;
    out = json::parse(in, nullptr, /*allow_exceptions=*/false);
    return out.is_discarded() ? LoadStatus::NotJson : LoadStatus::Ok;
}

// The json_pointer constructor throws on text that does not start with "/" or has a bad "~"
// escape. Empty text is valid and means the whole document.
bool Pointer(const std::string& text, json::json_pointer& pointer) {
    try {
        pointer = json::json_pointer(text);
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// Running totals over all dumps of one CheckDump call. `bad` outranks `mismatches` in the verdict.
struct Counts {
    int checked = 0;
    int mismatches = 0;
    bool bad = false;
};

/// The checks of one dump. `name` prefixes every message; `folder` holds
/// the other dumps a `$same:FILE#POINTER` names.
void CheckOne(const json& dump, const std::string& name, const json& checks, const std::string& expectName,
              const std::filesystem::path& folder, Counts& counts, std::ostream& errors) {
    for (const auto& [pointerText, wanted] : checks.items()) {
        json::json_pointer pointer;
        if (!Pointer(pointerText, pointer)) {
            errors << expectName << ": " << pointerText << " is not a JSON pointer\n";
            counts.bad = true;
            return;
        }
        // Counted before the comparison, so a "$absent" check is a checked value as well. The
        // total is printed only when nothing failed.
        ++counts.checked;
        // A null stored at the pointer counts as present, so it fails "$absent".
        const bool present = dump.contains(pointer);
        if (wanted.is_string() && wanted.get_ref<const std::string&>() == kAbsent) {
            if (present) {
                errors << name << ": " << pointerText << ": expected nothing, found " << dump.at(pointer).dump()
                       << "\n";
                ++counts.mismatches;
            }
            continue;
        }
        const bool same = wanted.is_string() && wanted.get_ref<const std::string&>().starts_with(kSame);
        const bool differs = wanted.is_string() && wanted.get_ref<const std::string&>().starts_with(kDiffers);
        if (same || differs) {
            const std::string_view form = same ? kSame : kDiffers;
            const std::string otherText = wanted.get_ref<const std::string&>().substr(form.size());
            const std::string expected = same ? "the same as " : "a value other than ";
            // "FILE#POINTER": the value at POINTER of another dump of the run
            // (what did not change between two steps).
            const auto hash = otherText.starts_with("/") ? std::string::npos : otherText.find('#');
            // "start.json#/gateway/sent" splits into the file "start.json" and the pointer
            // "/gateway/sent". Text that starts with "/" is never split, so a "#" inside a pointer
            // into the same dump stays part of it. Without a "#", the whole text is taken as the
            // pointer.
            const std::string file = hash == std::string::npos ? std::string() : otherText.substr(0, hash);
            const std::string otherPointer = hash == std::string::npos ? otherText : otherText.substr(hash + 1);
            json::json_pointer other;
            // Pointer accepts empty text, so the extra test is what rejects "$same:" or
            // "$same:start.json#" with nothing after it.
            if (!Pointer(otherPointer, other) || otherPointer.empty()) {
                errors << expectName << ": " << pointerText << ": " << otherPointer << " (after " << form
                       << ") is not a JSON pointer\n";
                counts.bad = true;
                return;
            }
            // Points at this dump unless another file is named. `otherDump` lives until the end of
            // the loop pass, as long as `source` is used.
            const json* source = &dump;
            json otherDump;
            if (!file.empty()) {
                const LoadStatus status = Load(folder / file, otherDump);
                if (status != LoadStatus::Ok) {
                    errors << name << ": " << pointerText << ": " << file
                           << (status == LoadStatus::Missing ? " was not written\n" : " is not JSON\n");
                    // A dump that was not written is a failed check rather than bad input, and the
                    // remaining pointers are still checked.
                    ++counts.mismatches;
                    continue;
                }
                source = &otherDump;
            }
            const bool otherPresent = source->contains(other);
            // Tested before at() is used for the comparison. Two missing values do not count as
            // the same, nor does one missing value count as different.
            if (!present || !otherPresent) {
                errors << name << ": " << pointerText << ": expected " << expected << otherText << ", found "
                       << (present ? dump.at(pointer).dump() : std::string("nothing")) << " and "
                       << (otherPresent ? source->at(other).dump() : std::string("nothing")) << " there\n";
                ++counts.mismatches;
            } else if (SameValue(dump.at(pointer), source->at(other)) != same) {
                // Reached when equality is not what the form asked for: unequal values under
                // $same, or equal ones under $differs.
                errors << name << ": " << pointerText << ": expected " << expected << otherText << " ("
                       << source->at(other).dump() << "), found " << dump.at(pointer).dump() << "\n";
                ++counts.mismatches;
            }
            continue;
        }
        // Everything else is a literal, including a string that starts with "$" but matches none
        // of the forms.
        if (!present) {
            errors << name << ": " << pointerText << ": expected " << wanted.dump() << ", found nothing\n";
            ++counts.mismatches;
        } else if (!SameValue(dump.at(pointer), wanted)) {
            errors << name << ": " << pointerText << ": expected " << wanted.dump() << ", found "
                   << dump.at(pointer).dump() << "\n";
            ++counts.mismatches;
        }
    }
}

} // namespace

CheckResult CheckDump(const std::filesystem::path& dumpFile, const nlohmann::json& expect, std::ostream& report,
                      std::ostream& errors) {
    // An empty object is refused because it would check nothing and still report a match.
    if (!expect.is_object() || expect.empty()) {
        errors << "the expectation must be a JSON object of pointers and values\n";
        return CheckResult::BadInput;
    }
    json dump;
    // Without the end dump no verdict is possible, so this is BadInput, while a missing step dump
    // further down is a Mismatch.
    switch (Load(dumpFile, dump)) {
    case LoadStatus::Ok: break;
    case LoadStatus::Missing: errors << dumpFile.string() << ": cannot be read\n"; return CheckResult::BadInput;
    case LoadStatus::NotJson: errors << dumpFile.string() << ": is not JSON\n"; return CheckResult::BadInput;
    }
    Counts counts;
    // The end dump's own checks are gathered first, so its messages come before those of the step
    // dumps. The empty key belongs here, as the pointer to the whole document.
    json own = json::object();
    for (const auto& [key, value] : expect.items()) {
        if (key.empty() || key.front() == '/') own[key] = value;
    }
    const std::string dumpName = dumpFile.filename().string();
    const std::filesystem::path folder = dumpFile.parent_path();
    if (!own.empty()) CheckOne(dump, dumpName, own, "expectation", folder, counts, errors);
    // The dumps the script wrote on its way, beside the end dump.
    for (const auto& [key, checks] : expect.items()) {
        // Also stops before the first step dump when the end dump's checks were malformed.
        if (counts.bad) break;
        if (key.empty() || key.front() == '/') continue;
        if (!checks.is_object() || checks.empty()) {
            errors << "expectation: " << key << " must hold an object of pointers and values\n";
            counts.bad = true;
            break;
        }
        json step;
        const auto file = folder / key;
        switch (Load(file, step)) {
        case LoadStatus::Ok: CheckOne(step, key, checks, "expectation", folder, counts, errors); break;
        case LoadStatus::Missing:
            // The script never reached its `dump` line (or wrote elsewhere).
            errors << key << ": was not written\n";
            ++counts.mismatches;
            break;
        case LoadStatus::NotJson:
            errors << key << ": is not JSON\n";
            ++counts.mismatches;
            break;
        }
    }
    // Bad input wins even when mismatches were already printed, since the remaining checks were
    // not run.
    if (counts.bad) return CheckResult::BadInput;
    if (counts.mismatches > 0) return CheckResult::Mismatch;
    report << counts.checked << " values as expected\n";
    return CheckResult::Matches;
}

// The expectation is loaded first, so when neither file can be read the message names the
// expectation.
CheckResult CheckDumpFiles(const std::filesystem::path& dumpFile, const std::filesystem::path& expectFile,
                           std::ostream& report, std::ostream& errors) {
    json expect;
    switch (Load(expectFile, expect)) {
    case LoadStatus::Ok: break;
    case LoadStatus::Missing: errors << expectFile.string() << ": cannot be read\n"; return CheckResult::BadInput;
    case LoadStatus::NotJson: errors << expectFile.string() << ": is not JSON\n"; return CheckResult::BadInput;
    }
    return CheckDump(dumpFile, expect, report, errors);
}

} // namespace atl::scenarios
