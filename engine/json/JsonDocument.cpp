#include "engine/json/JsonDocument.hpp"

#include "engine/core/JsonDepth.hpp"
#include "engine/json/DomReader.hpp"

#include <simdjson.h>

#include <memory>
#include <vector>

namespace atl::json {

namespace {

// The calling thread's parsers. The first one serves nearly every read; more
// are made only while a document is read from inside another one's reading.
// A parser keeps its buffers between texts, so reading the same large answer
// again does not allocate.
struct ParserSlot {
    simdjson::dom::parser parser;
    bool busy = false;
};

std::vector<std::unique_ptr<ParserSlot>>& ThreadParsers() {
    thread_local std::vector<std::unique_ptr<ParserSlot>> parsers;
    return parsers;
}

ParserSlot& AcquireParser() {
    auto& parsers = ThreadParsers();
    for (auto& slot : parsers) {
        if (!slot->busy) {
            slot->busy = true;
            return *slot;
        }
    }
    parsers.push_back(std::make_unique<ParserSlot>());
    // The depth limit is kept across later growth of the parser's buffers
    // (the parser counts the document itself as one level more). Should the
    // allocation fail, the parser allocates again, with its default limit,
    // on its first text.
    if (parsers.back()->parser.allocate(1u << 16, engine::kMaxJsonDepth + 1) != simdjson::SUCCESS) {
        parsers.back() = std::make_unique<ParserSlot>();
    }
    parsers.back()->busy = true;
    return *parsers.back();
}

} // namespace

JsonDocument::JsonDocument(std::string_view text) {
    ParserSlot& slot = AcquireParser();
    slot_ = &slot;
    simdjson::dom::element root;
    // The text has no padding of its own: the parser copies it into its
    // padded buffer, which it keeps for the next text.
    if (slot.parser.parse(text.data(), text.size(), true).get(root) == simdjson::SUCCESS) {
        root_ = ToJsonValue(root);
        ok_ = true;
    }
}

JsonDocument::~JsonDocument() {
    static_cast<ParserSlot*>(slot_)->busy = false;
}

} // namespace atl::json
