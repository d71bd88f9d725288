/*
 * Checks that records can be filled from parts of a document that simdjson has already parsed,
 * with no second parse of the text.
 */
#include "engine/json/DomReader.hpp"

#include "tests/engine/json/TestRecords.hpp"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

namespace atl::json::test {
namespace {

TEST(DomReader, ReadsRecordsFromElementsOfADocumentParsedElsewhere) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    const std::string text = R"({"resultcode": 1, "data": {"playertile": {"id": 3, "name": "t"}, "servertime": 9}})";
    ASSERT_EQ(parser.parse(text).get(root), simdjson::SUCCESS);

    simdjson::dom::element data;
    ASSERT_EQ(root["data"].get(data), simdjson::SUCCESS);
    PairData record;
    ASSERT_TRUE(ReadElement(data, record));
    // The text gives only id and name, so the last member stays 0.
    EXPECT_EQ(record.playertile, (Item{3, "t", 0}));
    EXPECT_EQ(record.servertime, 9);

    simdjson::dom::element code;
    ASSERT_EQ(root["resultcode"].get(code), simdjson::SUCCESS);
    Item untouched{1, "kept", 2};
    // The element is a number, not an object: the read fails and the record keeps its earlier
    // values.
    EXPECT_FALSE(ReadElement(code, untouched));
    EXPECT_EQ(untouched, (Item{1, "kept", 2}));
}

} // namespace
} // namespace atl::json::test
