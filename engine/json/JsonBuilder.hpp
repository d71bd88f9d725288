#pragma once

// The writer's output: JSON text written event by event (begin object, key,
// value, ...), the very text nlohmann::json prints for the same tree. No
// nlohmann include here, so that writing records costs none.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace atl::json {

class JsonBuilder {
public:
    JsonBuilder();
    ~JsonBuilder();
    JsonBuilder(const JsonBuilder&) = delete;
    JsonBuilder& operator=(const JsonBuilder&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    /// The key of the next value; only inside an object. A key with no value
    /// after it leaves nothing in the text; a key given twice in one object is
    /// written twice (readers take the last).
    void Key(std::string_view key);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    /// Not finite (NaN, infinity) is written as null: JSON has no such numbers.
    void Double(double value);
    /// Written as the shortest decimal that reads back as the same float.
    void Float(float value);
    /// Text that is not valid UTF-8 has its bad bytes replaced by U+FFFD.
    void String(std::string_view value);

    /// Compact JSON text of what was built, object keys in the order given
    /// ("null" when nothing was).
    std::string Dump() const;
    /// Hands the tree over (object keys then sorted, as nlohmann::json keeps them).
    nlohmann::json TakeTree();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace atl::json
