// Reading a table answer from any text: it reads or it does not, the store's
// tables build or stop at a repeated ID, and what was read writes back to a
// text that reads as the same records.

#include "engine/core/Log.hpp"
#include "engine/json/JsonReader.hpp"
#include "engine/json/JsonWriter.hpp"
#include "game/tables/TableController.hpp"
#include "records/tables/TableServerRespond.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace atl::game;

// The list is taken by value and moved on, so its length is read first. No table is an accepted
// result, since a repeated ID stops the build; a table that does come back must hold one entry per
// record, so 3 records give a size of 3.
template <class T>
void Build(std::vector<T> list) {
    const std::size_t count = list.size();
    auto table = TableController::ListToDictionary(std::move(list));
    if (table && table->size() != count) {
        std::fprintf(stderr, "a table lost records\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initializer runs once per process, so the silent sink is set on the first input and
    // stays for the later ones.
    static const bool quiet = [] {
        atl::engine::Log::SetSink([](atl::engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto respond = atl::json::Read<TableServerRespond>(text);
    if (!respond) return 0;

    // This comparison has to come before the Build calls, which move the lists out of
    // respond->data and leave nothing reliable to compare.
    auto again = atl::json::Read<TableServerRespond>(atl::json::Write(*respond));
    if (!again || again->resultcode != respond->resultcode || again->data != respond->data) {
        std::fprintf(stderr, "the answer did not survive writing and reading\n");
        std::abort();
    }
    // An answer can read well and still carry no data, and the dereference below needs it present.
    if (!respond->data) return 0;
    TableServerRespondData& tables = *respond->data;
    Build(std::move(tables.constantanimal));
    Build(std::move(tables.constanttile));
    Build(std::move(tables.constantegg));
    Build(std::move(tables.constantdna));
    Build(std::move(tables.constantdailymission));
    Build(std::move(tables.constantdailybonus));
    Build(std::move(tables.constantitem));
    Build(std::move(tables.constantpurchase));
    Build(std::move(tables.constantmerchandise));
    Build(std::move(tables.constantdnacountreward));
    Build(std::move(tables.constantdnaunlockreward));
    Build(std::move(tables.constanttrash));
    Build(std::move(tables.constantlocalization));
    return 0;
}
