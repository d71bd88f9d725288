// The dump checker's verdicts and messages: a scenario's failure is read from
// these lines, so each says which file, which pointer, what was wanted and
// what was there.

#include "DumpCheck.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using atl::scenarios::CheckDump;
using atl::scenarios::CheckDumpFiles;
using atl::scenarios::CheckResult;
using nlohmann::json;

// Gives each test a folder of its own with two ready dumps. Tests add or replace dumps with Write,
// run Check, then compare the verdict and the text left in the two streams.
class DumpCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        folder_ = fs::temp_directory_path() /
                  ("atoll-dump-check-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so a folder left by a run that ended before TearDown
        // is emptied first.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Amber is 400 on both sides while food is 50 against 48, which gives the tests an equal
        // and an unequal pair. The null tileShop is there to show that null is not absence.
        Write("dump.json", R"({"gameState": "Gameplay", "player": {"record": {"amber": 400, "food": 50}},
                               "server": {"record": {"amber": 400, "food": 48}}, "tileShop": null})");
        // A step dump beside the end dump, with amber at 300 instead of 400, so a check that read
        // the wrong file would show.
        Write("bought.json", R"({"player": {"record": {"amber": 300}}, "server": {"record": {"amber": 300}}})");
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // Check reads it. An existing file of that name is replaced.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

    // Clears both streams first, so they hold the output of the latest call only; read them before
    // checking again. Text that is not JSON throws here and fails the test.
    CheckResult Check(const std::string& expect) {
        report_.str({});
        errors_.str({});
        return CheckDump(folder_ / "dump.json", json::parse(expect), report_, errors_);
    }

    fs::path folder_;
    std::ostringstream report_, errors_;
};

TEST_F(DumpCheck, ValuesSameAndAbsentInTheEndDumpAndAStepDump) {
    EXPECT_EQ(Check(R"({"/gameState": "Gameplay", "/player/record/amber": 400.0,
                       "/player/record/amber": "$same:/server/record/amber", "/eggShop": "$absent",
                       "bought.json": {"/player/record/amber": "$same:/server/record/amber",
                                       "/player/record/food": "$absent"}})"),
              CheckResult::Matches)
        << errors_.str();
    // The total spans both files: three pointers in dump.json and two in bought.json.
    EXPECT_EQ(report_.str(), "5 values as expected\n");
    EXPECT_EQ(errors_.str(), "");
}

TEST_F(DumpCheck, EveryMismatchNamesItsFilePointerWantedAndFound) {
    struct Case {
        const char* expect;
        const char* message;
    };
    // Each expectation breaks in one place, so its message is the whole error output. The seed
    // cases show that a value missing on both sides, or just on the other side, does not satisfy
    // $same.
    const Case cases[] = {
        {R"({"/gameState": "LoginAccount"})", "dump.json: /gameState: expected \"LoginAccount\", found \"Gameplay\"\n"},
        {R"({"/player/egg": 1})", "dump.json: /player/egg: expected 1, found nothing\n"},
        {R"({"/tileShop": "$absent"})", "dump.json: /tileShop: expected nothing, found null\n"},
        {R"({"/player/record/food": "$same:/server/record/food"})",
         "dump.json: /player/record/food: expected the same as /server/record/food (48), found 50\n"},
        {R"({"/player/record/seed": "$same:/server/record/seed"})",
         "dump.json: /player/record/seed: expected the same as /server/record/seed, found nothing and nothing "
         "there\n"},
        {R"({"/player/record/amber": "$same:/server/record/seed"})",
         "dump.json: /player/record/amber: expected the same as /server/record/seed, found 400 and nothing "
         "there\n"},
        {R"({"bought.json": {"/player/record/amber": 400}})",
         "bought.json: /player/record/amber: expected 400, found 300\n"},
        {R"({"later.json": {"/gameState": "Gameplay"}})", "later.json: was not written\n"},
    };
    for (const Case& c : cases) {
        // The expectation is appended to a failure because the loop goes on and the line alone
        // would not tell which case failed.
        EXPECT_EQ(Check(c.expect), CheckResult::Mismatch) << c.expect;
        EXPECT_EQ(errors_.str(), c.message) << c.expect;
        // The count of checked values must not appear beside a mismatch.
        EXPECT_EQ(report_.str(), "") << c.expect;
    }
}

// Decimals are the game's single-precision values: a few float steps apart
// they are the same (a camera's glide rounds differently on another machine);
// further apart, or a whole number off by one, they are not.
TEST_F(DumpCheck, DecimalsMatchWithinAFewFloatStepsWholeNumbersExactly) {
    // Replaces the dump from SetUp for this test.
    Write("dump.json", R"({"camera": {"x": 40.729168, "at": [40.729168, 27.74]}, "amber": 400})");
    // The allowance near 27.74 is about 0.000013, so 27.740002 passes at a distance of 0.000002.
    // Inside the array each element gets its own allowance.
    EXPECT_EQ(Check(R"({"/camera/x": 40.729164, "/camera/at": [40.729164, 27.740002], "/amber": 400})"),
              CheckResult::Matches)
        << errors_.str();
    // 40.7292 is 0.000032 away from 40.729168, beyond the 0.000019 allowed at that size.
    EXPECT_EQ(Check(R"({"/camera/x": 40.7292})"), CheckResult::Mismatch);
    // The first element matches exactly, so the verdict shows that a later element is compared
    // too.
    EXPECT_EQ(Check(R"({"/camera/at": [40.729168, 27.75]})"), CheckResult::Mismatch);
    // A difference of one between whole numbers gets no allowance, however large they are.
    EXPECT_EQ(Check(R"({"/amber": 401})"), CheckResult::Mismatch);
}

// "Nothing was sent between these two steps": a value held against the
// same place of another dump of the run.
TEST_F(DumpCheck, SameMayNameTheValueOfAnotherDumpOfTheRun) {
    // The sent counters at three points of a run: dragged.json equals start.json, and tapped.json
    // has one more entry.
    Write("start.json", R"({"gateway": {"sent": {"loginFromServer": 1}}})");
    Write("dragged.json", R"({"gateway": {"sent": {"loginFromServer": 1}}})");
    Write("tapped.json", R"({"gateway": {"sent": {"loginFromServer": 1, "collectFoodFromServer": 1}}})");
    EXPECT_EQ(Check(R"({"dragged.json": {"/gateway/sent": "$same:start.json#/gateway/sent"}})"), CheckResult::Matches)
        << errors_.str();
    // An object compared as a whole counts as one value, whatever it holds.
    EXPECT_EQ(report_.str(), "1 values as expected\n");

    struct Case {
        const char* expect;
        const char* message;
    };
    // The found object lists collectFoodFromServer first because the JSON library keeps keys
    // sorted, not in the order written. In the last case the line starts with dump.json, the dump
    // whose check failed, and names the missing file after the pointer.
    const Case cases[] = {
        {R"({"tapped.json": {"/gateway/sent": "$same:start.json#/gateway/sent"}})",
         "tapped.json: /gateway/sent: expected the same as start.json#/gateway/sent ({\"loginFromServer\":1}), "
         "found {\"collectFoodFromServer\":1,\"loginFromServer\":1}\n"},
        {R"({"/player/record/amber": "$same:bought.json#/player/record/amber"})",
         "dump.json: /player/record/amber: expected the same as bought.json#/player/record/amber (300), found 400\n"},
        {R"({"/gameState": "$same:start.json#/gameState"})",
         "dump.json: /gameState: expected the same as start.json#/gameState, found \"Gameplay\" and nothing there\n"},
        {R"({"/gameState": "$same:later.json#/gameState"})", "dump.json: /gameState: later.json was not written\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.expect), CheckResult::Mismatch) << c.expect;
        EXPECT_EQ(errors_.str(), c.message) << c.expect;
    }
    // The part after "#" lacks its leading "/", which makes the expectation itself malformed. The
    // file before the "#" exists, so the pointer is the sole cause.
    EXPECT_EQ(Check(R"({"/gameState": "$same:start.json#gameState"})"), CheckResult::BadInput);
    EXPECT_EQ(errors_.str(), "expectation: /gameState: gameState (after $same:) is not a JSON pointer\n");
}

// "Something changed": both values there and not the same, in this dump or
// against another of the run; a value equal to the other, or either one
// missing, is a mismatch.
TEST_F(DumpCheck, DiffersWantsBothValuesThereAndNotTheSame) {
    // uid and made both change between the two dumps, so $differs is tried on strings and on whole
    // numbers.
    Write("before.json", R"({"server": {"uid": "a1"}, "made": 1})");
    Write("after.json", R"({"server": {"uid": "b2"}, "made": 2})");
    // Uses both forms in one run: two values against another file, and food, 50 against 48, within
    // the end dump.
    EXPECT_EQ(Check(R"({"after.json": {"/server/uid": "$differs:before.json#/server/uid", "/made": "$differs:before.json#/made"},
                       "/player/record/food": "$differs:/server/record/food"})"),
              CheckResult::Matches)
        << errors_.str();
    EXPECT_EQ(report_.str(), "3 values as expected\n");

    struct Case {
        const char* expect;
        const char* message;
    };
    // The second case holds before.json against itself, so the values are bound to be equal. In
    // the third, the other side has 400 but seed is missing, which is a mismatch and not a
    // difference.
    const Case cases[] = {
        {R"({"/player/record/amber": "$differs:/server/record/amber"})",
         "dump.json: /player/record/amber: expected a value other than /server/record/amber (400), found 400\n"},
        {R"({"before.json": {"/server/uid": "$differs:before.json#/server/uid"}})",
         "before.json: /server/uid: expected a value other than before.json#/server/uid (\"a1\"), found \"a1\"\n"},
        {R"({"/player/record/seed": "$differs:/server/record/amber"})",
         "dump.json: /player/record/seed: expected a value other than /server/record/amber, found nothing and 400 "
         "there\n"},
        {R"({"/gameState": "$differs:later.json#/gameState"})", "dump.json: /gameState: later.json was not written\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.expect), CheckResult::Mismatch) << c.expect;
        EXPECT_EQ(errors_.str(), c.message) << c.expect;
    }
    // With neither a leading "/" nor a "#", the whole text is taken as a pointer and refused.
    EXPECT_EQ(Check(R"({"/gameState": "$differs:gameState"})"), CheckResult::BadInput);
    EXPECT_EQ(errors_.str(), "expectation: /gameState: gameState (after $differs:) is not a JSON pointer\n");
}

TEST_F(DumpCheck, AllMismatchesOfAllFilesAreListed) {
    // Three failures of different kinds over two files: a plain value, a $same pair and a value in
    // a step dump. A checker that stopped at the first one would fail the searches below.
    EXPECT_EQ(Check(R"({"/gameState": "None", "/player/record/food": "$same:/server/record/food",
                       "bought.json": {"/server/record/amber": 1}})"),
              CheckResult::Mismatch);
    // Searching for each message, rather than comparing the whole text, keeps the test independent
    // of their order.
    const std::string errors = errors_.str();
    EXPECT_NE(errors.find("dump.json: /gameState:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("dump.json: /player/record/food:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("bought.json: /server/record/amber: expected 1, found 300"), std::string::npos) << errors;
}

TEST_F(DumpCheck, MalformedExpectationsAndFilesAreBadInput) {
    struct Case {
        const char* expect;
        const char* message;
    };
    // "/a~9" fails because a JSON pointer allows only "~0" and "~1" after a tilde. "bought.json"
    // does not start with "/", so it names a file, and the number 3 cannot be a set of checks.
    const Case cases[] = {
        {R"({})", "the expectation must be a JSON object of pointers and values\n"},
        {R"([1, 2])", "the expectation must be a JSON object of pointers and values\n"},
        {R"({"/a~9": 1})", "expectation: /a~9 is not a JSON pointer\n"},
        {R"({"/gameState": "$same:gameState"})",
         "expectation: /gameState: gameState (after $same:) is not a JSON pointer\n"},
        {R"({"bought.json": 3})", "expectation: bought.json must hold an object of pointers and values\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Check(c.expect), CheckResult::BadInput) << c.expect;
        EXPECT_EQ(errors_.str(), c.message) << c.expect;
    }
    // Cut off after the colon, so the file opens but does not parse. As a step dump it gives a
    // Mismatch, unlike the malformed expectations above.
    Write("broken.json", "{\"gameState\": ");
    EXPECT_EQ(Check(R"({"broken.json": {"/gameState": "Gameplay"}})"), CheckResult::Mismatch);
    EXPECT_EQ(errors_.str(), "broken.json: is not JSON\n");

    // CheckDumpFiles is called directly, without Check, so it gets streams of its own. bought.json
    // stands in as the expectation because it is a readable, non-empty object; the call therefore
    // gets as far as the missing dump and must name that one.
    std::ostringstream report, errors;
    EXPECT_EQ(CheckDumpFiles(folder_ / "nowhere.json", folder_ / "bought.json", report, errors),
              CheckResult::BadInput);
    EXPECT_NE(errors.str().find("nowhere.json: cannot be read"), std::string::npos) << errors.str();
}

} // namespace
