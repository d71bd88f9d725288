// The design data in assets/tables, read with the game's own loader: every text
// the game shows exists in all eleven languages with the same placeholders, and
// the tables keep the invariants the game rules count on. Each check is also run
// on a copy of the data with one fault put in, so a check that cannot fail shows.

#include "records/tables/DesignTables.hpp"
#include "records/tables/EnumMember.hpp"
#include "records/tables/GlobalDefine.hpp"
#include "records/tables/TileType.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace atl::game {
namespace {

namespace fs = std::filesystem;
using Problems = std::vector<std::string>;

// ATOLL_SOURCE_DIR has to be defined as a string literal when this file is compiled. The tables
// and the scanned sources are both found from it, so the tests do not depend on the working
// directory.
const fs::path kSourceDir = fs::path(ATOLL_SOURCE_DIR);

// Texts the screens look up by content id, with the number of placeholders
// ({0}, {1}, …) the screen fills in.
struct ShownText {
    // Also the list of ids that UnlistedSourceIds accepts, so a row removed here makes a lookup in
    // the sources fail.
    std::int32_t id;
    // An exact count: with 3 the English text must hold {0}, {1} and {2}, once each, and with 0 it
    // must hold none.
    int placeholders;
    // Starts the problem message, and the expected problems of some faults below quote it word for
    // word. Rewording an entry can therefore break EachCheckFindsTheFaultItIsFor.
    const char* where;
};
// A new GetContentText call with a literal id under game needs a row here, or UnlistedSourceIds
// reports it. The row in turn makes ReferenceProblems demand the text with that number of
// placeholders.
constexpr ShownText kShownTexts[] = {
    {10003, 0, "animal and tile panels: confirm removing"},
    {10004, 0, "egg and tile shops: no free slot"},
    {10005, 0, "main screen: mini-game button without batteries"},
    {10008, 0, "animal and tile panels: claim button when ready; the reward screens' claim buttons"},
    {10028, 0, "trade screen: label before the bound wallet address"},
    {10029, 0, "trade screen: daily exchange limit used up"},
    {10030, 0, "trade screen: weekly exchange limit used up"},
    {10031, 0, "trade screen: monthly exchange limit used up"},
    {10045, 0, "trade screen: information pop-up"},
    {10046, 4, "trade screen: exchange sent (transaction, left today, week, month)"},
    {10047, 0, "trade screen: over the exchange limit"},
    {10048, 0, "trade screen: exchange failed"},
    {10051, 0, "settings: music label, followed by on/off"},
    {10052, 0, "settings: sound label, followed by on/off"},
    {10053, 0, "settings: on"},
    {10054, 0, "settings: off"},
    {10055, 0, "animal panel: information pop-up"},
    {10061, 0, "wallet binding: address refused"},
    {10066, 0, "any screen during play: server maintenance"},
    {10067, 1, "shops: confirm buying a slot (price)"},
    {10068, 0, "shops: not enough amber or purchase failed"},
    {10069, 0, "shops: purchase complete"},
    {10072, 3, "collection index: rank condition (target, have, target)"},
    {10082, 0, "settings: no invitation link"},
    {10085, 1, "settings: friends invited (count)"},
    {16001, 0, "mailbox: subject of the welcome mail the server sends"},
    {16002, 0, "mail view: body of the welcome mail the server sends"},
    // Labels the screen templates name by text id (titles, then buttons).
    {10301, 0, "egg shop title"},
    {10302, 0, "tile shop title"},
    {10303, 0, "amber shop title"},
    {10304, 0, "merchandise shop title"},
    {10305, 0, "mission screen title"},
    {10306, 0, "daily bonus title"},
    {10307, 0, "collection index title"},
    {10308, 0, "mailbox title"},
    {10309, 0, "settings title"},
    {10310, 0, "wallet binding title"},
    {10311, 0, "trade screen title"},
    {10312, 0, "mini-game title"},
    {10313, 0, "event pop-up title"},
    {10320, 0, "message pop-up: single button"},
    {10321, 0, "message pop-up: yes"},
    {10322, 0, "message pop-up: no"},
    {10323, 0, "shops: buy button"},
    {10324, 0, "level-up screens: level-up button"},
    {10325, 0, "tile panel: plant button"},
    {10326, 0, "animal panel: feed button"},
    {10327, 0, "map info: move button"},
    {10328, 0, "level-up screens: remove button"},
    {10329, 0, "settings: language"},
    {10330, 0, "settings: delete account"},
    {10331, 0, "settings: copy invitation link"},
    {10332, 0, "wallet binding: bind button"},
    {10333, 0, "screens: close button"},
    {10334, 0, "level-up screens: the level is at its maximum"},
    {10335, 0, "shops: buy one more slot"},
    {10336, 0, "purchase pop-up: the deposit address caption"},
    {10337, 0, "purchase pop-up: the player's wallet caption"},
    {10338, 0, "animal panel: friendship caption"},
    {10339, 0, "animal panel: health caption"},
    {10340, 0, "animal panel: satiety caption"},
    {10341, 0, "level-up screens: production cycle caption"},
    {10342, 0, "level-up screens: output caption"},
    {10401, 0, "first-play tutorial panel: greeting"},
    {10402, 0, "first-play tutorial panel: planting and harvesting"},
    {10403, 0, "first-play tutorial panel: feeding"},
    {10404, 0, "first-play tutorial panel: spending amber"},
    {10405, 0, "first-play tutorial panel: hatching"},
    {10406, 0, "first-play tutorial panel: tap to continue"},
    {10407, 0, "first-play tutorial panel: tap to start playing"},
    {10501, 1, "daily bonus: a day's button when it cannot be claimed (the day)"},
    {10502, 0, "mission screen: the note on the daily reset"},
    {10503, 0, "daily bonus: the note under the title"},
    {10504, 0, "collection index: an undiscovered part"},
    {10505, 0, "collection index: every rank reward taken"},
    {10506, 0, "event pop-up: the campaign's text"},
    {10507, 0, "event pop-up: the link to the campaign page"},
    {10508, 0, "collection index: the note under the title"},
};

// Labels the screen puts directly in front of another text ("Music " + "On",
// "Wallet: " + address): each must end in a separator in every language.
constexpr std::int32_t kJoinedLabels[] = {10028, 10051, 10052};

// The mission screen formats a mission's text with its target as {0}.
constexpr int kMissionPlaceholders = 1;

// A trash kind's name is the text 19000 + its ID.
constexpr std::int32_t kTrashNameBase = 19000;

// Texts that may legitimately read the same as English in a language (numbers,
// brand names). Everything else in a language column must be translated.
const std::set<std::pair<std::int32_t, SystemLanguage>> kSameAsEnglish = {
    {10322, SystemLanguage::Spanish}, // "No" is the same word
};

// Gives the prefix of the messages about one language, such as "text 10003 Thai", which the
// expected problems of the faults match literally.
std::string Describe(std::int32_t id, SystemLanguage language) {
    return "text " + std::to_string(id) + " " + EnumName(language);
}

// Reads the language through a table of member pointers. Callers use the same index for
// GlobalDefine::Languages, so both arrays must stay in the same order, or a text would be reported
// under the wrong language. The result refers into content and lives no longer than it.
const std::string& Text(const ContentData& content, std::size_t column) {
    return content.*ContentData::kLanguageFields[column];
}

// The placeholders of a text (repeats counted), and whether a brace stands
// outside them (the formatter would choke on it).
std::pair<std::multiset<std::string>, bool> Placeholders(const std::string& text) {
    // Static so that the pattern is compiled once and not for each text. Only digits directly
    // between braces match, so "{ 0}" and "{a}" are not placeholders and their braces count as
    // stray.
    static const std::regex kPlaceholder(R"(\{[0-9]+\})");
    std::multiset<std::string> found;
    // Collects what lies between the matches. For "{0}}" the match takes "{0}" and leaves "}",
    // which makes the brace stray.
    std::string rest;
    std::size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator();
         ++it) {
        found.insert(it->str());
        rest += text.substr(last, static_cast<std::size_t>(it->position()) - last);
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    // The tail after the last match. Without a match last is still 0, so the whole text is
    // searched for braces.
    rest += text.substr(last);
    const bool strayBrace = rest.find_first_of("{}") != std::string::npos;
    return {found, strayBrace};
}

// True for the empty string too, since all_of holds on an empty range. The unsigned char parameter
// matters: the texts hold bytes above 127, and std::isspace is undefined for the negative values
// these take where char is signed.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Every text row: all eleven languages filled, translated, same placeholders.
Problems TextProblems(const TableServerRespondData& data) {
    Problems problems;
    // The column of English in GlobalDefine::Languages. The static_assert stops the build if the
    // order changes, because every other language would then be compared with the wrong one.
    constexpr std::size_t kEnglish = 1;
    static_assert(GlobalDefine::Languages[kEnglish] == SystemLanguage::English);
    for (const ContentData& content : data.constantlocalization) {
        const std::string& english = Text(content, kEnglish);
        const auto [englishMarks, englishStray] = Placeholders(english);
        // English goes through the loop as well, so an empty English text or a stray brace in it
        // is reported like that of any other language.
        for (std::size_t column = 0; column < GlobalDefine::Languages.size(); ++column) {
            const SystemLanguage language = GlobalDefine::Languages[column];
            const std::string& text = Text(content, column);
            const std::string where = Describe(content.id, language);
            if (IsBlank(text)) {
                problems.push_back(where + ": empty");
                // An empty text would also differ in its placeholders or equal an empty English
                // one, so the remaining checks are skipped and one cause gives one message.
                continue;
            }
            // The exception holds for a pair of id and language, not for the id alone: "No" passes
            // for text 10322 in Spanish but is still reported in Portuguese.
            if (column != kEnglish && text == english && !kSameAsEnglish.contains({content.id, language})) {
                problems.push_back(where + ": a copy of the English text");
            }
            const auto [marks, stray] = Placeholders(text);
            // Compares multisets, so a translation may reorder its placeholders but not drop,
            // repeat or renumber them. With {0}, {1} and {2} in English, "{0} {1} {1}" is a
            // difference.
            if (marks != englishMarks) problems.push_back(where + ": placeholders differ from English");
            // Separate from the comparison above, since the marks can agree while a brace is left
            // over: "Teman {diundang}: {0}" has the right {0} and still fails here.
            if (stray) problems.push_back(where + ": a brace outside a placeholder");
        }
    }
    return problems;
}

// Every text that a screen or a table names has a row, with the placeholders
// its screen fills in.
Problems ReferenceProblems(const TableServerRespondData& data) {
    // Points into data, so no row is copied. If an id occurs twice, emplace keeps the first row;
    // the repetition itself is reported by CheckIds.
    std::map<std::int32_t, const ContentData*> texts;
    for (const ContentData& content : data.constantlocalization)
        texts.emplace(content.id, &content);
    Problems problems;
    // Records a problem if the text is missing or its English version has the wrong placeholders.
    // Looking at English is enough here, because TextProblems holds the other languages to it.
    auto need = [&](std::int32_t id, int placeholders, const std::string& who) {
        auto it = texts.find(id);
        if (it == texts.end()) {
            problems.push_back(who + ": no text " + std::to_string(id));
            return;
        }
        // A negative count would ask only for the row to exist, without looking at its
        // placeholders.
        if (placeholders < 0) return;
        // Builds the exact set the screen fills in: for 3 it is {0}, {1}, {2}. A text that uses
        // {0} twice and leaves out {2} has three marks but does not match.
        std::multiset<std::string> expected;
        for (int i = 0; i < placeholders; ++i)
            expected.insert("{" + std::to_string(i) + "}");
        if (Placeholders(it->second->English).first != expected) {
            problems.push_back(who + ": text " + std::to_string(id) + " lacks its " +
                               std::to_string(placeholders) + " placeholders");
        }
    };
    for (const ShownText& shown : kShownTexts)
        need(shown.id, shown.placeholders, shown.where);
    for (std::int32_t id : kJoinedLabels) {
        auto it = texts.find(id);
        // No message is needed for a missing row, since the joined labels are also in kShownTexts
        // and the loop above has reported it.
        if (it == texts.end()) continue;
        for (std::size_t column = 0; column < GlobalDefine::Languages.size(); ++column) {
            const std::string& text = Text(*it->second, column);
            // Accepts a trailing space or the full-width colon, which needs no space after it. A
            // plain "Wallet:" fails, as the next text would stick to it. The empty test comes
            // first because back() on an empty string is undefined.
            const bool separated = !text.empty() && (text.back() == ' ' || text.ends_with("："));
            if (!separated)
                problems.push_back(Describe(id, GlobalDefine::Languages[column]) +
                                   ": joined label without a separator");
        }
    }
    for (const auto& tile : data.constanttile)
        need(tile.nametid, 0, "tile " + std::to_string(tile.id));
    // An egg names two texts. The word "description" in the second message tells which of the two
    // is missing.
    for (const auto& egg : data.constantegg) {
        need(egg.nametid, 0, "egg " + std::to_string(egg.id));
        need(egg.descriptiontid, 0, "egg " + std::to_string(egg.id) + " description");
    }
    for (const auto& animal : data.constantanimal)
        need(animal.nametid, 0, "species " + std::to_string(animal.id));
    for (const auto& item : data.constantitem)
        need(item.nametid, 0, "item " + std::to_string(item.id));
    // The text must hold {0} exactly once and no other placeholder, so a mission pointed at a text
    // without one is reported even though the row exists.
    for (const auto& mission : data.constantdailymission) {
        need(mission.nametid, kMissionPlaceholders, "mission " + std::to_string(mission.id));
    }
    for (const auto& offer : data.constantpurchase)
        need(offer.nametid, 0, "amber offer " + std::to_string(offer.id));
    for (const auto& offer : data.constantmerchandise)
        need(offer.nametid, 0, "merchandise " + std::to_string(offer.id));
    // Trash rows are checked through the computed id, not a field: kind 99 needs text 19099.
    // Changing a trash id therefore means moving its text as well.
    for (const auto& trash : data.constanttrash)
        need(kTrashNameBase + trash.id, 0, "trash " + std::to_string(trash.id));
    return problems;
}

// Works for any record type with an integer id. It appends to problems and never stops early, so
// one run shows all id faults of a table.
template <class Record>
void CheckIds(const std::vector<Record>& records, const std::string& table, Problems& problems) {
    // The later checks loop over the rows and would find nothing wrong in a table without any, so
    // emptiness has to be a problem of its own.
    if (records.empty()) problems.push_back(table + ": empty");
    std::set<std::int32_t> seen;
    for (const Record& record : records) {
        if (record.id <= 0) problems.push_back(table + ": id " + std::to_string(record.id) + " not positive");
        // insert reports false in its second member when the id is already there, so an id used
        // three times gives two messages.
        if (!seen.insert(record.id).second)
            problems.push_back(table + ": id " + std::to_string(record.id) + " repeated");
    }
}

// The invariants the game rules rely on.
Problems InvariantProblems(const TableServerRespondData& data) {
    Problems problems;
    // Only records the message and goes on. Code after a call still runs, so a check that needs
    // valid data must guard itself or use continue.
    auto fail = [&](const std::string& what) { problems.push_back(what); };
    CheckIds(data.constanttile, "tiles", problems);
    CheckIds(data.constantegg, "eggs", problems);
    CheckIds(data.constantanimal, "species", problems);
    CheckIds(data.constantdna, "DNA parts", problems);
    CheckIds(data.constantitem, "items", problems);
    CheckIds(data.constantdailymission, "missions", problems);
    CheckIds(data.constantdailybonus, "daily bonus", problems);
    CheckIds(data.constantlocalization, "texts", problems);
    CheckIds(data.constantpurchase, "amber offers", problems);
    CheckIds(data.constantmerchandise, "merchandise", problems);
    CheckIds(data.constantdnacountreward, "rank rewards", problems);
    CheckIds(data.constantdnaunlockreward, "unlock rewards", problems);
    CheckIds(data.constanttrash, "trash", problems);

    // Filled before checkReward is first called, since the lambda looks rewards up in it by
    // reference.
    std::set<std::int32_t> items;
    for (const auto& item : data.constantitem)
        items.insert(item.id);
    // The rule shared by every table that gives something away. The reward id is looked up only
    // for RewardType::Item; for other types it is not examined here.
    auto checkReward = [&](RewardType type, std::int32_t rewardid, std::int32_t qty, const std::string& who) {
        if (type == RewardType::None) fail(who + ": reward type None");
        if (qty <= 0) fail(who + ": reward quantity " + std::to_string(qty));
        if (type == RewardType::Item && !items.contains(rewardid)) {
            fail(who + ": reward item " + std::to_string(rewardid) + " not in the item table");
        }
    };

    // Tiles: a kind for every ground kind, and a cheap one that grows fast.
    for (const auto& member : EnumMembers(TileType{})) {
        // None is not a ground that needs a tile, so it is left out of the search.
        if (member.value == TileType::None) continue;
        // A tile row belongs to a ground through its id, which must equal the enum's numeric
        // value. Giving the last row the id 60 leaves the ground Soil without a tile.
        const bool found =
            std::any_of(data.constanttile.begin(), data.constanttile.end(),
                        [&](const auto& tile) { return tile.id == static_cast<std::int32_t>(member.value); });
        if (!found) fail("tiles: no kind for ground " + std::string(member.name));
    }
    for (const auto& tile : data.constanttile) {
        const std::string who = "tile " + std::to_string(tile.id);
        if (tile.amberprice <= 0 || tile.cycletime <= 0 || tile.foodout <= 0)
            fail(who + ": price, cycle and food must be positive");
        if (tile.maxview < 0 || tile.maxdeco < 0) fail(who + ": negative view or decoration count");
    }
    // min_element returns the end iterator for an empty range, which must not be dereferenced.
    // CheckIds has already reported the empty table.
    if (!data.constanttile.empty()) {
        // With equal lowest prices min_element gives the first row, so the order in the table
        // decides whose cycle is tested.
        const auto cheapest =
            std::min_element(data.constanttile.begin(), data.constanttile.end(),
                             [](const auto& a, const auto& b) { return a.amberprice < b.amberprice; });
        constexpr std::int32_t kQuickCycleMinutes = 5;
        // A cycle of exactly 5 passes.
        if (cheapest->cycletime > kQuickCycleMinutes)
            fail("tiles: the cheapest kind takes more than 5 minutes");
    }

    // Eggs: rising prices, talent ranges, slot rates that can give a part.
    if (data.constantegg.size() < 4) fail("eggs: fewer than 4");
    // Goes by index because each egg is compared with the row before it; the order of the rows in
    // the table is part of the rule.
    for (std::size_t i = 0; i < data.constantegg.size(); ++i) {
        const EggTableData& egg = data.constantegg[i];
        const std::string who = "egg " + std::to_string(egg.id);
        // Strictly rising, so two equal prices fail as well. Setting the third egg to 100 is
        // reported against egg 1003, the lower of the pair and not its neighbour.
        if (i > 0 && egg.amberprice <= data.constantegg[i - 1].amberprice)
            fail(who + ": price not above the previous egg");
        if (egg.amberprice <= 0 || egg.cycletime <= 0)
            fail(who + ": price and hatching time must be positive");
        // Equal limits are allowed and give a fixed talent. The lower limit has to be above 0.
        if (!(egg.mintalent > 0 && egg.mintalent <= egg.maxtalent)) fail(who + ": bad talent range");
        // The pointer is tested before its size is read, and the continue below keeps the loop
        // over the rates from dereferencing a missing map. The size must match the number of slot
        // columns.
        if (!egg.SlotRate || egg.SlotRate->size() != std::size(EggTableData::kSlotColumns)) {
            fail(who + ": slot rates missing");
            continue;
        }
        bool anyPositive = false;
        for (const auto& [slot, rate] : *egg.SlotRate) {
            // Written as a negation so that a NaN, for which every comparison is false, would be
            // reported too.
            if (!(rate >= 0)) fail(who + ": negative rate for " + EnumName(slot));
            // Single slots may have the rate 0; the egg fails only if none is above it, because
            // then no slot could be drawn.
            anyPositive = anyPositive || rate > 0;
        }
        if (!anyPositive) fail(who + ": no slot rate above 0");
    }

    // Species: enough of them, both looks.
    if (data.constantanimal.size() < 10) fail("species: fewer than 10");
    // Kept beyond this section: the unlock rewards further down may only name species collected
    // here, so the species loop has to run first.
    std::set<std::int32_t> customSpecies;
    bool anyNormal = false;
    for (const auto& animal : data.constantanimal) {
        const std::string who = "species " + std::to_string(animal.id);
        // Exactly two skin types are accepted, and any other value ends in the last branch as a
        // fault of that species.
        if (animal.skintype == AnimalSkinType::Custom)
            customSpecies.insert(animal.id);
        else if (animal.skintype == AnimalSkinType::Normal)
            anyNormal = true;
        else
            fail(who + ": skin type " + EnumName(animal.skintype));
        if (animal.amberprice <= 0 || animal.foodprice <= 0 || animal.cycletime <= 0)
            fail(who + ": prices and cycle must be positive");
    }
    if (customSpecies.empty()) fail("species: none with DNA looks (Custom)");
    if (!anyNormal) fail("species: none with its own look (Normal)");

    // DNA: several parts per body slot, each with its unlock reward.
    std::map<AnimalSlotType, int> perSlot;
    // Holds slot and skin name joined by "/", so the same skin name may occur in two slots but not
    // twice in one. A "/" inside a name is refused because it would blur that key.
    std::set<std::string> skins;
    std::set<std::int32_t> parts;
    for (const auto& dna : data.constantdna) {
        const std::string who = "DNA part " + std::to_string(dna.id);
        parts.insert(dna.id);
        // operator[] starts a new slot at 0, which also lets the loop below read a slot that has
        // no part at all.
        ++perSlot[dna.bodypart];
        if (dna.bodypart == AnimalSlotType::NONE) fail(who + ": no body slot");
        if (dna.skinname.empty() || dna.skinname.find('/') != std::string::npos)
            fail(who + ": bad skin name");
        if (!skins.insert(EnumName(dna.bodypart) + "/" + dna.skinname).second)
            fail(who + ": skin name repeated");
    }
    // Goes over the slots the eggs can roll and not over those found in the table. A slot without
    // parts would otherwise go unnoticed: if all Wing parts become Fin parts, Wing counts 0 and
    // fails.
    for (AnimalSlotType slot : EggTableData::kSlotColumns) {
        if (perSlot[slot] < 2) fail("DNA: fewer than 2 parts for " + EnumName(slot));
    }
    std::set<std::int32_t> unlocks;
    for (const auto& unlock : data.constantdnaunlockreward) {
        const std::string who = "unlock reward " + std::to_string(unlock.id);
        unlocks.insert(unlock.id);
        // This finds rewards without a part, and the loop after this one finds parts without a
        // reward. With unique ids the two tables then match one to one.
        if (!parts.contains(unlock.id)) fail(who + ": no such DNA part");
        // The condition must be a species with the Custom skin type. A Normal species fails even
        // though it exists.
        if (!customSpecies.contains(unlock.conditionanimal))
            fail(who + ": condition is not a Custom species");
        checkReward(unlock.rewardtype, unlock.rewardid, unlock.rewardqty, who);
    }
    for (std::int32_t part : parts) {
        if (!unlocks.contains(part)) fail("DNA part " + std::to_string(part) + ": no unlock reward");
    }
    // Starting from 0 makes the first condition at least 1; after that each must be higher than
    // the one before.
    std::int32_t previousRank = 0;
    for (const auto& rank : data.constantdnacountreward) {
        const std::string who = "rank reward " + std::to_string(rank.id);
        if (rank.conditionrank <= previousRank) fail(who + ": condition not above the previous rank");
        // The limit is the number of different unlock ids, and a condition equal to it still
        // passes, so the last reward may ask for the full collection. The cast avoids comparing
        // signed with unsigned.
        if (rank.conditionrank > static_cast<std::int32_t>(unlocks.size()))
            fail(who + ": more parts than there are");
        // Updated even after a failure, so each row is measured against its direct neighbour: for
        // 5, 3, 4 only the 3 is reported.
        previousRank = rank.conditionrank;
        checkReward(rank.rewardtype, rank.rewardid, rank.rewardqty, who);
    }

    // Missions 1 … 5, each counting something else.
    std::set<MissionType> counted;
    for (std::size_t i = 0; i < data.constantdailymission.size(); ++i) {
        const auto& mission = data.constantdailymission[i];
        const std::string who = "mission " + std::to_string(mission.id);
        // The id must equal the position plus one, so a gap or a swap in the table fails, not just
        // a repeated number.
        if (mission.id != static_cast<std::int32_t>(i + 1))
            fail(who + ": missions must be numbered 1 … 5 in order");
        // Evaluated from left to right: None is refused without being inserted, and insert both
        // records a new type and tells whether it was there already.
        if (mission.missiontype == MissionType::None || !counted.insert(mission.missiontype).second) {
            fail(who + ": mission type None or repeated");
        }
        if (mission.missionqty <= 0) fail(who + ": target not positive");
        checkReward(mission.rewardtype, mission.rewardid, mission.rewardqty, who);
    }
    if (data.constantdailymission.size() != 5) fail("missions: not 5");

    // The calendar: the first record, 30 days, each naming its reward's item.
    if (!data.constantdailybonus.empty()) {
        const DailyBonusTableData& calendar = data.constantdailybonus.front();
        // The count in the record and the length of its list must both be 30. The pointer is
        // tested between them, before the list is dereferenced.
        if (calendar.rewardqty != 30 || !calendar.RewardSturctures ||
            calendar.RewardSturctures->size() != 30) {
            fail("daily bonus: the calendar must have 30 days");
        } else {
            for (std::size_t day = 0; day < calendar.RewardSturctures->size(); ++day) {
                const RewardSturcture& reward = (*calendar.RewardSturctures)[day];
                // The index starts at 0 but the message counts from 1, so entry 4 is reported as
                // day 5.
                const std::string who = "daily bonus day " + std::to_string(day + 1);
                checkReward(reward.RewardType, reward.RewardID, reward.RewardQTY, who);
                // Stricter than checkReward: the id must be in the item table whatever the reward
                // type is. A day of type Item with a missing item therefore gives two messages.
                if (!items.contains(reward.RewardID))
                    fail(who + ": the calendar names item " + std::to_string(reward.RewardID) +
                         ", which is missing");
            }
        }
    }

    // Shops.
    for (const auto& offer : data.constantpurchase) {
        const std::string who = "amber offer " + std::to_string(offer.id);
        if (offer.price <= 0) fail(who + ": price not positive");
        // Kept apart from checkReward, which accepts every type but None and would let an offer of
        // seeds through.
        if (offer.itemtype != RewardType::Amber) fail(who + ": the amber shop sells amber");
        checkReward(offer.itemtype, offer.itemid, offer.itemqty, who);
    }
    // Gathers the types on offer so that they can be compared both ways: each page needs an offer,
    // and each type on offer needs a page.
    std::set<RewardType> sold;
    for (const auto& offer : data.constantmerchandise) {
        const std::string who = "merchandise " + std::to_string(offer.id);
        if (offer.price <= 0) fail(who + ": price not positive");
        sold.insert(offer.itemtype);
        checkReward(offer.itemtype, offer.itemid, offer.itemqty, who);
    }
    for (RewardType page : {RewardType::Seed, RewardType::Food, RewardType::Battery}) {
        if (!sold.contains(page)) fail("merchandise: nothing on the " + EnumName(page) + " page");
    }
    for (RewardType type : sold) {
        if (type != RewardType::Seed && type != RewardType::Food && type != RewardType::Battery) {
            fail("merchandise: the shop has no page for " + EnumName(type));
        }
    }

    // Trash.
    if (data.constanttrash.size() < 5) fail("trash: fewer than 5 kinds");
    for (const auto& trash : data.constanttrash) {
        const std::string who = "trash " + std::to_string(trash.id);
        // The negated form also catches a NaN, which a test for <= 0 would let through.
        if (!(trash.conditiontime > 0)) fail(who + ": taps to clean not positive");
        if (trash.cdtime <= 0) fail(who + ": comes back at once");
        if (trash.trashname.empty()) fail(who + ": no name");
        checkReward(trash.rewardtype, trash.rewardid, trash.rewardqty, who);
    }
    return problems;
}

// Content ids written as numbers in the game's sources: each must be one of
// the texts this test knows where it is shown.
Problems UnlistedSourceIds() {
    // Finds only ids written as digits in the call. An id held in a variable or computed is not
    // seen, so such texts have to be listed by hand or checked through their table. The whitespace
    // part also matches a line break after the bracket.
    static const std::regex kLookup(R"(GetContentText\(\s*([0-9]+)\s*\))");
    std::set<std::int32_t> listed;
    for (const ShownText& shown : kShownTexts)
        listed.insert(shown.id);
    Problems problems;
    // The iterator throws if the directory does not exist, so a wrong source path fails the test
    // and does not pass with nothing scanned.
    for (const auto& entry : fs::recursive_directory_iterator(kSourceDir / "game")) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
        std::ifstream file(entry.path());
        std::stringstream buffer;
        // The whole file is read at once because a call may be split over several lines, which a
        // search line by line would miss.
        buffer << file.rdbuf();
        const std::string source = buffer.str();
        // The iterators point into source, so it has to be a named string that outlives the loop.
        for (auto it = std::sregex_iterator(source.begin(), source.end(), kLookup);
             it != std::sregex_iterator(); ++it) {
            // Group 1 holds the digits alone, without the call around them.
            const std::int32_t id = std::stoi((*it)[1].str());
            if (!listed.contains(id)) {
                problems.push_back(entry.path().filename().string() + " shows text " + std::to_string(id) +
                                   ", not listed here");
            }
        }
    }
    return problems;
}

// The tables are loaded once and shared by all tests as constant data; a test that wants to change
// them must take a copy. The expectation runs on every call, so each test that uses the data shows
// the load error itself.
const TableServerRespondData& Shipped() {
    static const DesignTablesResult result = DesignTables::Load(kSourceDir / "assets" / "tables");
    EXPECT_TRUE(result.ok()) << result.error;
    // Stands in after a failed load, when the result's data must not be touched. The tests then go
    // on with empty tables and do not crash.
    static const TableServerRespondData empty;
    return result.ok() ? *result.respond->data : empty;
}

// Gives write access to a row in a fault's copy. The id must be in the table, and the reference is
// good only until rows are added or erased.
ContentData& TextRow(TableServerRespondData& data, std::int32_t id) {
    auto it = std::find_if(data.constantlocalization.begin(), data.constantlocalization.end(),
                           [id](const ContentData& content) { return content.id == id; });
    EXPECT_NE(it, data.constantlocalization.end()) << id;
    return *it;
}

TEST(ShippedDesignDataTest, LoadsWithTheGameLoader) {
    const TableServerRespondData& data = Shipped();
    EXPECT_FALSE(data.constantlocalization.empty());
}

TEST(ShippedDesignDataTest, EveryTextIsTranslatedWithTheSamePlaceholders) {
    // Comparing the list with IsEmpty, and not just testing a flag, prints all problems at once
    // when the test fails.
    EXPECT_THAT(TextProblems(Shipped()), testing::IsEmpty());
}

TEST(ShippedDesignDataTest, EveryTextTheGameShowsHasARow) {
    EXPECT_THAT(ReferenceProblems(Shipped()), testing::IsEmpty());
    // Works in the opposite direction to the line above: from the ids in the sources back to
    // kShownTexts, which catches a new lookup nobody listed.
    EXPECT_THAT(UnlistedSourceIds(), testing::IsEmpty());
}

TEST(ShippedDesignDataTest, TablesKeepTheInvariantsOfTheRules) {
    EXPECT_THAT(InvariantProblems(Shipped()), testing::IsEmpty());
}

// One fault put into a copy of the shipped data, and the problem it must raise.
struct Fault {
    const char* name;
    // Changes the copy it is given. The entries use generic lambdas, whose parameter becomes this
    // type when they are stored here.
    std::function<void(TableServerRespondData&)> apply;
    // One of the three check functions above; only that one runs for the fault.
    std::function<Problems(const TableServerRespondData&)> check;
    // Matched as a part of a message, so an entry may leave out what depends on the data, as ": no
    // unlock reward" does with the part's id.
    const char* problem;
};

TEST(ShippedDesignDataTest, EachCheckFindsTheFaultItIsFor) {
    const Fault faults[] = {
        {"empty language", [](auto& d) { TextRow(d, 10003).Thai.clear(); }, TextProblems,
         "text 10003 Thai: empty"},
        {"blank language", [](auto& d) { TextRow(d, 10003).Korean = "  "; }, TextProblems,
         "text 10003 Korean: empty"},
        {"English copy",
         [](auto& d) {
             // A reference, so that the assignment changes the row in the copy and not a local
             // one.
             auto& t = TextRow(d, 11001);
             t.Vietnamese = t.English;
         },
         TextProblems, "text 11001 Vietnamese: a copy of the English text"},
        {"copy beside an allowed one", [](auto& d) { TextRow(d, 10322).Portuguese = "No"; }, TextProblems,
         "text 10322 Portuguese: a copy of the English text"},
        {"placeholder lost", [](auto& d) { TextRow(d, 10067).Russian = "Купить место?"; }, TextProblems,
         "text 10067 Russian: placeholders differ from English"},
        {"placeholder renumbered", [](auto& d) { TextRow(d, 10072).Japanese = "{0} {1} {1}"; }, TextProblems,
         "text 10072 Japanese: placeholders differ from English"},
        {"stray brace", [](auto& d) { TextRow(d, 10085).Spanish = "Amigos invitados: {0"; }, TextProblems,
         "text 10085 Spanish: placeholders differ from English"},
        {"stray brace beside a placeholder",
         [](auto& d) { TextRow(d, 10085).Indonesian = "Teman {diundang}: {0}"; }, TextProblems,
         "text 10085 Indonesian: a brace outside a placeholder"},
        {"shown text missing",
         [](auto& d) { std::erase_if(d.constantlocalization, [](const auto& c) { return c.id == 10066; }); },
         ReferenceProblems, "any screen during play: server maintenance: no text 10066"},
        {"welcome mail missing",
         [](auto& d) { std::erase_if(d.constantlocalization, [](const auto& c) { return c.id == 16002; }); },
         ReferenceProblems, "mail view: body of the welcome mail the server sends: no text 16002"},
        {"screen placeholder missing everywhere",
         [](auto& d) {
             // Every language gets the same text without marks, so the languages agree with each
             // other on placeholders. Only the comparison with the count in kShownTexts can find
             // this fault.
             for (auto field : ContentData::kLanguageFields)
                 TextRow(d, 10046).*field = "sent";
         },
         ReferenceProblems, "text 10046 lacks its 4 placeholders"},
        {"joined label without space", [](auto& d) { TextRow(d, 10051).Portuguese = "Música"; },
         ReferenceProblems, "text 10051 Portuguese: joined label without a separator"},
        {"egg description missing", [](auto& d) { d.constantegg.back().descriptiontid = 12999; },
         ReferenceProblems, "egg 1004 description: no text 12999"},
        {"mission text without target", [](auto& d) { d.constantdailymission[0].nametid = 10003; },
         ReferenceProblems, "mission 1: text 10003 lacks its 1 placeholders"},
        {"trash without name", [](auto& d) { d.constanttrash.back().id = 99; }, ReferenceProblems,
         "trash 99: no text 19099"},
        {"egg price falls", [](auto& d) { d.constantegg[2].amberprice = 100; }, InvariantProblems,
         "egg 1003: price not above the previous egg"},
        {"negative slot rate", [](auto& d) { d.constantegg[0].SlotRate->Assign(AnimalSlotType::Fin, -0.5f); },
         InvariantProblems, "egg 1001: negative rate for Fin"},
        {"no positive slot rate",
         [](auto& d) {
             // Binds the rates by reference, so they are set in the map itself. All of them have
             // to become 0, since one positive rate is enough to pass.
             for (auto& [slot, rate] : *d.constantegg[1].SlotRate)
                 rate = 0;
         },
         InvariantProblems, "egg 1002: no slot rate above 0"},
        {"short calendar", [](auto& d) { d.constantdailybonus[0].RewardSturctures->pop_back(); },
         InvariantProblems, "daily bonus: the calendar must have 30 days"},
        {"calendar names a missing item",
         [](auto& d) { (*d.constantdailybonus[0].RewardSturctures)[4].RewardID = 77; }, InvariantProblems,
         "daily bonus day 5: the calendar names item 77, which is missing"},
        {"slot without parts",
         [](auto& d) {
             // The parts are moved to another slot and not erased, so their ids and unlock rewards
             // still match and the slot count is what changes.
             for (auto& dna : d.constantdna)
                 if (dna.bodypart == AnimalSlotType::Wing) dna.bodypart = AnimalSlotType::Fin;
         },
         InvariantProblems, "DNA: fewer than 2 parts for Wing"},
        {"part without unlock reward", [](auto& d) { d.constantdnaunlockreward.pop_back(); },
         InvariantProblems, ": no unlock reward"},
        {"repeated id", [](auto& d) { d.constanttile[1].id = d.constanttile[0].id; }, InvariantProblems,
         "tiles: id 1 repeated"},
        {"zero id", [](auto& d) { d.constantmerchandise[0].id = 0; }, InvariantProblems,
         "merchandise: id 0 not positive"},
        {"ground kind without tile", [](auto& d) { d.constanttile.back().id = 60; }, InvariantProblems,
         "tiles: no kind for ground Soil"},
        {"repeated mission type",
         [](auto& d) { d.constantdailymission[4].missiontype = MissionType::UseSeed; }, InvariantProblems,
         "mission 5: mission type None or repeated"},
        {"no custom species",
         [](auto& d) {
             // One Custom species left over would keep the set filled, so all of them are changed.
             // The unlock conditions fail as well, which the test below allows.
             for (auto& a : d.constantanimal)
                 a.skintype = AnimalSkinType::Normal;
         },
         InvariantProblems, "species: none with DNA looks (Custom)"},
        {"trash back at once", [](auto& d) { d.constanttrash[0].cdtime = 0; }, InvariantProblems,
         "trash 1: comes back at once"},
        {"unreachable rank", [](auto& d) { d.constantdnacountreward.back().conditionrank = 1000; },
         InvariantProblems, ": more parts than there are"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Each fault starts from its own copy, so faults do not add up.
        TableServerRespondData data = Shipped();
        // Shows that the check is silent before the change, so the problem found afterwards comes
        // from the fault. ASSERT ends the whole test here, since with faulty tables the rest would
        // prove nothing.
        ASSERT_THAT(fault.check(data), testing::IsEmpty());
        fault.apply(data);
        // One message has to contain the expected text; others may stand beside it, because a
        // single change can break several rules.
        EXPECT_THAT(fault.check(data), testing::Contains(testing::HasSubstr(fault.problem)));
    }
}

TEST(ShippedDesignDataTest, PlaceholdersAreReadAsTheFormatterReadsThem) {
    struct Case {
        const char* text;
        // A multiset, so the order in the text does not matter but repeats do: "{0}{0}" expects
        // two entries.
        std::multiset<std::string> marks;
        bool stray;
    };
    // The last cases mark the border: a space, a letter or a missing bracket makes no placeholder
    // and leaves a stray brace, while "{0}}" gives both a valid mark and a stray brace.
    const Case cases[] = {
        {"plain", {}, false},
        {"{0} and {1}", {"{0}", "{1}"}, false},
        {"{1} before {0}", {"{0}", "{1}"}, false},
        {"{0}{0}", {"{0}", "{0}"}, false},
        {"{12}", {"{12}"}, false},
        {"{ 0}", {}, true},
        {"{a}", {}, true},
        {"half {0", {}, true},
        {"{0}}", {"{0}"}, true},
    };
    for (const Case& c : cases) {
        const auto [marks, stray] = Placeholders(c.text);
        EXPECT_EQ(marks, c.marks) << c.text;
        EXPECT_EQ(stray, c.stray) << c.text;
    }
}

} // namespace
} // namespace atl::game
