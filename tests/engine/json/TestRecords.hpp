#pragma once

// Records used by the JSON reader and writer tests. Like every record header
// they include only Fields.hpp.

#include "engine/json/Fields.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace atl::json::test {

enum class Color : int { Red = 1, Green = 2 };
enum class Small : std::uint8_t { Zero = 0, One = 1 };

struct Item {
    int id = 0;
    std::string name;
    float weight = 0;
    bool operator==(const Item&) const = default;
    ATOLL_JSON_FIELDS(Item, id, name, weight)
};

// Every default is a value no case writes by accident, so "left at its
// default" is told apart from "read as zero".
struct Sample {
    std::int8_t i8 = -7;
    std::int16_t i16 = -7;
    std::int32_t i32 = -7;
    std::int64_t i64 = -7;
    std::uint8_t u8 = 7;
    std::uint16_t u16 = 7;
    std::uint32_t u32 = 7;
    std::uint64_t u64 = 7;
    float f = 0.5f;
    double d = 0.25;
    bool b = true;
    std::string s = "default";
    Color color = Color::Red;
    Small small = Small::One;
    Item item{9, "nine", 9.5f};
    std::optional<Item> maybe;
    std::vector<Item> items;
    std::vector<int> numbers{-1};
    std::vector<std::vector<int>> grid;
    std::vector<std::string> words;
    std::vector<bool> flags;
    std::map<std::string, int> counts;
    std::unordered_map<std::string, Item> byName;
    bool operator==(const Sample&) const = default;
    ATOLL_JSON_FIELDS(Sample, i8, i16, i32, i64, u8, u16, u32, u64, f, d, b, s, color, small, item,
                      maybe, items, numbers, grid, words, flags, counts, byName)
};

struct Pointers {
    std::shared_ptr<Item> one;
    std::vector<std::shared_ptr<Item>> many;
    std::optional<int> count;
    ATOLL_JSON_FIELDS(Pointers, one, many, count)
};

// The envelope shape of the server's answers: a base record and a derived one.
struct Respond {
    int resultcode = 0;
    ATOLL_JSON_FIELDS(Respond, resultcode)
};
struct PairData {
    Item playertile;
    std::int64_t servertime = 0;
    std::string dashed;
    ATOLL_JSON_FIELD_LIST(PairData, ATOLL_JSON_KEY(PairData, "playertile", playertile),
                          ATOLL_JSON_KEY(PairData, "servertime", servertime),
                          ATOLL_JSON_KEY(PairData, "dashed-key", dashed))
};
struct PairRespond : Respond {
    std::optional<PairData> data;
    ATOLL_JSON_FIELDS_EXTEND(PairRespond, Respond, data)
};

} // namespace atl::json::test
